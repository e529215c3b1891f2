#pragma once

#include "MapError.h"
#include "MapTables.h"

#include <array>
#include <cstdint>

// The overworld sprites of people and things: their frames for each facing, and the palette each takes.
namespace maps {

enum class Facing { Down, Up, Left, Right };

inline constexpr int kFramePixels = 16;

// One 16 × 16 frame: colour indexes row by row, 0 transparent.
struct SpriteFrame {
    std::array<std::uint8_t, kFramePixels * kFramePixels> pixels{};
};

// The game keeps graphics for at most 9 people and 2 things at a time.
enum class SpriteKind { Person, Still };

struct SpriteInfo {
    SpriteKind kind;
    std::uint8_t palette; // the sprite's own
};

// How an object of this movement type faces when the map appears.
MapResult<Facing> readFacing(const ImageMaps &maps, std::uint8_t movement);
MapResult<SpriteInfo> readSpriteInfo(const ImageMaps &maps, std::uint8_t sprite);
// The standing frame of a sprite with its graphics in the image: an overworld sprite or a Pokémon's icon.
MapResult<SpriteFrame> readSpriteFrame(const ImageMaps &maps, std::uint8_t sprite, Facing facing);
// Whether a sprite id has graphics in the image; others come from the game's memory.
bool hasGraphics(std::uint8_t sprite);
// The object palette p of a colour row: 4 colours, red in bits 0-4.
MapResult<std::array<std::uint16_t, 4>> readObjectPalette(const ImageMaps &maps, int row, int palette);

} // namespace maps
