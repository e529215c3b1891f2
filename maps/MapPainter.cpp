#include "MapPainter.h"

#include "MapLayout.h"
#include "Sprites.h"
#include "Tileset.h"

#include <algorithm>
#include <array>
#include <optional>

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

MapResult<MapPicture> paintMap(const ImageMaps &maps, const MapData &map, TimeOfDay time,
                               std::optional<Area> area)
{
    const BlockBuffer &buffer = map.buffer;
    VERINDEL_READ(row, readColourRow(maps, map.header.paletteMode, time));
    VERINDEL_READ(palettes, readPalettes(maps, map.header, map.group, row));
    VERINDEL_READ(pixels, readTilePixels(maps, map.header, map.tileset, map.group));
    const auto tilePalettes = readTilePalettes(maps, map.tileset);

    const Area shown = area.value_or(Area{0, 0, buffer.width * kBlockPixels, buffer.height * kBlockPixels});
    MapPicture picture{shown.width, shown.height, kMargin * kBlockPixels, shown.left, shown.top, {}, {}};
    picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
    picture.brokenConnections = buffer.broken;
    // Only the blocks the area shows, and of their tiles only the rows and columns inside it.
    const int firstRow = std::max(0, shown.top / kBlockPixels);
    const int lastRow = std::min(buffer.height - 1, (shown.top + shown.height - 1) / kBlockPixels);
    const int firstColumn = std::max(0, shown.left / kBlockPixels);
    const int lastColumn = std::min(buffer.width - 1, (shown.left + shown.width - 1) / kBlockPixels);
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            std::uint8_t block = buffer.cells[static_cast<std::size_t>(row * buffer.width + column)];
            if (block == 0)
                block = map.attributes.border;
            VERINDEL_READ(tiles, readMetatile(maps, map.tileset, block));
            for (int t = 0; t < 16; ++t) {
                const std::uint8_t tile = tiles[static_cast<std::size_t>(t)];
                const auto &colours = palettes[tilePalettes[tile]];
                const int left = column * kBlockPixels + t % 4 * 8 - shown.left;
                const int top = row * kBlockPixels + t / 4 * 8 - shown.top;
                const int x0 = std::max(0, -left), x1 = std::min(8, picture.width - left);
                const int y0 = std::max(0, -top), y1 = std::min(8, picture.height - top);
                // A tile of the area's edge blocks may lie wholly outside it: no pixel of it is addressed.
                if (x0 >= x1 || y0 >= y1)
                    continue;
                for (int y = y0; y < y1; ++y) {
                    std::uint8_t *out =
                        &picture.rgb[static_cast<std::size_t>(((top + y) * picture.width + left + x0) * 3)];
                    for (int x = x0; x < x1; ++x, out += 3) {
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

Area firstScreenArea(Step start)
{
    return {kMargin * kBlockPixels + kStepSize * start.x - kPlayerScreenX,
            kMargin * kBlockPixels + kStepSize * start.y - (kPlayerScreenY + kSpriteLift), kScreenWidth,
            kScreenHeight};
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
    if (which == People::FirstScreen)
        figures.push_back({frame.events.objects.size(), frame.start, kPlayerSprite, Facing::Down, 0, true});
    for (const Figure &figure : figures) {
        VERINDEL_READ(sprite, readSpriteFrame(maps, figure.sprite, figure.facing));
        VERINDEL_READ(colours, readObjectPalette(maps, frame.colourRow, figure.palette));
        paintFigure(picture, picture.margin + kStepSize * figure.step.x - picture.left,
                    picture.margin + kStepSize * figure.step.y - kSpriteLift - picture.top, sprite, colours);
    }
    return image::Done{};
}

MapResult<SpritePicture> paintPlayer(const ImageMaps &maps, const MapData &map, TimeOfDay time)
{
    VERINDEL_READ(row, readColourRow(maps, map.header.paletteMode, time));
    VERINDEL_READ(sprite, readSpriteFrame(maps, kPlayerSprite, Facing::Down));
    VERINDEL_READ(colours, readObjectPalette(maps, row, 0));
    SpritePicture player;
    for (std::size_t i = 0; i < sprite.pixels.size(); ++i) {
        const std::uint8_t colour = sprite.pixels[i];
        const Rgb rgb = rgbOf(colours[colour]);
        player.rgba[4 * i] = rgb[0];
        player.rgba[4 * i + 1] = rgb[1];
        player.rgba[4 * i + 2] = rgb[2];
        player.rgba[4 * i + 3] = colour == 0 ? 0 : 0xFF;
    }
    return player;
}

} // namespace maps
