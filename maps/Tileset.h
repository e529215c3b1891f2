#pragma once

#include "MapError.h"
#include "MapHeaders.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A map's tileset: the tiles' pixels and palettes, the blocks made of them, and where the player can stand.
namespace maps {

enum class Ground { Land, Water, Wall };

// File offsets of the tileset's parts.
struct Tileset {
    std::uint64_t graphics;
    std::uint64_t metatiles;
    std::uint64_t collision;
    std::uint64_t paletteMap;
};

// The colour index of each of a tile's 8 × 8 pixels, row by row.
using TilePixels = std::array<std::uint8_t, 64>;
// The colour indices of a row of 8 pixels, left first in memory, from its low bits and its high bits.
std::uint64_t pixelRow(std::uint8_t low, std::uint8_t high);

MapResult<Tileset> readTileset(const ImageMaps &maps, const Header &header);
// All 256 background tiles: the tileset's graphics, the group's roof, and the font.
MapResult<std::vector<TilePixels>> readTilePixels(const ImageMaps &maps, const Header &header,
                                                  const Tileset &tileset, int group);
// The palette of every tile.
std::array<std::uint8_t, 256> readTilePalettes(const ImageMaps &maps, const Tileset &tileset);
// The 16 tile ids of a block, row by row.
MapResult<std::span<const std::uint8_t>> readMetatile(const ImageMaps &maps, const Tileset &tileset,
                                                      std::uint8_t block);
// The collision byte of the step at x, y of a block (by the map's X and Y): a wall for block 0.
MapResult<std::uint8_t> readCollision(const ImageMaps &maps, const Tileset &tileset, std::uint8_t block,
                                      int x, int y);
// What the step at x, y of a block (by the map's X and Y) is to the player.
MapResult<Ground> readGround(const ImageMaps &maps, const Tileset &tileset, std::uint8_t block, int x, int y);

} // namespace maps
