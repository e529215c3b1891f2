#pragma once

#include "FuzzInput.h"
#include "SyntheticMaps.h"
#include "TownMap.h"

#include <array>
#include <cstdint>

// A small Town Map put into the synthetic map image, every table found through its code as the game's are:
// Johto's landmarks 1 (map 1/1's, "NEW BARK") and 2 ("VIOLET" line break "CITY"), Kanto's 3 and 4, the Fast
// Ship 5. Every tile is of one colour, so that a pixel tells which tile and palette drew it. Plain C++, so
// that the fuzz seeds can use it too.
namespace synthetic::town {

using maps::At;
using maps::Bytes;
using maps::put;
using maps::putWord;
namespace layout = ::maps::layout;

inline constexpr At kTownTiles{0x04, 0x6400}, kGearTiles{0x04, 0x6600}, kGearSprites{0x04, 0x6700};
inline constexpr At kTilemaps{0x05, 0x6400}, kKantoTilemap{0x05, 0x6580}, kPaletteMap{0x05, 0x6700},
    kShip{0x05, 0x6780}, kNames{0x05, 0x6200};
inline constexpr At kTilemapsCodeAt{0x05, 0x7400}, kPaletteMapCodeAt{0x05, 0x7480}, kShipCodeAt{0x05, 0x7500};
inline constexpr At kPalettes{0x02, 0x7680}, kGirlPalettes{0x02, 0x76B0}, kPalettesCodeAt{0x02, 0x7600};
inline constexpr std::size_t kGraphicsCodeAt = 0x1800, kRegionCodeAt = 0x1900, kJohtoCodeAt = 0x1980,
                             kKantoCodeAt = 0x1A00, kIconCodeAt = 0x1A80, kRouteCodeAt = 0x1B00,
                             kRouteLoad = 0x1B40, kRouteText = 0x1B50, kCrystalFontCodeAt = 0x1C00;
// Crystal's icons: the boy's is the walking person's, the girl's the still sprite's.
inline constexpr At kGirlIcon = maps::kStillGraphics;

inline constexpr int kNewBark = 1, kViolet = 2, kPallet = 3, kPlateau = 4, kFastShip = 5;
struct Place {
    int x, y;
};
inline constexpr std::array<Place, 6> kPlaces = {Place{0, 0},    Place{148, 116}, Place{92, 76},
                                                 Place{60, 124}, Place{36, 52},   Place{148, 132}};

// The colour every pixel of a tile has: town tiles count up from 0, the Pokégear's from 1, the card's
// arrow 3 and the cursor 2; the player's icon 1 (the walking person), the girl's 3, the ship 3.
inline int townTileColour(int tile)
{
    return tile % 4;
}
inline int gearTileColour(int tile)
{
    return (tile + 1) % 4;
}
inline constexpr int kArrowColour = 3, kCursorColour = 2, kShipColour = 3;
// Palette of tile t below 0x60.
inline int tilePalette(int tile)
{
    return tile % 6;
}
// Colour c of the town palette p; the girl's differ in palette 3.
inline std::uint16_t townColourWord(int palette, int colour, bool girl = false)
{
    const int red = palette * 4 + colour + (girl && palette == 3 ? 8 : 0);
    return static_cast<std::uint16_t>(red | (31 - red) << 5 | 7 << 10);
}
// The tilemaps' cells, row by row.
inline std::uint8_t johtoCell(int cell)
{
    return static_cast<std::uint8_t>(cell % 0x2C);
}
inline std::uint8_t kantoCell(int cell)
{
    return static_cast<std::uint8_t>((cell * 7) % 0x30);
}

// Tiles of one colour each, compressed as alternating runs of their two bytes.
inline Bytes packedTiles(int count, int (*colour)(int))
{
    Bytes stream;
    for (int tile = 0; tile < count; ++tile) {
        const int c = colour(tile);
        const std::uint8_t low = c & 1 ? 0xFF : 0x00, high = c & 2 ? 0xFF : 0x00;
        stream.insert(stream.end(), {0x40 | 15, low, high});
    }
    stream.push_back(0xFF);
    return stream;
}

inline void putTiles(Bytes &image, std::size_t at, int count, int colour)
{
    for (int row = 0; row < 8 * count; ++row)
        put(image, at + 2 * row, {colour & 1 ? 0xFF : 0x00, colour & 2 ? 0xFF : 0x00});
}

inline void copyTo(Bytes &image, At at, const Bytes &bytes)
{
    std::ranges::copy(bytes, image.begin() + static_cast<std::ptrdiff_t>(at.offset()));
}

// Map 0/0, the map a new game's special start shows the place of: group 0 counts back to the group table's
// 256th entry, which points here, and number 0 to the 255th header past it.
inline constexpr At kNoMapHeaders{0x03, 0x6000};
inline constexpr At kNoMapLandmark{0x03, 0x6000 + 9 * 0xFF + 5};

inline void putNoMapLandmark(Bytes &image, std::uint16_t headers, std::uint8_t landmark)
{
    putWord(image, maps::kGroupPointers.offset() + 2 * 0xFF, headers);
    if (headers == kNoMapHeaders.address)
        image[kNoMapLandmark.offset()] = landmark;
}

// The image, Gold and Silver's or (crystal) Crystal's, with the Town Map; a Japanese one expands code 35 to
// the route string.
inline Bytes withTownMap(Bytes image, bool crystal = false)
{
    using start::putPattern;
    const auto code = [&](std::size_t at, image::Pattern pattern) {
        putPattern(image, at, pattern);
        return at;
    };
    const std::size_t loader = code(kGraphicsCodeAt, layout::kTownMapGraphicsCode);
    for (const auto &[operand, bank, at] :
         {std::tuple{layout::kTownTilesOperand, layout::kTownTilesBankOperand, kTownTiles},
          std::tuple{layout::kGearTilesOperand, layout::kGearTilesBankOperand, kGearTiles},
          std::tuple{layout::kGearSpritesOperand, layout::kGearSpritesBankOperand, kGearSprites}}) {
        putWord(image, loader + operand, at.address);
        image[loader + bank] = at.bank;
    }
    copyTo(image, kTownTiles, packedTiles(0x30, townTileColour));
    copyTo(image, kGearTiles, packedTiles(0x2E, gearTileColour));
    copyTo(image, kGearSprites,
           packedTiles(9, [](int tile) { return tile < 4 ? kArrowColour : kCursorColour; }));

    const std::size_t tilemaps = code(kTilemapsCodeAt.offset(), layout::kTownTilemapsCode);
    putWord(image, tilemaps + layout::kJohtoTilemapOperand, kTilemaps.address);
    putWord(image, tilemaps + layout::kKantoTilemapOperand, kKantoTilemap.address);
    for (int cell = 0; cell < ::maps::kTownMapCells; ++cell) {
        image[kTilemaps.offset() + static_cast<std::size_t>(cell)] = johtoCell(cell);
        image[kKantoTilemap.offset() + static_cast<std::size_t>(cell)] = kantoCell(cell);
    }
    putWord(image,
            code(kPaletteMapCodeAt.offset(), layout::kTownPaletteMapCode) + layout::kTownPaletteMapOperand,
            kPaletteMap.address);
    for (int tile = 0; tile < 0x60; tile += 2)
        image[kPaletteMap.offset() + static_cast<std::size_t>(tile / 2)] =
            static_cast<std::uint8_t>(tilePalette(tile) | tilePalette(tile + 1) << 4);
    for (int palette = 0; palette < 6; ++palette)
        for (int colour = 0; colour < 4; ++colour) {
            putWord(image, kPalettes.offset() + 8 * palette + 2 * colour, townColourWord(palette, colour));
            putWord(image, kGirlPalettes.offset() + 8 * palette + 2 * colour,
                    townColourWord(palette, colour, true));
        }
    putWord(image, code(kShipCodeAt.offset(), layout::kFastShipIconCode) + layout::kFastShipIconOperand,
            kShip.address);
    putTiles(image, kShip.offset(), 8, kShipColour);

    const std::size_t region = code(kRegionCodeAt, layout::kTownRegionCode);
    image[region + layout::kFastShipOperand] = kFastShip;
    image[region + layout::kFirstKantoOperand] = kPallet;
    const std::size_t johto = code(kJohtoCodeAt, layout::kJohtoCursorCode);
    image[johto + layout::kJohtoFirstOperand] = kNewBark;
    image[johto + layout::kJohtoLastOperand] = kViolet;
    const std::size_t kanto = code(kKantoCodeAt, layout::kKantoCursorCode);
    image[kanto + layout::kKantoFirstOperand] = kPallet;
    image[kanto + layout::kKantoLastOperand] = kPlateau;

    // Names: landmark 1 keeps the map image's; "VIOLET", a line break, "CITY"; then short ones.
    const Bytes names[] = {{},
                           {},
                           {0x95, 0x88, 0x8E, 0x8B, 0x84, 0x93, 0x1F, 0x82, 0x88, 0x93, 0x98, 0x50},
                           {0x8F, 0x80, 0x8B, 0x8B, 0x84, 0x93, 0x50},
                           {0x8F, 0x8B, 0x80, 0x93, 0x84, 0x80, 0x94, 0x50},
                           {0x92, 0x87, 0x88, 0x8F, 0x50}};
    std::size_t name = kNames.offset();
    for (int id = 0; id < static_cast<int>(kPlaces.size()); ++id) {
        const std::size_t entry =
            maps::kLandmarks.offset() + layout::kLandmarkSize * static_cast<std::size_t>(id);
        put(image, entry, {kPlaces[static_cast<std::size_t>(id)].x, kPlaces[static_cast<std::size_t>(id)].y});
        if (names[id].empty())
            continue;
        putWord(image, entry + 2, image::addressOf(name));
        std::ranges::copy(names[id], image.begin() + static_cast<std::ptrdiff_t>(name));
        name += names[id].size();
    }

    // "route", as the Japanese releases spell it: ばん　どうろ
    putWord(image, code(kRouteCodeAt, layout::kRouteTextCode) + layout::kRouteTextOperand, kRouteLoad);
    put(image, kRouteLoad, {0xD5, 0x11, kRouteText & 0xFF, kRouteText >> 8});
    put(image, kRouteText, {0x3A, 0xDE, 0x7F, 0x34, 0xB3, 0xDB, 0x50});

    // As in US Gold and Silver, no map's place is NEW BARK.
    putNoMapLandmark(image, kNoMapHeaders.address, kNewBark);

    if (!crystal) {
        putWord(image,
                code(kPalettesCodeAt.offset(), layout::kTownPalettesCode) + layout::kTownPalettesOperand,
                kPalettes.address);
        const std::size_t icon = code(kIconCodeAt, layout::kTownIconCode);
        putWord(image, icon + layout::kTownIconOperand, maps::kPersonGraphics.address);
        image[icon + layout::kTownIconBankOperand] = maps::kPersonGraphics.bank;
        return image;
    }
    const std::size_t palettes = code(kPalettesCodeAt.offset(), layout::kCrystalTownPalettesCode);
    putWord(image, palettes + layout::kCrystalBoyPalettesOperand, kPalettes.address);
    putWord(image, palettes + layout::kCrystalGirlPalettesOperand, kGirlPalettes.address);
    const std::size_t icon = code(kIconCodeAt, layout::kCrystalTownIconCode);
    putWord(image, icon + layout::kCrystalBoyIconOperand, maps::kPersonGraphics.address);
    image[icon + layout::kCrystalBoyIconBankOperand] = maps::kPersonGraphics.bank;
    putWord(image, icon + layout::kCrystalGirlIconOperand, kGirlIcon.address);
    image[icon + layout::kCrystalGirlIconBankOperand] = kGirlIcon.bank;
    const std::size_t font = code(kCrystalFontCodeAt, layout::kCrystalFontCode);
    putWord(image, font + layout::kFontOperand, maps::kFont.address);
    image[font + layout::kFontBankOperand] = maps::kFont.bank;
    return image;
}

// The map fuzz targets' image: the one with maps and people, and the Town Map.
inline Bytes fuzzedImage(bool crystal)
{
    return crystal ? withTownMap(maps::asCrystal(maps::peopleImage()), true)
                   : withTownMap(maps::peopleImage());
}

// That image with a fuzz input's changes (FuzzInput.h), Crystal's where the input's first byte has its top
// bit set.
inline image::ImageBytes fuzzedImage(std::span<const std::uint8_t> input)
{
    static const Bytes goldSilver = fuzzedImage(false);
    static const Bytes crystal = fuzzedImage(true);
    const Bytes &base = input[0] & 0x80 ? crystal : goldSilver;
    image::FileBytes bytes(base);
    fuzzing::applyChanges({bytes.data(), base.size()}, input.subspan(1));
    return image::ImageBytes(std::move(bytes));
}

} // namespace synthetic::town
