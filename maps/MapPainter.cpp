#include "MapPainter.h"

#include "MapHeaders.h"
#include "MapLayout.h"
#include "Margin.h"
#include "Sprites.h"
#include "Tileset.h"

#include <algorithm>
#include <array>

namespace maps {

using namespace layout;

namespace {

using Rgb = std::array<std::uint8_t, 3>;
using Palettes = std::array<std::array<Rgb, 4>, kPaletteCount>;

constexpr int kBlockPixels = 32;

Rgb rgbOf(std::uint16_t colour)
{
    const auto eightBits = [](int five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    return {eightBits(colour & 0x1F), eightBits(colour >> 5 & 0x1F), eightBits(colour >> 10 & 0x1F)};
}

MapResult<Palettes> readPalettes(const ImageMaps &maps, const Header &header, int group, int row)
{
    const image::ImageBytes &image = maps.image;
    const int environment = header.environment & 7;
    VERINDEL_READ(rows,
                  image.pointer(maps.tables.environmentColours + 2 * static_cast<std::uint64_t>(environment),
                                maps.tables.environmentBank));
    VERINDEL_READ(entries,
                  image.bytes(rows + kPaletteCount * static_cast<std::uint64_t>(row), kPaletteCount));
    Palettes palettes{};
    for (std::size_t p = 0; p < kPaletteCount; ++p) {
        VERINDEL_READ(colours, image.bytes(maps.tables.bgPalettes + kPaletteSize * entries[p], kPaletteSize));
        for (std::size_t c = 0; c < 4; ++c)
            palettes[p][c] = rgbOf(image::wordAt(&colours[2 * c]));
    }
    if (environment == kTown || environment == kRoute) {
        VERINDEL_READ(roof,
                      image.bytes(maps.tables.roofPalettes + kPaletteSize * static_cast<std::uint64_t>(group),
                                  kPaletteSize));
        const std::size_t half = row == kMorningRow || row == kDayRow ? 0 : 4;
        palettes[kRoofPalette][1] = rgbOf(image::wordAt(&roof[half]));
        palettes[kRoofPalette][2] = rgbOf(image::wordAt(&roof[half + 2]));
    }
    return palettes;
}

// Colour 0 lets the map show through.
void paintFigure(MapPicture &picture, int left, int top, const SpriteFrame &frame,
                 const std::array<std::uint16_t, 4> &colours)
{
    for (int y = 0; y < kFramePixels; ++y) {
        for (int x = 0; x < kFramePixels; ++x) {
            const std::uint8_t colour = frame.pixels[static_cast<std::size_t>(y * kFramePixels + x)];
            const int px = left + x, py = top + y;
            if (colour == 0 || px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                continue;
            const Rgb rgb = rgbOf(colours[colour]);
            std::ranges::copy(rgb, &picture.rgb[static_cast<std::size_t>((py * picture.width + px) * 3)]);
        }
    }
}

} // namespace

MapResult<MapPicture> paintMap(const ImageMaps &maps, int group, int number, TimeOfDay time)
{
    VERINDEL_READ(header, readHeader(maps, group, number));
    VERINDEL_READ(attributes, readAttributes(maps, header));
    VERINDEL_READ(blocks, readBlocks(maps, attributes));
    VERINDEL_READ(tileset, readTileset(maps, header));
    VERINDEL_READ(buffer, readBlockBuffer(maps, attributes, blocks));
    VERINDEL_READ(row, readColourRow(maps, header.paletteMode, time));
    VERINDEL_READ(palettes, readPalettes(maps, header, group, row));
    VERINDEL_READ(pixels, readTilePixels(maps, header, tileset, group));
    const auto tilePalettes = readTilePalettes(maps, tileset);

    MapPicture picture{buffer.width * kBlockPixels, buffer.height * kBlockPixels, kMargin * kBlockPixels, {}};
    picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
    for (int row = 0; row < buffer.height; ++row) {
        for (int column = 0; column < buffer.width; ++column) {
            std::uint8_t block = buffer.cells[static_cast<std::size_t>(row * buffer.width + column)];
            if (block == 0)
                block = attributes.border;
            VERINDEL_READ(tiles, readMetatile(maps, tileset, block));
            for (int t = 0; t < 16; ++t) {
                const std::uint8_t tile = tiles[static_cast<std::size_t>(t)];
                const auto &colours = palettes[tilePalettes[tile]];
                const int left = column * kBlockPixels + t % 4 * 8;
                const int top = row * kBlockPixels + t / 4 * 8;
                for (int y = 0; y < 8; ++y) {
                    std::uint8_t *out =
                        &picture.rgb[static_cast<std::size_t>(((top + y) * picture.width + left) * 3)];
                    for (int x = 0; x < 8; ++x, out += 3) {
                        const Rgb &rgb = colours[pixels[tile][static_cast<std::size_t>(y * 8 + x)]];
                        out[0] = rgb[0];
                        out[1] = rgb[1];
                        out[2] = rgb[2];
                    }
                }
            }
        }
    }
    return picture;
}

// Later events first, so that earlier ones lie on top; the player over everyone.
MapResult<image::Done> paintPeople(const ImageMaps &maps, MapPicture &picture, const FirstFrame &frame,
                                   People which)
{
    std::vector<Figure> figures;
    for (const Figure &figure : frame.people) {
        if (which == People::Present || figure.onFirstScreen)
            figures.insert(figures.begin(), figure);
    }
    figures.push_back({frame.events.objects.size(), frame.start, kPlayerSprite, Facing::Down, 0, true});
    for (const Figure &figure : figures) {
        VERINDEL_READ(sprite, readSpriteFrame(maps, figure.sprite, figure.facing));
        VERINDEL_READ(colours, readObjectPalette(maps, frame.colourRow, figure.palette));
        paintFigure(picture, picture.margin + kStepSize * figure.step.x,
                    picture.margin + kStepSize * figure.step.y - kSpriteLift, sprite, colours);
    }
    return image::Done{};
}

MapPicture firstScreen(const MapPicture &picture, Step start)
{
    MapPicture screen{kScreenWidth, kScreenHeight, 0,
                      std::vector<std::uint8_t>(kScreenWidth * kScreenHeight * 3)};
    const int left = picture.margin + kStepSize * start.x - kPlayerScreenX;
    const int top = picture.margin + kStepSize * start.y - (kPlayerScreenY + kSpriteLift);
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int px = left + x, py = top + y;
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                continue;
            std::copy_n(&picture.rgb[static_cast<std::size_t>((py * picture.width + px) * 3)], 3,
                        &screen.rgb[static_cast<std::size_t>((y * kScreenWidth + x) * 3)]);
        }
    }
    return screen;
}

} // namespace maps
