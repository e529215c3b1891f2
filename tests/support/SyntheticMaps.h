#pragma once

#include "ImageBytes.h"
#include "MapEvents.h"
#include "MapLayout.h"
#include "SyntheticStartData.h"

#include <algorithm>
#include <array>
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
inline constexpr At kEvents1{0x03, 0x4600};
inline constexpr At kEvents2{0x03, 0x4700};
inline constexpr At kScripts1{0x03, 0x4800};
inline constexpr At kScripts2{0x03, 0x4880};
inline constexpr At kMovementTypes{0x01, 0x5000};
inline constexpr At kStandardScripts{0x01, 0x5100};
inline constexpr At kTimeOfDayRows{0x01, 0x5200};
inline constexpr At kObjectPalettes{0x02, 0x4600};
inline constexpr At kObjectPalettesCodeAt{0x02, 0x7300};
inline constexpr At kIconNumbers{0x04, 0x6000};
inline constexpr At kIconPointers{0x04, 0x6100};
inline constexpr At kIconGraphics{0x04, 0x6200};
inline constexpr At kIconNumbersCodeAt{0x04, 0x7000};
inline constexpr At kIconPointersCodeAt{0x04, 0x7100};
inline constexpr At kSpriteHeaders{0x05, 0x4000};
inline constexpr At kPersonGraphics{0x05, 0x4100}; // 12 tiles: down, up, left
inline constexpr At kStillGraphics{0x05, 0x4200};  // 4 tiles
inline constexpr At kOutdoorLists{0x05, 0x4600};
inline constexpr At kOutdoorList1{0x05, 0x4640};
inline constexpr At kPokemonSprites{0x05, 0x4700};
inline constexpr At kSpriteHeadersCodeAt{0x05, 0x7100};
inline constexpr At kOutdoorSpritesCodeAt{0x05, 0x7200};
inline constexpr At kPokemonSpritesCodeAt{0x05, 0x7300};
// The codes that need no bank of their own lie in bank 0.
inline constexpr std::size_t kGroupPointersCodeAt = 0x1000, kHeaderBankCodeAt = 0x1100,
                             kTilesetsCodeAt = 0x1200, kPermissionsCodeAt = 0x1300, kFontCodeAt = 0x1400,
                             kMovementTypesCodeAt = 0x1500, kStandardScriptsCodeAt = 0x1600;

// Sprites: 1 the player (walking, palette 0), 2 standing (palette 2), 3 still (palette 3), 4 walking
// (palette 4, drawn like the still one). The towns' list holds 2, 3 and the Pokémon sprite 0x80 (icon 5).
inline constexpr std::uint8_t kWalker = 1, kStander = 2, kStill = 3, kUnlisted = 4, kPokemon = 0x80;
inline constexpr std::uint8_t kIcon = 5;
// A person's frames: down all colour 1, up all colour 2, left colour 3 in the 4 leftmost columns only.
// The still sprite is all colour 3; the icon's first frame all colour 2, its second all colour 1.
// Movement types 0..3 face down, up, left, right; the other bytes of their entries face otherwise.
inline constexpr std::uint8_t kFacesDown = 0, kFacesUp = 1, kFacesLeft = 2, kFacesRight = 3;

// Object palette p of colour row r, colour c: distinct for every r, p and c.
inline std::uint16_t objectColourWord(int row, int palette, int colour)
{
    const int red = row * 8 + palette;
    return static_cast<std::uint16_t>(red | (colour * 10) << 5 | (31 - red) << 10);
}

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
// A 16-bit colour as a screen shows it: each 5-bit value c as (c << 3) | (c >> 2).
inline std::array<std::uint8_t, 3> screenRgb(std::uint16_t colour)
{
    const auto eight = [](int five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    return {eight(colour & 0x1F), eight(colour >> 5 & 0x1F), eight(colour >> 10 & 0x1F)};
}

// The roof colours that towns put into palette 6 in daytime, and at night.
inline constexpr std::uint16_t kRoofColour1 = 0x1234, kRoofColour2 = 0x03E0;
inline constexpr std::uint16_t kRoofNightColour1 = 0x0C63, kRoofNightColour2 = 0x4210;

// Floor, warps, ledges and one-sided walls are land; 0x29 is water; every other collision a wall.
inline bool landCollision(int collision)
{
    return collision == 0x00 || (collision & 0xF0) == 0x70 || (collision & 0xE0) == 0xA0;
}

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
    const auto code = [&](std::size_t at, image::Pattern pattern, std::size_t operand, At table) {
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
    code(kSpriteHeadersCodeAt.offset(), kSpriteHeadersCode, kSpriteHeadersOperand, kSpriteHeaders);
    code(kOutdoorSpritesCodeAt.offset(), kOutdoorSpritesCode, kOutdoorSpritesOperand, kOutdoorLists);
    image[kOutdoorSpritesCodeAt.offset() + kOutdoorSpriteCountOperand] = 11;
    code(kObjectPalettesCodeAt.offset(), kObjectPalettesCode, kObjectPalettesOperand, kObjectPalettes);
    code(kMovementTypesCodeAt, kMovementTypesCode, kMovementTypesOperand,
         {kMovementTypes.bank, static_cast<std::uint16_t>(kMovementTypes.address + 1)});
    image[kMovementTypesCodeAt + kMovementTypesBankOperand] = kMovementTypes.bank;
    code(kStandardScriptsCodeAt, kStandardScriptsCode, kStandardScriptsOperand, kStandardScripts);
    image[kStandardScriptsCodeAt + kStandardScriptsBankOperand] = kStandardScripts.bank;
    code(kPokemonSpritesCodeAt.offset(), kPokemonSpritesCode, kPokemonSpritesOperand, kPokemonSprites);
    code(kIconNumbersCodeAt.offset(), kIconNumbersCode, kIconNumbersOperand, kIconNumbers);
    code(kIconPointersCodeAt.offset(), kIconPointersCode, kIconPointersOperand, kIconPointers);
    image[kIconPointersCodeAt.offset() + kIconPointersBankOperand] = kIconPointers.bank;
    putPattern(image, kTimeOfDayRows.offset(), layout::kTimeOfDayRows);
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
    // border, height, width, blocks, scripts and events, connections; then map 1's connection east to map 2
    put(image, kAttributes1.offset(),
        {kBorderBlock, kHeight1, kWidth1, kBlocks1.bank, kBlocks1.address & 0xFF, kBlocks1.address >> 8,
         kScripts1.bank, kScripts1.address & 0xFF, kScripts1.address >> 8, kEvents1.address & 0xFF,
         kEvents1.address >> 8, 0x01});
    put(image, kAttributes1.offset() + kAttributesSize,
        {1, 2, kBlocks2.address & 0xFF, kBlocks2.address >> 8, 0, 0, kHeight2, kWidth2, 0, 0, 0, 0});
    put(image, kAttributes2.offset(),
        {kBorderBlock, kHeight2, kWidth2, kBlocks2.bank, kBlocks2.address & 0xFF, kBlocks2.address >> 8,
         kScripts2.bank, kScripts2.address & 0xFF, kScripts2.address >> 8, kEvents2.address & 0xFF,
         kEvents2.address >> 8, 0x00});
    // Neither map has events nor scripts: the filler, then four counts of 0; no scenes, no callbacks.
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
        image[kPermissions.offset() + collision] = landCollision(collision) ? 0x00
                                                   : collision == 0x29      ? 0x01
                                                                            : 0x0F;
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
    putWord(image, kRoofPalettes.offset() + 8 * 1 + 4, kRoofNightColour1);
    putWord(image, kRoofPalettes.offset() + 8 * 1 + 6, kRoofNightColour2);

    // Group 1's roof: the first roof tile all colour 1.
    for (int group = 0; group < 27; ++group)
        image[kRoofIndex.offset() + group] = group == 1 ? 0 : kNoRoof;
    for (int row = 0; row < 8; ++row)
        put(image, kRoofTiles.offset() + 2 * row, {0xFF, 0x00});

    // Sprite headers: graphics, size, bank, type, palette.
    const auto sprite = [&](std::uint8_t id, At graphics, int size, int type, int palette) {
        put(image, kSpriteHeaders.offset() + kSpriteHeaderSize * (id - 1u),
            {graphics.address & 0xFF, graphics.address >> 8, size, graphics.bank, type, palette});
    };
    sprite(kWalker, kPersonGraphics, 0xC0, kWalkingSprite, 0);
    sprite(kStander, kPersonGraphics, 0xC0, kStandingSprite, 2);
    sprite(kStill, kStillGraphics, 0x40, kStillSprite, 3);
    sprite(kUnlisted, kStillGraphics, 0xC0, kWalkingSprite, 4);
    // Two bytes a row: the low bits, then the high bits.
    const auto tiles = [&](std::size_t at, int count, int low, int high) {
        for (int row = 0; row < 8 * count; ++row)
            put(image, at + 2 * row, {low, high});
    };
    tiles(kPersonGraphics.offset(), 4, 0xFF, 0x00);
    tiles(kPersonGraphics.offset() + 4 * kTileSize, 4, 0x00, 0xFF);
    for (std::size_t tile = 8; tile < 12; ++tile)
        tiles(kPersonGraphics.offset() + tile * kTileSize, 1, tile % 2 ? 0x00 : 0xF0, tile % 2 ? 0x00 : 0xF0);
    tiles(kStillGraphics.offset(), 4, 0xFF, 0xFF);
    image[kPokemonSprites.offset()] = 1; // species 1
    image[kIconNumbers.offset()] = kIcon;
    putWord(image, kIconPointers.offset() + 2 * kIcon, kIconGraphics.address);
    tiles(kIconGraphics.offset(), 4, 0x00, 0xFF);
    tiles(kIconGraphics.offset() + 4 * kTileSize, 4, 0xFF, 0x00);
    for (int group = 0; group < kGroupCount; ++group)
        putWord(image, kOutdoorLists.offset() + 2 * group, kOutdoorList1.address);
    put(image, kOutdoorList1.offset(), {kStander, kStill, kPokemon});
    // Every other byte of the table holds a facing that the type's own does not, so that a table read any
    // number of bytes off turns someone.
    for (int type = 0; type < 4; ++type)
        for (std::size_t at = 0; at < kMovementTypeSize; ++at)
            image[kMovementTypes.offset() + kMovementTypeSize * type + at] =
                static_cast<std::uint8_t>(at == 1 ? type : (type + 2) % 4);
    for (int row = 0; row < 4; ++row)
        for (int palette = 0; palette < 8; ++palette)
            for (int colour = 0; colour < 4; ++colour)
                putWord(image,
                        kObjectPalettes.offset() + kObjectPaletteRowSize * row + kPaletteSize * palette
                            + 2 * colour,
                        objectColourWord(row, palette, colour));

    // Landmark 1: "NEW BARK".
    putWord(image, kLandmarks.offset() + kLandmarkSize * 1 + 2, kLandmarkName.address);
    put(image, kLandmarkName.offset(), {0x8D, 0x84, 0x96, 0x7F, 0x81, 0x80, 0x91, 0x8A, kNameEnd});
    return image;
}

// Map 1/1's people, at their steps; start tests at kPeopleStart.
inline constexpr int kStartX = 2, kStartY = 3;
struct Person {
    std::uint8_t sprite;
    int x, y;
    std::uint8_t movement;
    int hour1, hour2;
    int colour; // high nibble: palette + 8, or 0 for the sprite's own
    int kind;
    std::uint16_t flag;
};
enum PersonIndex {
    kLooksLeft,
    kStoryHides,
    kItemBall,
    kNightOnly,
    kMorningOnly,
    kNever,
    kPokemonIcon,
    kVariable,
    kNotLoaded,
    kSixRight,
    kFiveDown
};
inline constexpr std::uint16_t kListedFlag = 0x0010; // set by the new game's list
inline const Person kPeople[] = {
    {kStander, 2, 2, kFacesLeft, 0xFF, 0xFF, 0x00, 0, 0xFFFF},
    {kWalker, 5, 3, kFacesRight, 0xFF, 0xFF, 0x90, 0, kListedFlag},
    {kStill, 4, 4, kFacesUp, 0xFF, 0xFF, 0x00, ::maps::kItemBall, 0xFFFF},
    {kStander, 6, 1, kFacesDown, 0xFF, 4, 0x00, 0, 0xFFFF},
    {kStander, 3, 5, kFacesDown, 0xFF, 1, 0x00, 0, 0xFFFF},
    {kWalker, 7, 5, kFacesDown, 0xFF, 0xFF, 0x00, 0, 0xFF10},
    {kPokemon, 0, 0, kFacesLeft, 0xFF, 0xFF, 0x00, 0, 0xFFFF},
    {0xF0, 4, 0, kFacesDown, 0xFF, 0xFF, 0x00, 0, 0xFFFF},
    {kUnlisted, 7, 0, kFacesDown, 10, 10, 0x00, 0, 0xFFFF},
    {kStander, kStartX + 6, kStartY, kFacesDown, 0xFF, 0xFF, 0x00, 0, 0xFFFF},
    {kStander, kStartX, kStartY + 5, kFacesDown, 0xFF, 0xFF, 0x00, 0, 0xFFFF},
};
// Block 5's steps: a door, a staircase, a warp carpet (down) and a cave entrance; the map's block at column
// 0, row 2 is one, so they lie at X 0-1, Y 4-5.
inline constexpr std::uint8_t kEntranceBlock = 5;
inline constexpr int kDoorX = 0, kDoorY = 4, kStairX = 1, kStairY = 4, kCarpetX = 0, kCarpetY = 5;
// The player's room: map 24/7, 2 × 2 blocks, whose callback runs the new game's list.
inline constexpr At kPlayersRoomHeaders{0x03, 0x4112};
inline constexpr At kPlayersRoomAttributes{0x03, 0x4151}; // where the last group ends
inline constexpr At kMovedAttributes1{0x03, 0x4300};
inline constexpr At kRoomScripts{0x03, 0x4A00};
inline constexpr At kRoomCallback{0x03, 0x4A10};
inline constexpr At kRoomEvents{0x03, 0x4B00};
inline constexpr At kFlagList{0x01, 0x5300};
inline constexpr int kFlagListIndex = 0x18;

// The maps with people, warps, signs, a coordinate event and a hidden item; map 1/1's scripts move objects
// as it loads; and the player's room with the new game's list.
inline Bytes peopleImage()
{
    using namespace layout;
    Bytes image = mapImage();
    image[kBlocks1.offset() + 2 * kWidth1] = kEntranceBlock;
    put(image, kCollision.offset() + kCollisionSize * kEntranceBlock, {0x71, 0x7A, 0x70, 0x7B});

    std::size_t at = kEvents1.offset() + kEventsFiller;
    // Warps: Y, X, warp, group, map; coordinate event: scene, Y, X, 0, script, 0 0; signs: Y, X, kind,
    // script.
    put(image, at, {3, kDoorY, kDoorX, 1, 1, 2, kStairY, kStairX, 1, 1, 2, kCarpetY, kCarpetX, 1, 1, 2});
    at += 16;
    put(image, at, {1, 0, 3, 3, 0, 0, 0, 0, 0});
    at += 9;
    put(image, at, {2, 0, 5, 0, 0, 0, 4, 6, ::maps::kHiddenItem, 0, 0});
    at += 11;
    image[at++] = static_cast<std::uint8_t>(std::size(kPeople));
    for (const Person &person : kPeople) {
        put(image, at,
            {person.sprite, person.y + kObjectOffset, person.x + kObjectOffset, person.movement, 0,
             person.hour1, person.hour2, person.colour | person.kind, 0, 0, 0, person.flag & 0xFF,
             person.flag >> 8});
        at += kObjectSize;
    }
    put(image, kEvents2.offset() + kEventsFiller, {1, 0, 0, 1, 1, 1});
    put(image, kScripts1.offset(), {0, 1, kObjectsCallback, 0, 0});

    // Map 1's attributes move out of the way of group 24's headers.
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(kAttributes1.offset()), 2 * kAttributesSize,
                image.begin() + static_cast<std::ptrdiff_t>(kMovedAttributes1.offset()));
    putWord(image, kHeaders.offset() + 3, kMovedAttributes1.address);
    for (int group = 2; group <= kGroupCount; ++group)
        putWord(image, kGroupPointers.offset() + 2 * (group - 1),
                group <= kPlayersRoomGroup ? kPlayersRoomHeaders.address : kPlayersRoomAttributes.address);
    for (int number = 0; number < kPlayersRoomNumber; ++number)
        put(image, kPlayersRoomHeaders.offset() + kHeaderSize * number,
            {kPlayersRoomAttributes.bank, 1, 4, kPlayersRoomAttributes.address & 0xFF,
             kPlayersRoomAttributes.address >> 8, 0, 0, 1, 0});
    put(image, kPlayersRoomAttributes.offset(),
        {kBorderBlock, kHeight2, kWidth2, kBlocks2.bank, kBlocks2.address & 0xFF, kBlocks2.address >> 8,
         kRoomScripts.bank, kRoomScripts.address & 0xFF, kRoomScripts.address >> 8,
         kRoomEvents.address & 0xFF, kRoomEvents.address >> 8, 0});
    put(image, kRoomScripts.offset(),
        {0, 1, kNewMapCallback, kRoomCallback.address & 0xFF, kRoomCallback.address >> 8});
    put(image, kRoomCallback.offset(), {0x31, 0x36, 0x00, 0x09, 0x00, 0x00, 0x0C, kFlagListIndex, 0x00});
    put(image, kStandardScripts.offset() + kStandardScriptSize * kFlagListIndex,
        {kFlagList.bank, kFlagList.address & 0xFF, kFlagList.address >> 8});
    put(image, kFlagList.offset(),
        {kSetEventFlag, kListedFlag & 0xFF, kListedFlag >> 8, kSetEngineFlag, 0x01, 0x00, kVariableSprite, 0,
         kStill, kScriptEnd});
    // In the room: one person the list hides, and the variable sprite the list makes a still one.
    put(image, kRoomEvents.offset() + kEventsFiller,
        {0,
         0,
         0,
         2,
         kStander,
         1 + kObjectOffset,
         1 + kObjectOffset,
         0,
         0,
         0xFF,
         0xFF,
         0,
         0,
         0,
         0,
         kListedFlag & 0xFF,
         kListedFlag >> 8,
         0xF0,
         1 + kObjectOffset,
         2 + kObjectOffset,
         0,
         0,
         0xFF,
         0xFF,
         0,
         0,
         0,
         0,
         0xFF,
         0xFF});
    return image;
}

// Where map 1/1's object of this index lies in the image with people: past its warps, its coordinate event
// and its signs.
inline std::size_t objectRecord(std::size_t index)
{
    return kEvents1.offset() + layout::kEventsFiller + 16 + 9 + 11 + 1 + layout::kObjectSize * index;
}

// Map 1/1's scripts in the bank of its events: scene 0 running scene and a tiles callback running tiles, each
// left out when empty; either script at most 0x30 bytes.
inline void putMapScripts(Bytes &image, const Bytes &scene, const Bytes &tiles)
{
    const auto sceneAt = static_cast<std::uint16_t>(kScripts1.address + 0x20);
    const auto tilesAt = static_cast<std::uint16_t>(kScripts1.address + 0x50);
    Bytes lists{static_cast<std::uint8_t>(!scene.empty())};
    if (!scene.empty())
        lists.insert(lists.end(), {std::uint8_t(sceneAt & 0xFF), std::uint8_t(sceneAt >> 8), 0, 0});
    lists.push_back(static_cast<std::uint8_t>(!tiles.empty()));
    if (!tiles.empty())
        lists.insert(lists.end(),
                     {layout::kTilesCallback, std::uint8_t(tilesAt & 0xFF), std::uint8_t(tilesAt >> 8)});
    std::ranges::copy(lists, image.begin() + static_cast<std::ptrdiff_t>(kScripts1.offset()));
    std::ranges::copy(scene, image.begin() + static_cast<std::ptrdiff_t>(kScripts1.offset() + 0x20));
    std::ranges::copy(tiles, image.begin() + static_cast<std::ptrdiff_t>(kScripts1.offset() + 0x50));
}

// The same maps in a Japanese release: the game code's last letter says so, and landmark 1 is "ワカバタウン".
inline Bytes japaneseMapImage()
{
    Bytes image = mapImage();
    image[layout::kLanguageOffset] = 'J';
    put(image, kLandmarkName.offset(), {0xA9, 0x85, 0x19, 0x8F, 0x82, 0xAB, layout::kNameEnd});
    return image;
}

// Group 3 holding as many maps as Crystal's dungeons, past Gold's and Silver's 82, each a copy of map 1/1;
// every group's headers move to where there is room for them, groups 1 and 3 in order.
inline constexpr At kManyHeaders{0x03, 0x7000};
inline constexpr int kCrystalDungeonMaps = 91;

inline Bytes withCrystalDungeons(Bytes image)
{
    using namespace layout;
    const std::size_t header = kHeaders.offset(), moved = kManyHeaders.offset();
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(header), 2 * kHeaderSize,
                image.begin() + static_cast<std::ptrdiff_t>(moved));
    const auto groupStart = static_cast<std::uint16_t>(kManyHeaders.address + 2 * kHeaderSize);
    for (int map = 0; map < kCrystalDungeonMaps; ++map)
        std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(header), kHeaderSize,
                    image.begin() + static_cast<std::ptrdiff_t>(moved + (2 + map) * kHeaderSize));
    const auto after = static_cast<std::uint16_t>(groupStart + kCrystalDungeonMaps * kHeaderSize);
    for (int group = 1; group <= kGroupCount; ++group)
        putWord(image, kGroupPointers.offset() + 2 * (group - 1),
                group == 1   ? kManyHeaders.address
                : group <= 3 ? groupStart
                             : after);
    return image;
}

// The maps of a synthetic image as Crystal keeps them: its forms of six codes, tileset 1 with tiles in the
// second video bank (block kSecondBankBlock, map 1/1's last, shows tile 0x81 of the second bank, all colour 3
// in palette 5) and colours of its own (kSpecialColours in palettes 0-7, then kSpecialThree in palette 3)
// except in environment kPlainEnvironment, and roofs on tilesets 1, 2 and 4.
inline constexpr std::uint8_t kSecondBankBlock = 6, kSecondBankTile = 0x81;
inline constexpr int kPlainEnvironment = 3;
inline constexpr At kSpecialCodeAt{0x02, 0x7400}, kSpecialLoader{0x02, 0x7480}, kSpecialColours{0x02, 0x7500},
    kSpecialThree{0x02, 0x7540};
inline constexpr std::size_t kRoofTilesetsCodeAt = 0x1700;

inline std::uint16_t specialColourWord(int palette, int colour)
{
    return static_cast<std::uint16_t>(0x4000 | palette << 5 | colour << 2 | 3);
}

inline Bytes asCrystal(Bytes image)
{
    using namespace layout;
    const auto code = [&](At at, image::Pattern pattern, std::size_t operand, At table) {
        std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(at.offset()), 0x40, 0);
        putPattern(image, at.offset(), pattern);
        if (operand != 0)
            putWord(image, at.offset() + operand, table.address);
    };
    code(kPaletteMapCodeAt, kCrystalPaletteMapCode, 0, {});
    code(kEnvironmentCodeAt, kCrystalEnvironmentColoursCode, kEnvironmentTableOperand, kEnvironment);
    putWord(image, kEnvironmentCodeAt.offset() + kCrystalBgPalettesOperand, kBgPalettes.address);
    code(kSpriteHeadersCodeAt, kCrystalSpriteHeadersCode, kCrystalSpriteHeadersOperand, kSpriteHeaders);
    code(kObjectPalettesCodeAt, kCrystalObjectPalettesCode, kObjectPalettesOperand, kObjectPalettes);
    code(kPokemonSpritesCodeAt, kCrystalPokemonSpritesCode, kCrystalPokemonSpritesOperand, kPokemonSprites);
    std::fill_n(image.begin() + static_cast<std::ptrdiff_t>(kFontCodeAt), 0x10, 0);
    putPattern(image, kRoofTilesetsCodeAt, kCrystalRoofTilesetsCode);
    put(image, kRoofTilesetsCodeAt + 1, {1});
    put(image, kRoofTilesetsCodeAt + 5, {2});
    put(image, kRoofTilesetsCodeAt + 9, {4});

    // Tileset 1 and five unused ones branch to one call of the loader, tileset 1 first leaving out an
    // environment.
    putPattern(image, kSpecialCodeAt.offset(), kCrystalSpecialPalettesCode);
    const std::size_t firstBranch = 29, tilesetOneBranch = 34;
    for (std::size_t i = 0; i < kSpecialPaletteTilesets; ++i) {
        const std::size_t id = kFirstSpecialTilesetOperand + kSpecialBranchSize * i;
        const std::size_t target = i == 0 ? tilesetOneBranch : firstBranch;
        put(image, kSpecialCodeAt.offset() + id,
            {i == 0 ? 1 : 0x30 + static_cast<int>(i), 0x28, static_cast<int>(target - (id + 3))});
    }
    putWord(image, kSpecialCodeAt.offset() + firstBranch + 1, kSpecialLoader.address);
    put(image, kSpecialCodeAt.offset() + tilesetOneBranch,
        {0xFA, 0x00, 0xD0, 0xE6, 0x07, 0xFE, kPlainEnvironment, 0x28, 0x00, kCall,
         kSpecialLoader.address & 0xFF, kSpecialLoader.address >> 8, 0x37, kReturn});
    put(image, kSpecialLoader.offset(),
        {0x3E,
         0x05,
         0x11,
         0x00,
         0xD0,
         0x21,
         kSpecialColours.address & 0xFF,
         kSpecialColours.address >> 8,
         0x01,
         0x40,
         0x00,
         kCall,
         0x00,
         0x00,
         0x3E,
         0x05,
         0x11,
         0x18,
         0xD0,
         0x21,
         kSpecialThree.address & 0xFF,
         kSpecialThree.address >> 8,
         0x01,
         0x08,
         0x00,
         kCall,
         0x00,
         0x00,
         kReturn});
    for (int palette = 0; palette < 8; ++palette)
        for (int colour = 0; colour < 4; ++colour)
            putWord(image, kSpecialColours.offset() + 8 * palette + 2 * colour,
                    specialColourWord(palette, colour));
    for (int colour = 0; colour < 4; ++colour)
        putWord(image, kSpecialThree.offset() + 2 * colour, specialColourWord(9, colour));

    // The tiles again, and 0x61 all colour 3: byte-filled, after zeros.
    Bytes graphics = tileGraphics();
    graphics.resize(graphics.size() - 3);
    // A run holds at most 1024 bytes.
    const int zeros = static_cast<int>((0x61 - 4) * kTileSize) - 1024 - 1;
    graphics.insert(graphics.end(), {0xEF, 0xFF, 0xEC | zeros >> 8, zeros & 0xFF, 0x20 | 0x0F, 0xFF, 0xFF});
    std::ranges::copy(graphics, image.begin() + static_cast<std::ptrdiff_t>(kGraphics.offset()));
    std::fill_n(image.begin()
                    + static_cast<std::ptrdiff_t>(kMetatiles.offset() + kMetatileSize * kSecondBankBlock),
                kMetatileSize, kSecondBankTile);
    image[kPaletteMap.offset() + kSecondBankTile / 2] = (kSecondBankBit | 5) << 4;
    image[kBlocks1.offset() + kWidth1 * kHeight1 - 1] = kSecondBankBlock;
    return image;
}

} // namespace synthetic::maps
