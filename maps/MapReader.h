#pragma once

#include "MapCatalogue.h"
#include "Result.h"

#include <cstdint>
#include <string>
#include <vector>

// Reads the maps of a Gold/Silver image out of the image itself: sizes, location names, where the player can
// stand, and pictures drawn the way the game draws them in daytime. Every read is bounded by the image.
namespace maps {

enum class Ground { Land, Water, Wall };

// A map drawn with the 3-block margin the game keeps around it; the margin holds the connected maps' edges.
struct MapPicture {
    int width = 0; // pixels, margin included
    int height = 0;
    int margin = 0;                // pixels on every side
    std::vector<std::uint8_t> rgb; // row by row, 3 bytes a pixel
};

// Where the image keeps each table, as file offsets.
struct Tables {
    std::uint64_t groupPointers = 0;
    std::uint8_t headerBank = 0; // of the group pointers and the map headers
    std::uint64_t tilesets = 0;
    std::uint8_t paletteMapBank = 0;
    std::uint64_t environmentColours = 0;
    std::uint8_t environmentBank = 0;
    std::uint64_t bgPalettes = 0;
    std::uint64_t roofPalettes = 0;
    std::uint64_t roofIndex = 0;
    std::uint64_t roofTiles = 0;
    std::uint64_t landmarks = 0;
    std::uint8_t landmarkBank = 0;
    std::size_t nameSize = 0;
    bool japanese = false;
    std::uint64_t permissions = 0;
    std::uint64_t font = 0;
};

class MapReader {
public:
    // Why the image's maps, or one of them, cannot be read.
    enum class Fault {
        TableNotFound,
        PastTheEnd,
        OutsideItsBank,
        NoSuchMap,
        NoSize,
        TooLarge,
        BadGraphics,
        OutsideTheMap
    };
    struct Error {
        Error(Fault code, std::string text) : fault(code), reason(std::move(text)) {}
        Fault fault;
        std::string reason; // for the user
    };
    template <typename T> using Result = rom::Result<T, Error>;

    // The image's bytes as read from the file, which may be longer than any cartridge.
    [[nodiscard]] static Result<MapReader> fromImage(std::vector<std::uint8_t> image);

    // How many maps the image holds in a group: 0 for no group.
    int mapCount(int group) const;
    // Whether the location names are in the Japanese releases' letters.
    bool japaneseNames() const { return m_tables.japanese; }
    bool contains(int group, int number) const;
    [[nodiscard]] Result<MapSize> size(int group, int number) const;
    // The map's location name as the game shows it; empty where the game names it after the map before.
    [[nodiscard]] Result<std::string> locationName(int group, int number) const;
    [[nodiscard]] Result<Ground> ground(int group, int number, int x, int y) const;
    [[nodiscard]] Result<MapPicture> draw(int group, int number) const;

private:
    MapReader(std::vector<std::uint8_t> image, Tables tables);

    std::vector<std::uint8_t> m_image;
    Tables m_tables;
    std::vector<int> m_mapCounts; // by group, from 1
};

} // namespace maps
