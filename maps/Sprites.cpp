/*
 * Reads overworld sprites from the image. readGraphics resolves an id that isPokemon accepts
 * through the chain from sprite to species to icon number to tile pointer, and any other id
 * through the sprite header table. readSpriteInfo keeps just the kind and palette of that result,
 * and readSpriteFrame decodes one frame of 2-bit tiles into colour indexes. readFacing and
 * readObjectPalette read their own tables.
 */
#include "Sprites.h"

#include "MapLayout.h"
#include "Tileset.h"

#include <algorithm>
#include <cstring>

namespace maps {

using namespace layout;

namespace {

bool isPokemon(std::uint8_t sprite)
{
    return sprite >= kFirstPokemonSprite && sprite <= kLastPokemonSprite;
}

MapError badSprite()
{
    return MapError(MapFault::BadSprite, "a sprite's header is malformed");
}

struct Graphics {
    std::uint64_t tiles;
    std::size_t count;
    SpriteKind kind;
    bool turns; // has a frame for each facing
    std::uint8_t palette;
};

MapResult<Graphics> readGraphics(const ImageMaps &maps, std::uint8_t sprite)
{
    const image::ImageBytes &image = maps.image;
    if (isPokemon(sprite)) {
        // Species 0 marks an id with no icon. Icon numbers start at species 1, and each icon
        // pointer takes two bytes in iconBank.
        VERINDEL_READ(species, image.byte(maps.tables.pokemonSprites + (sprite - kFirstPokemonSprite)));
        if (species == 0)
            return badSprite();
        VERINDEL_READ(icon, image.byte(maps.tables.iconNumbers + species - 1u));
        VERINDEL_READ(tiles, image.pointer(maps.tables.iconPointers + 2u * icon, maps.tables.iconBank));
        return Graphics{tiles, kIconTiles, SpriteKind::Person, false, 0};
    }
    // Headers are indexed from sprite 1. Bytes 0-1 hold the tiles' address in the bank at byte 3,
    // byte 2 holds their size in bytes, byte 4 the type, and the low 3 bits of byte 5 the palette.
    VERINDEL_READ(header, image.bytes(maps.tables.spriteHeaders + kSpriteHeaderSize * (sprite - 1u),
                                      kSpriteHeaderSize));
    VERINDEL_READ(tiles, image.offsetOf(header[3], image::wordAt(&header[0])));
    const std::uint8_t type = header[4];
    if (type != kWalkingSprite && type != kStandingSprite && type != kStillSprite)
        return badSprite();
    // Walking and standing sprites are both people that turn; only still sprites keep one frame.
    const bool still = type == kStillSprite;
    return Graphics{tiles, header[2] / kTileSize, still ? SpriteKind::Still : SpriteKind::Person, !still,
                    static_cast<std::uint8_t>(header[5] & 7)};
}

} // namespace

bool hasGraphics(std::uint8_t sprite)
{
    return (sprite >= 1 && sprite < kFirstPokemonSprite) || isPokemon(sprite);
}

MapResult<Facing> readFacing(const ImageMaps &maps, std::uint8_t movement)
{
    // Reads byte 1 of the movement type's entry, whose low 2 bits follow Facing's order.
    VERINDEL_READ(facing, maps.image.byte(maps.tables.movementTypes + kMovementTypeSize * movement + 1));
    return static_cast<Facing>(facing & 3);
}

MapResult<SpriteInfo> readSpriteInfo(const ImageMaps &maps, std::uint8_t sprite)
{
    VERINDEL_READ(graphics, readGraphics(maps, sprite));
    return SpriteInfo{graphics.kind, graphics.palette};
}

MapResult<SpriteFrame> readSpriteFrame(const ImageMaps &maps, std::uint8_t sprite, Facing facing)
{
    VERINDEL_READ(graphics, readGraphics(maps, sprite));
    // A person faces down, up and left in tiles 0-3, 4-7 and 8-11; right is left mirrored.
    std::size_t first = 0;
    // Up starts at tile kFrameTiles, and Left and Right at 2·kFrameTiles. A sprite that does not
    // turn always uses its first frame, and one with too few tiles for the wanted frame fails.
    if (graphics.turns && facing != Facing::Down)
        first = kFrameTiles * (facing == Facing::Up ? 1 : 2);
    if (first + kFrameTiles > graphics.count)
        return badSprite();
    VERINDEL_READ(tiles, maps.image.bytes(graphics.tiles + first * kTileSize, kFrameTiles * kTileSize));
    SpriteFrame frame;
    // Tiles top-left, top-right, bottom-left, bottom-right; a row's low bits, then its high bits.
    for (std::size_t tile = 0; tile < kFrameTiles; ++tile) {
        for (std::size_t y = 0; y < 8; ++y) {
            const std::uint64_t row =
                pixelRow(tiles[tile * kTileSize + 2 * y], tiles[tile * kTileSize + 2 * y + 1]);
            // tile / 2 picks the top or bottom half and tile % 2 the left or right one: for tile
            // 3, row y goes to pixel row 8 + y from column 8.
            std::memcpy(&frame.pixels[(tile / 2 * 8 + y) * kFramePixels + tile % 2 * 8], &row, sizeof row);
        }
    }
    if (graphics.turns && facing == Facing::Right) {
        for (std::size_t row = 0; row < kFramePixels; ++row)
            std::reverse(frame.pixels.begin() + row * kFramePixels,
                         frame.pixels.begin() + (row + 1) * kFramePixels);
    }
    return frame;
}

MapResult<std::array<std::uint16_t, 4>> readObjectPalette(const ImageMaps &maps, int row, int palette)
{
    VERINDEL_READ(bytes, maps.image.bytes(maps.tables.objectPalettes + kObjectPaletteRowSize * row
                                              + kPaletteSize * static_cast<std::uint64_t>(palette),
                                          kPaletteSize));
    return std::array<std::uint16_t, 4>{image::wordAt(&bytes[0]), image::wordAt(&bytes[2]),
                                        image::wordAt(&bytes[4]), image::wordAt(&bytes[6])};
}

} // namespace maps
