#pragma once

#include "MapError.h"
#include "MapPainter.h"
#include "MapTables.h"
#include "Release.h"
#include "Tileset.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The Pokégear's Town Map as the image draws it: one fixed screen per region, the landmarks on it, the box
// with the landmark's name, and the player's icon.
namespace maps {

enum class Region { Johto, Kanto };

inline constexpr int kTownMapColumns = 20, kTownMapRows = 18;
inline constexpr int kTownMapCells = kTownMapColumns * kTownMapRows;

struct TownLandmark {
    // The table's bytes, sprite coordinates: the icon and the cursor have their top-left at x − 16, y − 24.
    int x = 0, y = 0;
    std::vector<std::uint8_t> letters; // up to the end mark
    std::string name;                  // as a person reads it
};

// The landmarks the cursor runs through, in the game's order.
struct LandmarkRange {
    int first = 0, last = 0;
    bool contains(int id) const { return id >= first && id <= last; }
};

// What the screen shows: a region, the landmark under the cursor and named in the box, and the player's
// icon on a landmark, or the ship's.
struct TownMapScreen {
    Region region = Region::Johto;
    int cursor = 0;
    std::optional<int> player;
    bool onShip = false;
};

class TownMap {
public:
    // Everything found through the code that reads it, as the maps' tables are; read once, all of it.
    [[nodiscard]] static MapResult<TownMap> read(const ImageMaps &maps);

    int landmarkCount() const { return static_cast<int>(m_landmarks.size()); }
    const TownLandmark &landmark(int id) const { return m_landmarks.at(static_cast<std::size_t>(id)); }
    // Kanto's as it is after the Hall of Fame, which runs through all of its landmarks.
    LandmarkRange range(Region region) const { return m_ranges[static_cast<std::size_t>(region)]; }
    // Up on the Pokégear: the next landmark, from the last back to the first; Down the other way.
    int next(Region region, int id) const;
    int previous(Region region, int id) const;
    // The screen the game shows a player whose map has this landmark; none where it has no place on the
    // map (the special landmark, which stands for the map before, or one past the table).
    std::optional<TownMapScreen> screenOf(int landmark) const;
    // The screen of a new game that starts on a map of the special landmark: with no map before, the game
    // looks up map 0/0's landmark as any map's, which reads a fixed byte of the image. None where that byte
    // lies in the console's memory, or its entry cannot be read.
    std::optional<TownMapScreen> newGameSpecialScreen() const;
    // The 20 × 18 tile ids, row by row.
    std::array<std::uint8_t, kTownMapCells> tiles(const TownMapScreen &screen) const;
    // The 160 × 144 screen, with the cursor, the icon and the card's arrow.
    MapPicture draw(const TownMapScreen &screen, Player player) const;

private:
    struct Found;

    TownMap() = default;
    [[nodiscard]] static MapResult<Found> findCodes(const ImageMaps &maps);
    [[nodiscard]] MapResult<image::Done> readTiles(const ImageMaps &maps, const Found &found);
    [[nodiscard]] MapResult<image::Done> readColours(const ImageMaps &maps, const Found &found);
    [[nodiscard]] MapResult<image::Done> readLandmarks(const ImageMaps &maps, const Found &found);
    void readPastTable(const ImageMaps &maps);
    void writeName(std::array<std::uint8_t, kTownMapCells> &ids, const TownLandmark &landmark) const;
    // The entry of a landmark the screen shows: the table's, or the one past it that a new game's special
    // start shows; none for the special landmark itself.
    const TownLandmark *shown(int id) const;

    std::vector<TilePixels> m_tiles;                // all 256 background ids
    std::vector<TilePixels> m_sprites;              // the card's arrow, then the cursor
    std::array<std::vector<TilePixels>, 2> m_icons; // by Player, standing
    std::vector<TilePixels> m_ship;
    std::array<std::array<std::uint8_t, kTownMapCells>, 2> m_tilemaps{}; // by Region
    std::vector<std::uint8_t> m_paletteMap;
    std::array<std::array<std::array<std::uint16_t, 4>, 8>, 2> m_palettes{}; // by Player
    std::array<std::array<std::uint16_t, 4>, 2> m_objectColours{};           // object palettes 0 and 1
    std::array<std::uint8_t, 2> m_iconPalettes{};                            // by Player
    std::vector<TownLandmark> m_landmarks;
    std::array<LandmarkRange, 2> m_ranges{}; // by Region
    int m_fastShip = 0, m_firstKanto = 0;
    std::optional<int> m_newGameSpecial;     // the landmark a new game's special start shows
    std::optional<TownLandmark> m_pastTable; // its entry, where it lies past the table
    bool m_japanese = false;
    std::vector<std::uint8_t> m_route; // "route" in Japanese names
};

} // namespace maps
