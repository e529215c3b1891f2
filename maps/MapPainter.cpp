/*
 * Paints a map's blocks into an RGB picture, then people and the player over it. paintMap reads
 * the colour row for the time of day and builds eight background palettes from three sources: the
 * environment's row, the tileset's own palette copies and the group's roof colours. It colours
 * each distinct tile and block once, then copies blocks into the area shown. The picture keeps its
 * margin and the area's left and top, so paintPeople can place sprite frames on a picture that
 * paintMap made. firstScreenArea gives the area of the first screen around a start step, and
 * paintPlayer gives the player's standing frame alone as RGBA.
 */
#include "MapPainter.h"

#include "MapLayout.h"
#include "Sprites.h"
#include "Tileset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace maps {

using namespace layout;

namespace {

using Palettes = std::array<std::array<Rgb, 4>, kPaletteCount>;

// A block is 4 × 4 tiles of 8 pixels.
constexpr int kBlockPixels = 32;

// Each of the eight palettes is an index, read from the environment's row, into the table of
// background palettes. Special copies then overwrite the raw bytes, and the roof colours come
// last, after conversion to RGB.
MapResult<Palettes> readPalettes(const ImageMaps &maps, const Header &header, int group, int row)
{
    const image::ImageBytes &image = maps.image;
    // Only the low 3 bits name the environment, as the game's own and 7 does.
    const int environment = header.environment & 7;
    VERINDEL_READ(rows,
                  image.pointer(maps.tables.environmentColours + 2 * static_cast<std::uint64_t>(environment),
                                maps.tables.environmentBank));
    // The environment's rows are 8 bytes each, one index per palette: row 2 reads its entries at
    // rows + 16.
    VERINDEL_READ(entries,
                  image.bytes(rows + kPaletteCount * static_cast<std::uint64_t>(row), kPaletteCount));
    std::array<std::uint8_t, kPaletteCount * kPaletteSize> bytes{};
    for (std::size_t p = 0; p < kPaletteCount; ++p) {
        VERINDEL_READ(colours, image.bytes(maps.tables.bgPalettes + kPaletteSize * entries[p], kPaletteSize));
        std::ranges::copy(colours, bytes.begin() + static_cast<std::ptrdiff_t>(kPaletteSize * p));
    }
    // Copies go into the raw 64 bytes before conversion, so each copy's to is a byte offset into
    // them. The tileset's environment named by exceptIn keeps the plain colours.
    const auto special =
        std::ranges::find(maps.tables.specialPalettes, header.tileset, &SpecialPalettes::tileset);
    if (special != maps.tables.specialPalettes.end() && special->exceptIn != environment) {
        for (const PaletteCopy &copy : special->copies) {
            VERINDEL_READ(colours, image.bytes(copy.from, copy.size));
            std::ranges::copy(colours, bytes.begin() + static_cast<std::ptrdiff_t>(copy.to));
        }
    }
    Palettes palettes{};
    for (std::size_t p = 0; p < kPaletteCount; ++p) {
        for (std::size_t c = 0; c < 4; ++c)
            palettes[p][c] = rgbOf(image::wordAt(&bytes[kPaletteSize * p + 2 * c]));
    }
    if (environment == kTown || environment == kRoute) {
        VERINDEL_READ(roof,
                      image.bytes(maps.tables.roofPalettes + kPaletteSize * static_cast<std::uint64_t>(group),
                                  kPaletteSize));
        // A group's roof entry holds two pairs of colours: morning and day take its first 4 bytes,
        // night and dark its last 4. Only colours 1 and 2 of the roof palette change.
        const std::size_t half = row == kMorningRow || row == kDayRow ? 0 : 4;
        palettes[kRoofPalette][1] = rgbOf(image::wordAt(&roof[half]));
        palettes[kRoofPalette][2] = rgbOf(image::wordAt(&roof[half + 2]));
    }
    return palettes;
}

// Byte by byte: a copy of three would be a call of its own in the checked builds.
std::uint8_t *putPixel(std::uint8_t *out, const Rgb &rgb)
{
    // Returns the next pixel's place, three bytes on.
    out[0] = rgb[0];
    out[1] = rgb[1];
    out[2] = rgb[2];
    return out + 3;
}

// A row of a tile or of a block, eight bytes at a time: a call to memcpy has the checked builds check its
// whole range apart, which costs more than the row.
template <std::size_t Size> void copyRow(std::uint8_t *to, const std::uint8_t *from)
{
    static_assert(Size % 8 == 0);
    // Each memcpy goes through a local word, so neither pointer needs any alignment.
    for (std::size_t at = 0; at < Size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, from + at, sizeof word);
        std::memcpy(to + at, &word, sizeof word);
    }
}

// Colour 0 lets the map show through.
void paintFigure(MapPicture &picture, int left, int top, const SpriteFrame &frame,
                 const std::array<std::uint16_t, 4> &colours)
{
    // x0 to x1 and y0 to y1 are the frame's columns and rows that fall inside the picture. With
    // left = -5, x0 = 5 and the first five columns are skipped.
    const int x0 = std::max(0, -left), x1 = std::min(kFramePixels, picture.width - left);
    const int y0 = std::max(0, -top), y1 = std::min(kFramePixels, picture.height - top);
    std::array<Rgb, 4> rgb;
    std::ranges::transform(colours, rgb.begin(), rgbOf);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t *from = frame.pixels.data() + y * kFramePixels + x0;
        std::uint8_t *to = picture.rgb.data() + ((top + y) * picture.width + left + x0) * 3;
        for (int x = x0; x < x1; ++x, ++from, to += 3) {
            if (*from != 0)
                putPixel(to, rgb.data()[*from & 3]);
        }
    }
}

// A coloured block's rows into the picture, its top-left at (left, top), as much of it as lies inside.
void putBlock(MapPicture &picture, const std::uint8_t *rows, int left, int top)
{
    const int x0 = std::max(0, -left), x1 = std::min(kBlockPixels, picture.width - left);
    const int y0 = std::max(0, -top), y1 = std::min(kBlockPixels, picture.height - top);
    // An area left of or above the drawing may still name its first block: no pixel of it is addressed.
    if (x0 >= x1 || y0 >= y1)
        return;
    const std::uint8_t *from = rows + (y0 * kBlockPixels + x0) * 3;
    std::uint8_t *to = picture.rgb.data() + ((top + y0) * picture.width + left + x0) * 3;
    for (int y = y0; y < y1; ++y, from += kBlockPixels * 3, to += picture.width * 3) {
        // Whole rows take the word-by-word copy; rows clipped at an edge copy only their visible
        // bytes.
        if (x1 - x0 == kBlockPixels)
            copyRow<kBlockPixels * 3>(to, from);
        else
            std::memcpy(to, from, static_cast<std::size_t>((x1 - x0) * 3));
    }
}

} // namespace

Rgb rgbOf(std::uint16_t colour)
{
    // Colours hold 5 bits per channel, red lowest. Each channel widens to 8 bits by repeating its
    // top bits: 31 becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132.
    const auto eightBits = [](int five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    return {eightBits(colour & 0x1F), eightBits(colour >> 5 & 0x1F), eightBits(colour >> 10 & 0x1F)};
}

MapResult<MapPicture> paintMap(const ImageMaps &maps, const MapData &map, TimeOfDay time,
                               std::optional<Area> area)
{
    const BlockBuffer &buffer = map.buffer;
    VERINDEL_READ(row, readColourRow(maps, map.header.paletteMode, time));
    VERINDEL_READ(palettes, readPalettes(maps, map.header, map.group, row));
    // A tileset whose tiles failed to decode fails the painting with that same error.
    if (!map.tilePixels.ok())
        return map.tilePixels.error();
    const std::vector<TilePixels> &pixels = map.tilePixels.value();
    const auto &tilePalettes = map.tilePalettes;
    // Maps repeat a few blocks, and blocks a few tiles: each is coloured once, then copied a row at a time.
    constexpr std::int16_t kNotColoured = -1;
    // These map a tile or block id to its index in tiles or blocks. Ids are bytes, so 256 entries
    // cover all of them.
    std::array<std::int16_t, 256> tileAt, blockAt;
    tileAt.fill(kNotColoured);
    blockAt.fill(kNotColoured);
    std::vector<std::array<std::uint8_t, 8 * 8 * 3>> tiles;
    std::vector<std::array<std::uint8_t, kBlockPixels * kBlockPixels * 3>> blocks;
    const auto colourTile = [&](std::uint8_t tile) -> const std::uint8_t * {
        if (tileAt[tile] == kNotColoured) {
            tileAt[tile] = static_cast<std::int16_t>(tiles.size());
            std::uint8_t *out = tiles.emplace_back().data();
            // The tile's palette is the one the tileset assigns to that tile id.
            const Rgb *colours = palettes[tilePalettes[tile]].data();
            // Every pixel is one of its palette's four colours.
            for (const std::uint8_t pixel : pixels[tile])
                out = putPixel(out, colours[pixel & 3]);
        }
        return tiles[static_cast<std::size_t>(tileAt[tile])].data();
    };
    const auto colourBlock = [&](std::uint8_t block) -> MapResult<const std::uint8_t *> {
        if (blockAt[block] == kNotColoured) {
            // The metatile is read before blockAt is set, so a failed read leaves the block
            // uncoloured and the error ends paintMap.
            VERINDEL_READ(metatile, readMetatile(maps, map.tileset, block));
            blockAt[block] = static_cast<std::int16_t>(blocks.size());
            auto &rows = blocks.emplace_back();
            // Tile t of the metatile lands at tile row t / 4 and tile column t % 4: tile 5 fills
            // pixels 8 to 15 both across and down.
            for (std::size_t t = 0; t < 16; ++t) {
                const std::uint8_t *tile = colourTile(metatile[t]);
                for (std::size_t y = 0; y < 8; ++y)
                    copyRow<8 * 3>(&rows[((t / 4 * 8 + y) * kBlockPixels + t % 4 * 8) * 3], tile + 8 * 3 * y);
            }
        }
        return blocks[static_cast<std::size_t>(blockAt[block])].data();
    };

    // With no area given, the whole buffer is painted, margin included.
    const Area shown = area.value_or(Area{0, 0, buffer.width * kBlockPixels, buffer.height * kBlockPixels});
    MapPicture picture{shown.width, shown.height, kMargin * kBlockPixels, shown.left, shown.top, {}, {}};
    picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
    picture.brokenConnections = buffer.broken;
    // Only the blocks the area shows, and of them only the rows and columns inside it.
    const int firstRow = std::max(0, shown.top / kBlockPixels);
    const int lastRow = std::min(buffer.height - 1, (shown.top + shown.height - 1) / kBlockPixels);
    const int firstColumn = std::max(0, shown.left / kBlockPixels);
    const int lastColumn = std::min(buffer.width - 1, (shown.left + shown.width - 1) / kBlockPixels);
    // Room for every block the area shows, and their tiles, at once.
    std::array<bool, 256> shows{};
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const std::uint8_t block = buffer.cells[static_cast<std::size_t>(row * buffer.width + column)];
            // Block 0 is drawn as the map's border block. Blocks that repeat are marked once, so
            // the count below is of distinct blocks.
            shows[block == 0 ? map.attributes.border : block] = true;
        }
    }
    blocks.reserve(static_cast<std::size_t>(std::ranges::count(shows, true)));
    // Each block holds at most 16 distinct tiles, and there are no more than 256 tile ids.
    tiles.reserve(std::min<std::size_t>(256, 16 * blocks.capacity()));
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int column = firstColumn; column <= lastColumn; ++column) {
            std::uint8_t block = buffer.cells[static_cast<std::size_t>(row * buffer.width + column)];
            if (block == 0)
                block = map.attributes.border;
            VERINDEL_READ(rows, colourBlock(block));
            // The block's top-left is given relative to the area, and putBlock clips it to the
            // picture.
            putBlock(picture, rows, column * kBlockPixels - shown.left, row * kBlockPixels - shown.top);
        }
    }
    return picture;
}

Area firstScreenArea(Step start)
{
    // A step at x lies at margin + kStepSize × x in the picture. Subtracting the player's place on
    // the screen gives the screen's top-left, and the sprite lift raises the player's top by that
    // many pixels.
    return {kMargin * kBlockPixels + kStepSize * start.x - kPlayerScreenX,
            kMargin * kBlockPixels + kStepSize * start.y - (kPlayerScreenY + kSpriteLift), kScreenWidth,
            kScreenHeight};
}

// Later events first, so that earlier ones lie on top; the player over everyone.
MapResult<image::Done> paintPeople(const ImageMaps &maps, MapPicture &picture, const FirstFrame &frame,
                                   People which, Player player)
{
    const PlayerLook look = maps.tables.release->look(player);
    std::vector<Figure> figures;
    figures.reserve(frame.people.size() + 1);
    // Walking backwards puts later events first in the list, so earlier ones are painted over
    // them.
    for (auto figure = frame.people.rbegin(); figure != frame.people.rend(); ++figure) {
        if (which == People::Present || figure->onFirstScreen)
            figures.push_back(*figure);
    }
    // The player is added last, so he is painted over everyone. He stands at the start step facing
    // down, numbered one past every object event.
    if (which == People::FirstScreen)
        figures.push_back(
            {frame.events.objects.size(), frame.start, look.sprite, Facing::Down, look.palette, true});
    for (const Figure &figure : figures) {
        // Figures are placed like blocks: the margin plus their step, less the area's corner, with
        // the sprite raised by its lift.
        const int left = picture.margin + kStepSize * figure.step.x - picture.left;
        const int top = picture.margin + kStepSize * figure.step.y - kSpriteLift - picture.top;
        // Only those the picture shows are read: an area of a map shows a few of its people.
        if (left >= picture.width || top >= picture.height || left + kFramePixels <= 0
            || top + kFramePixels <= 0)
            continue;
        // A failed read of any shown figure ends the painting with that error; the figures painted
        // before it stay in the picture.
        VERINDEL_READ(sprite, readSpriteFrame(maps, figure.sprite, figure.facing));
        VERINDEL_READ(colours, readObjectPalette(maps, frame.colourRow, figure.palette));
        paintFigure(picture, left, top, sprite, colours);
    }
    return image::Done{};
}

MapResult<SpritePicture> paintPlayer(const ImageMaps &maps, const MapData &map, TimeOfDay time, Player player)
{
    const PlayerLook look = maps.tables.release->look(player);
    VERINDEL_READ(row, readColourRow(maps, map.header.paletteMode, time));
    VERINDEL_READ(sprite, readSpriteFrame(maps, look.sprite, Facing::Down));
    VERINDEL_READ(colours, readObjectPalette(maps, row, look.palette));
    SpritePicture picture;
    for (std::size_t i = 0; i < sprite.pixels.size(); ++i) {
        const std::uint8_t colour = sprite.pixels[i];
        const Rgb rgb = rgbOf(colours[colour]);
        picture.rgba[4 * i] = rgb[0];
        picture.rgba[4 * i + 1] = rgb[1];
        picture.rgba[4 * i + 2] = rgb[2];
        // Colour 0 is fully transparent and every other colour fully opaque, matching how
        // paintFigure lets colour 0 show the map.
        picture.rgba[4 * i + 3] = colour == 0 ? 0 : 0xFF;
    }
    return picture;
}

} // namespace maps
