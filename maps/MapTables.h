#pragma once

#include "ImageBytes.h"
#include "MapError.h"
#include "Release.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace maps {

// Colours a tileset has of its own in place of its environment's, at every hour: copies of bytes into the
// background palettes, the whole 8 first. An environment may keep its usual colours.
struct PaletteCopy {
    std::uint64_t from;
    std::size_t to, size; // in the 64 bytes of the palettes
};
struct SpecialPalettes {
    std::uint8_t tileset;
    std::optional<std::uint8_t> exceptIn; // an environment
    std::vector<PaletteCopy> copies;
};

// Where the image keeps each table, as file offsets.
struct Tables {
    const Release *release = &Release::goldSilver();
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
    std::uint64_t spriteHeaders = 0;
    std::uint64_t outdoorSprites = 0; // one address per group, of lists in the same bank
    std::uint8_t outdoorSpritesBank = 0;
    std::size_t outdoorSpriteCount = 0;
    std::uint64_t objectPalettes = 0;
    std::uint64_t movementTypes = 0;
    std::uint64_t standardScripts = 0;
    std::uint64_t pokemonSprites = 0;
    std::uint64_t iconNumbers = 0;
    std::uint64_t iconPointers = 0;
    std::uint8_t iconBank = 0;
    std::uint64_t timeOfDayRows = 0;
    std::vector<std::uint8_t> roofTilesets; // whose roofs follow the map group
    std::vector<SpecialPalettes> specialPalettes;
};

// Every table, found through the code that reads it: each code must occur exactly once.
MapResult<Tables> findTables(const image::ImageBytes &image, const Release &release = Release::goldSilver());

// How many maps each group holds, by group from 1 (index 0 unused).
MapResult<std::vector<int>> countMaps(const image::ImageBytes &image, const Tables &tables);

// What reading any one map needs.
struct ImageMaps {
    const image::ImageBytes &image;
    const Tables &tables;
    const std::vector<int> &counts;
};

} // namespace maps
