#include "Tileset.h"

#include "Lz.h"
#include "MapLayout.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace maps {

using namespace layout;

namespace {

// Retail tile graphics decode to 0x600 bytes; a stream that grows far past that is malformed.
constexpr std::size_t kMaxGraphics = 0x4000;

// A row of 8 pixels holds one bit of each pixel in a byte, the left pixel in bit 7: the table spreads such a
// byte into 8 bytes of 0 or 1, left pixel first in memory.
constexpr auto kSpread = [] {
    std::array<std::uint64_t, 256> spread{};
    for (std::size_t bits = 0; bits < 256; ++bits) {
        for (std::size_t x = 0; x < 8; ++x) {
            const std::size_t byte = std::endian::native == std::endian::little ? x : 7 - x;
            spread[bits] |= static_cast<std::uint64_t>(bits >> (7 - x) & 1) << (8 * byte);
        }
    }
    return spread;
}();

void putRow(TilePixels &tile, std::size_t y, std::uint64_t row)
{
    std::memcpy(&tile[y * 8], &row, sizeof row);
}

} // namespace

std::uint64_t pixelRow(std::uint8_t low, std::uint8_t high)
{
    return kSpread[low] | kSpread[high] << 1;
}

MapResult<Tileset> readTileset(const ImageMaps &maps, const Header &header)
{
    const image::ImageBytes &image = maps.image;
    VERINDEL_READ(entry, image.bytes(maps.tables.tilesets + kTilesetSize * header.tileset, kTilesetSize));
    const auto resolve = [&](std::size_t at, std::uint8_t bank) {
        return image.offsetOf(bank, image::wordAt(&entry[at]));
    };
    VERINDEL_READ(graphics, resolve(1, entry[0]));
    VERINDEL_READ(metatiles, resolve(4, entry[3]));
    VERINDEL_READ(collision, resolve(7, entry[6]));
    VERINDEL_READ(paletteMap, resolve(13, maps.tables.paletteMapBank));
    return Tileset{graphics, metatiles, collision, paletteMap};
}

MapResult<std::vector<TilePixels>> readTilePixels(const ImageMaps &maps, const Header &header,
                                                  const Tileset &tileset, int group)
{
    const image::ImageBytes &image = maps.image;
    auto decoded = lz::decompress(image.upTo(tileset.graphics, image.size()), kMaxGraphics);
    if (!decoded.ok())
        return MapError(MapFault::BadGraphics, std::string(lz::describe(decoded.error())));
    std::vector<std::uint8_t> graphics = std::move(decoded.value());
    const std::size_t tileCount = maps.tables.release->tilesetTiles;
    graphics.resize(tileCount * kTileSize);
    if (std::ranges::find(maps.tables.roofTilesets, header.tileset) != maps.tables.roofTilesets.end()) {
        VERINDEL_READ(roof, image.byte(maps.tables.roofIndex + static_cast<std::uint64_t>(group)));
        if (roof != kNoRoof) {
            VERINDEL_READ(tiles, image.bytes(maps.tables.roofTiles + kRoofTilesSize * roof, kRoofTilesSize));
            std::ranges::copy(tiles, graphics.begin() + kFirstRoofTile * kTileSize);
        }
    }
    std::vector<TilePixels> pixels(256);
    // Two bytes a row: the low bits of its pixels' colours, then the high bits.
    const auto putTile = [&](std::size_t id, std::size_t tile) {
        for (std::size_t y = 0; y < 8; ++y)
            putRow(pixels[id], y,
                   pixelRow(graphics[tile * kTileSize + 2 * y], graphics[tile * kTileSize + 2 * y + 1]));
    };
    if (tileCount > kTilesetTiles) {
        // Two video banks, picked tile by tile by the palette map, and no font among the map's tiles. Ids
        // past the palette map read on, as the game does, while the image lasts.
        for (std::size_t id = 0; id < pixels.size(); ++id) {
            const std::size_t tile = id & 0x7F;
            const auto nibbles = maps.image.byte(tileset.paletteMap + id / 2);
            const bool secondBank = nibbles.ok() && (nibbles.value() >> (id % 2 ? 4 : 0) & kSecondBankBit);
            if (tile < kTilesetTiles)
                putTile(id, secondBank ? kTilesetTiles + tile : tile);
        }
        return pixels;
    }
    for (std::size_t tile = 0; tile < kTilesetTiles; ++tile)
        putTile(tile, tile);
    VERINDEL_READ(font, image.bytes(maps.tables.font, (256 - kFirstFontTile) * kFontTileSize));
    // One byte a row: a set bit is colour 3.
    for (std::size_t tile = kFirstFontTile; tile < 256; ++tile) {
        for (std::size_t y = 0; y < 8; ++y)
            putRow(pixels[tile], y, kSpread[font[(tile - kFirstFontTile) * kFontTileSize + y]] * 3);
    }
    return pixels;
}

// Ids past the palette map read on, as the game does, while the image lasts.
std::array<std::uint8_t, 256> readTilePalettes(const ImageMaps &maps, const Tileset &tileset)
{
    std::array<std::uint8_t, 256> palettes{};
    for (std::size_t tile = 0; tile < palettes.size(); ++tile) {
        const auto byte = maps.image.byte(tileset.paletteMap + tile / 2);
        if (byte.ok())
            palettes[tile] = (tile % 2 ? byte.value() >> 4 : byte.value()) & 7;
    }
    return palettes;
}

MapResult<std::span<const std::uint8_t>> readMetatile(const ImageMaps &maps, const Tileset &tileset,
                                                      std::uint8_t block)
{
    VERINDEL_READ(tiles, maps.image.bytes(tileset.metatiles + kMetatileSize * (block & 0x7F), kMetatileSize));
    return tiles;
}

MapResult<std::uint8_t> readCollision(const ImageMaps &maps, const Tileset &tileset, std::uint8_t block,
                                      int x, int y)
{
    if (block == 0)
        return kWallCollision;
    VERINDEL_READ(collision,
                  maps.image.byte(tileset.collision + kCollisionSize * block + 2 * (y & 1) + (x & 1)));
    return collision;
}

MapResult<Ground> readGround(const ImageMaps &maps, const Tileset &tileset, std::uint8_t block, int x, int y)
{
    VERINDEL_READ(collision, readCollision(maps, tileset, block, x, y));
    VERINDEL_READ(permission, maps.image.byte(maps.tables.permissions + collision));
    switch (permission & 0x0F) {
    case kLandPermission:
        return Ground::Land;
    case kWaterPermission:
        return Ground::Water;
    default:
        return Ground::Wall;
    }
}

} // namespace maps
