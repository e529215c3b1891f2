#pragma once

#include "ImageBytes.h"
#include "MapLayout.h"
#include "SyntheticStartData.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// A small stand-in for an image's maps: every table the reader looks for, found through its code, holding
// group 1 with two maps. Map 1/1 is 4 × 3 blocks in a town with a roof, named "NEW BARK", connected east to
// map 1/2 (2 × 2 blocks, no name). Plain C++, so that the fuzz seeds can use it too.
namespace synthetic::maps {

using Bytes = std::vector<std::uint8_t>;
namespace layout = ::maps::layout;

// Six banks: small enough for the fuzz target, and long enough for the start data at the fixed places.
inline constexpr std::size_t kImageSize = 6 * layout::kBankSize;

// Where the tables lie: bank, and address in the bank's window.
struct At {
    std::uint8_t bank;
    std::uint16_t address;
    std::size_t offset() const { return static_cast<std::size_t>(*image::fileOffset(bank, address)); }
};
inline constexpr At kPermissions{0x01, 0x4000};
inline constexpr At kRoofIndex{0x01, 0x4800};
inline constexpr At kRoofTiles{0x01, 0x4840};
inline constexpr At kRoofsCodeAt{0x01, 0x7000};
inline constexpr At kPaletteMap{0x02, 0x4200};
inline constexpr At kEnvironment{0x02, 0x4300};
inline constexpr At kColourRows{0x02, 0x4320};
inline constexpr At kBgPalettes{0x02, 0x4400};
inline constexpr At kRoofPalettes{0x02, 0x4500};
inline constexpr At kPaletteMapCodeAt{0x02, 0x7000};
inline constexpr At kEnvironmentCodeAt{0x02, 0x7100};
inline constexpr At kRoofPalettesCodeAt{0x02, 0x7200};
inline constexpr At kGroupPointers{0x03, 0x4000};
inline constexpr At kHeaders{0x03, 0x4100};
inline constexpr At kAttributes1{0x03, 0x4112}; // right after the headers: where the last group ends
inline constexpr At kAttributes2{0x03, 0x4200};
inline constexpr At kBlocks1{0x03, 0x4400};
inline constexpr At kBlocks2{0x03, 0x4500};
inline constexpr At kTilesets{0x04, 0x4000};
inline constexpr At kGraphics{0x04, 0x4100};
inline constexpr At kMetatiles{0x04, 0x4800};
inline constexpr At kCollision{0x04, 0x5000};
inline constexpr At kLandmarks{0x05, 0x6000};
inline constexpr At kLandmarkName{0x05, 0x6100};
inline constexpr At kLandmarksCodeAt{0x05, 0x7000};
inline constexpr At kFont{0x05, 0x7800}; // last, so that a cut image loses it first
// The codes that need no bank of their own lie in bank 0.
inline constexpr std::size_t kGroupPointersCodeAt = 0x1000, kHeaderBankCodeAt = 0x1100,
                             kTilesetsCodeAt = 0x1200, kPermissionsCodeAt = 0x1300, kFontCodeAt = 0x1400;

inline constexpr int kWidth1 = 4, kHeight1 = 3, kWidth2 = 2, kHeight2 = 2;
inline constexpr std::uint8_t kBorderBlock = 2;
inline constexpr std::uint8_t kRoofBlock = 4;

// Block b shows tile b everywhere, except the roof block, which shows the first roof tile.
inline constexpr std::uint8_t kPatternTile = 1;   // rows lo 0xF0, hi 0xCC: colours 3 3 1 1 2 2 0 0
inline constexpr std::uint8_t kColourOneTile = 2; // every pixel colour 1
inline constexpr std::uint8_t kColourTwoTile = 3; // every pixel colour 2

// The 16-bit colour c of BG palette entry e: distinct for every e and c.
inline std::uint16_t colourWord(int entry, int colour)
{
    const int red = (entry * 4 + colour) % 32;
    return static_cast<std::uint16_t>(red | (31 - red) << 5 | ((red * 3) % 32) << 10);
}
// The roof colours that towns put into palette 6 in daytime.
inline constexpr std::uint16_t kRoofColour1 = 0x1234, kRoofColour2 = 0x03E0;

inline void put(Bytes &image, std::size_t at, std::initializer_list<int> bytes)
{
    for (const int byte : bytes)
        image[at++] = static_cast<std::uint8_t>(byte);
}

inline void putWord(Bytes &image, std::size_t at, std::uint16_t word)
{
    put(image, at, {word & 0xFF, word >> 8});
}

using start::putPattern;

// 96 tiles: tile 0 blank, then the three drawn tiles, then blanks; written with literal, alternating and
// zero runs, the last one in the long form.
inline Bytes tileGraphics()
{
    Bytes stream = {0x6F, 0x0F};
    for (int row = 0; row < 8; ++row)
        stream.insert(stream.end(), {0xF0, 0xCC});
    stream.insert(stream.end(), {0x4F, 0xFF, 0x00, 0x4F, 0x00, 0xFF});
    const int rest = static_cast<int>(layout::kTilesetTiles * layout::kTileSize) - 4 * 16 - 1;
    stream.insert(stream.end(), {0xEC | rest >> 8, rest & 0xFF, 0xFF});
    return stream;
}

inline Bytes mapImage()
{
    using namespace layout;
    Bytes image(kImageSize, 0);
    put(image, rom::layout::kTagOffset, {'G', 'L', 'D'});
    put(image, rom::layout::kGameCodeOffset, {'T', 'S', 'T', 'E'}); // no known release; English names

    // The code that finds each table, with the tables' addresses and banks as its operands.
    const auto code = [&](std::size_t at, std::span<const int> pattern, std::size_t operand, At table) {
        putPattern(image, at, pattern);
        putWord(image, at + operand, table.address);
    };
    code(kGroupPointersCodeAt, kGroupPointersCode, kGroupPointersOperand, kGroupPointers);
    putPattern(image, kHeaderBankCodeAt, kMapHeaderBankCode);
    image[kHeaderBankCodeAt + kMapHeaderBankOperand] = kGroupPointers.bank;
    code(kTilesetsCodeAt, kTilesetsCode, kTilesetsOperand, kTilesets);
    image[kTilesetsCodeAt + kTilesetsBankOperand] = kTilesets.bank;
    code(kPermissionsCodeAt, kPermissionsCode, kPermissionsOperand, kPermissions);
    image[kPermissionsCodeAt + kPermissionsBankOperand] = kPermissions.bank;
    code(kFontCodeAt, kFontCode, kFontOperand, kFont);
    image[kFontCodeAt + kFontBankOperand] = kFont.bank;
    putPattern(image, kPaletteMapCodeAt.offset(), kPaletteMapCode);
    code(kEnvironmentCodeAt.offset(), kEnvironmentColoursCode, kEnvironmentTableOperand, kEnvironment);
    putWord(image, kEnvironmentCodeAt.offset() + kBgPalettesOperand, kBgPalettes.address);
    code(kRoofPalettesCodeAt.offset(), kRoofPalettesCode, kRoofPalettesOperand, kRoofPalettes);
    code(kRoofsCodeAt.offset(), kRoofsCode, kRoofIndexOperand, kRoofIndex);
    putWord(image, kRoofsCodeAt.offset() + kRoofTilesOperand, kRoofTiles.address);
    // The landmark code holds the table's address + 2, and the US name length.
    putPattern(image, kLandmarksCodeAt.offset(), kLandmarksCode);
    putWord(image, kLandmarksCodeAt.offset() + kLandmarksOperand,
            static_cast<std::uint16_t>(kLandmarks.address + 2));
    image[kLandmarksCodeAt.offset() + kLandmarkNameSizeOperand] = 0x12;

    // Group 1 holds two maps; the other groups none.
    for (int group = 0; group < kGroupCount; ++group)
        putWord(image, kGroupPointers.offset() + 2 * group,
                group == 0 ? kHeaders.address : kAttributes1.address);
    // attributes bank, tileset, environment, attributes, landmark, music, palette mode, fishing
    put(image, kHeaders.offset(),
        {kAttributes1.bank, 1, kTown, kAttributes1.address & 0xFF, kAttributes1.address >> 8, 1, 0, 0, 0});
    put(image, kHeaders.offset() + kHeaderSize,
        {kAttributes2.bank, 1, kTown, kAttributes2.address & 0xFF, kAttributes2.address >> 8, 0, 0, 0, 0});
    // border, height, width, blocks, scripts, events, connections; then map 1's connection east to map 2
    put(image, kAttributes1.offset(),
        {kBorderBlock, kHeight1, kWidth1, kBlocks1.bank, kBlocks1.address & 0xFF, kBlocks1.address >> 8, 0, 0,
         0, 0, 0, 0x01});
    put(image, kAttributes1.offset() + kAttributesSize,
        {1, 2, kBlocks2.address & 0xFF, kBlocks2.address >> 8, 0, 0, kHeight2, kWidth2, 0, 0, 0, 0});
    put(image, kAttributes2.offset(),
        {kBorderBlock, kHeight2, kWidth2, kBlocks2.bank, kBlocks2.address & 0xFF, kBlocks2.address >> 8, 0, 0,
         0, 0, 0, 0x00});
    put(image, kBlocks1.offset(), {1, 1, 1, kRoofBlock, 1, 1, 1, 1, 1, 1, 1, 1});
    put(image, kBlocks2.offset(), {3, 3, 3, 3});

    // Tileset 1: graphics, metatiles, collision, palette map.
    const std::size_t entry = kTilesets.offset() + kTilesetSize * 1;
    put(image, entry,
        {kGraphics.bank, kGraphics.address & 0xFF, kGraphics.address >> 8, kMetatiles.bank,
         kMetatiles.address & 0xFF, kMetatiles.address >> 8, kCollision.bank, kCollision.address & 0xFF,
         kCollision.address >> 8, 0, 0, 0, 0, kPaletteMap.address & 0xFF, kPaletteMap.address >> 8});
    const Bytes graphics = tileGraphics();
    std::ranges::copy(graphics, image.begin() + static_cast<std::ptrdiff_t>(kGraphics.offset()));
    for (int block = 1; block < 128; ++block) {
        const int tile = block == kRoofBlock ? kFirstRoofTile : block;
        for (std::size_t t = 0; t < kMetatileSize; ++t)
            image[kMetatiles.offset() + kMetatileSize * block + t] = static_cast<std::uint8_t>(tile);
    }
    // Block 1's steps: land, land, wall, water.
    put(image, kCollision.offset() + kCollisionSize * 1, {0x00, 0x00, 0x07, 0x29});
    for (int collision = 0; collision < 256; ++collision)
        image[kPermissions.offset() + collision] = collision == 0x00 ? 0x00 : collision == 0x29 ? 0x01 : 0x0F;
    // Tile 1 palette 1, tile 2 palette 2, tile 3 palette 3, the first roof tile palette 6.
    put(image, kPaletteMap.offset(), {0x10, 0x32, 0x00, 0x00, 0x00, 0x06});

    // Towns take the colour row at kColourRows; its day row picks BG palettes 0..7 in order.
    for (int environment = 0; environment < 8; ++environment)
        putWord(image, kEnvironment.offset() + 2 * environment, kColourRows.address);
    for (int row = 0; row < 4; ++row)
        for (int palette = 0; palette < 8; ++palette)
            image[kColourRows.offset() + 8 * row + palette] =
                static_cast<std::uint8_t>(row == kDayRow ? palette : 0x10 + palette);
    for (int palette = 0; palette < 0x18; ++palette)
        for (int colour = 0; colour < 4; ++colour)
            putWord(image, kBgPalettes.offset() + 8 * palette + 2 * colour, colourWord(palette, colour));
    putWord(image, kRoofPalettes.offset() + 8 * 1, kRoofColour1);
    putWord(image, kRoofPalettes.offset() + 8 * 1 + 2, kRoofColour2);

    // Group 1's roof: the first roof tile all colour 1.
    for (int group = 0; group < 27; ++group)
        image[kRoofIndex.offset() + group] = group == 1 ? 0 : kNoRoof;
    for (int row = 0; row < 8; ++row)
        put(image, kRoofTiles.offset() + 2 * row, {0xFF, 0x00});

    // Landmark 1: "NEW BARK".
    putWord(image, kLandmarks.offset() + kLandmarkSize * 1 + 2, kLandmarkName.address);
    put(image, kLandmarkName.offset(), {0x8D, 0x84, 0x96, 0x7F, 0x81, 0x80, 0x91, 0x8A, kNameEnd});
    return image;
}

// The same maps in a Japanese release: the game code's last letter says so, and landmark 1 is "ワカバタウン".
inline Bytes japaneseMapImage()
{
    Bytes image = mapImage();
    image[layout::kLanguageOffset] = 'J';
    put(image, kLandmarkName.offset(), {0xA9, 0x85, 0x19, 0x8F, 0x82, 0xAB, layout::kNameEnd});
    return image;
}

} // namespace synthetic::maps
