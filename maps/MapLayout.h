#pragma once

#include "ImageBytes.h"
#include "Patterns.h"

#include <array>
#include <cstdint>

// Where an image keeps its maps, found through the code that reads each table, so that images whose tables
// moved are read as well. Numbers as the game stores them; sizes in bytes.
namespace maps::layout {

using image::kAny;

// ld b, group; ld c, map; ... ld hl, MapGroupPointers; add hl, bc ×2; ...
inline constexpr auto kGroupPointersCode =
    std::to_array<int>({0xC5, 0x05, 0x48, 0x06, 0x00, 0x21, kAny, kAny, 0x09, 0x09,
                        0x2A, 0x66, 0x6F, 0xC1, 0x0D, 0x06, 0x00, 0x3E, 0x09, 0xCD});
inline constexpr std::size_t kGroupPointersOperand = 6;
// Switches to the bank of the group pointers and map headers before reading them.
inline constexpr auto kMapHeaderBankCode =
    std::to_array<int>({0xF5, 0x3E, kAny, 0xD7, 0xCD, kAny, kAny, 0x19, 0x4E, 0x23, 0x46, 0xF1, 0xD7, 0xC9});
inline constexpr std::size_t kMapHeaderBankOperand = 2;
// Copies a tileset entry of 15 bytes out of the tileset table.
inline constexpr auto kTilesetsCode =
    std::to_array<int>({0xE5, 0xC5, 0x21, kAny, kAny, 0x01, 0x0F, 0x00, 0xFA, kAny, kAny, 0xCD, kAny, kAny,
                        0x11, kAny, kAny, 0x01, 0x0F, 0x00, 0x3E, kAny, 0xCD, kAny, kAny, 0xC1, 0xE1, 0xC9});
inline constexpr std::size_t kTilesetsOperand = 3;
inline constexpr std::size_t kTilesetsBankOperand = 21;
// Applies a palette map; the maps lie in this code's bank.
inline constexpr auto kPaletteMapCode = std::to_array<int>(
    {0x21, kAny, kAny, 0x11, kAny, kAny, 0x06, 0x12, 0x0E, 0x14, 0x2A, 0xE5, 0xCB, 0x3F, 0x38, 0x14, 0x21});
// Picks the environment's colour row, then copies eight BG palettes.
inline constexpr auto kEnvironmentColoursCode = std::to_array<int>(
    {0xE6, 0x07, 0x5F, 0x16, 0x00, 0x21, kAny, kAny, 0x19, 0x19, 0x2A, 0x66, 0x6F, 0xFA, kAny,
     kAny, 0xE6, 0x03, 0x87, 0x87, 0x87, 0x5F, 0x16, 0x00, 0x19, 0x5D, 0x54, 0x21, kAny, kAny,
     0x06, 0x08, 0x1A, 0xD5, 0xE5, 0x6F, 0x26, 0x00, 0x29, 0x29, 0x29, 0x11, kAny, kAny, 0x19});
inline constexpr std::size_t kEnvironmentTableOperand = 6;
inline constexpr std::size_t kBgPalettesOperand = 42;
// Only towns and routes: their roof colours, 8 bytes per group.
inline constexpr auto kRoofPalettesCode =
    std::to_array<int>({0xFE, 0x01, 0x28, 0x03, 0xFE, 0x02, 0xC0, 0xFA, kAny, kAny,
                        0x6F, 0x26, 0x00, 0x29, 0x29, 0x29, 0x11, kAny, kAny, 0x19});
inline constexpr std::size_t kRoofPalettesOperand = 17;
// Looks up the group's roof and copies its 144 bytes of tiles.
inline constexpr auto kRoofsCode =
    std::to_array<int>({0x5F, 0x16, 0x00, 0x21, kAny, kAny, 0x19, 0x7E, 0xFE, 0xFF, 0xC8, 0x21, kAny, kAny,
                        0x01, 0x90, 0x00, 0xCD, kAny, kAny, 0x11, 0xA0, 0x90, 0x01, 0x90, 0x00, 0xCD});
inline constexpr std::size_t kRoofIndexOperand = 4;
inline constexpr std::size_t kRoofTilesOperand = 12;
// Copies a landmark's name into a buffer of the release's name length.
inline constexpr auto kLandmarksCode =
    std::to_array<int>({0x6B, 0x26, 0x00, 0x29, 0x29, 0x11, kAny, kAny, 0x19, 0x2A, 0x66, 0x6F,
                        0x11, kAny, kAny, 0x0E, kAny, 0x2A, 0x12, 0x13, 0x0D, 0x20, 0xFA});
inline constexpr std::size_t kLandmarksOperand = 6; // holds the table's address + 2
inline constexpr std::size_t kLandmarkNameSizeOperand = 16;
// Looks up a collision byte's permission.
inline constexpr auto kPermissionsCode =
    std::to_array<int>({0xD5, 0xE5, 0x21, kAny, kAny, 0x5F, 0x16, 0x00, 0x19, 0xF0, kAny,
                        0xF5, 0x3E, kAny, 0xD7, 0x5E, 0xF1, 0xD7, 0x7B, 0xE6, 0x0F});
inline constexpr std::size_t kPermissionsOperand = 3;
inline constexpr std::size_t kPermissionsBankOperand = 13;
// Loads the font's 128 tiles to tile 0x80.
inline constexpr auto kFontCode =
    std::to_array<int>({0x11, kAny, kAny, 0x21, 0x00, 0x88, 0x01, 0x80, kAny, 0xC3});
inline constexpr std::size_t kFontOperand = 1;
inline constexpr std::size_t kFontBankOperand = 8;

// Loads a sprite's header: 6 bytes per sprite, sprite 1 first; the headers lie in this code's bank.
inline constexpr auto kSpriteHeadersCode =
    std::to_array<int>({0xE5, 0x21, kAny, kAny, 0x3D, 0x4F, 0x06, 0x00, 0x3E, 0x06, 0xCD, kAny,
                        kAny, 0x2A, 0x5F, 0x2A, 0x57, 0x2A, 0xCB, 0x37, 0x4F, 0x46, 0xE1, 0xC9});
inline constexpr std::size_t kSpriteHeadersOperand = 2;
// Picks a town's or route's sprite list by its group; the lists lie in this code's bank.
inline constexpr auto kOutdoorSpritesCode =
    std::to_array<int>({0xFA, kAny, kAny, 0x3D, 0x4F, 0x06, 0x00, 0x21, kAny, kAny,
                        0x09, 0x09, 0x2A, 0x66, 0x6F, 0x0E, kAny, 0xC5, 0x2A, 0xCD});
inline constexpr std::size_t kOutdoorSpritesOperand = 8;
inline constexpr std::size_t kOutdoorSpriteCountOperand = 16;
// Copies the objects' palettes of the hour's row; they lie in this code's bank.
inline constexpr auto kObjectPalettesCode =
    std::to_array<int>({0xE6, 0x03, 0x01, 0x40, 0x00, 0x21, kAny, kAny, 0xCD, kAny, kAny, 0x11, kAny, kAny,
                        0x01, 0x40, 0x00, 0xCD});
inline constexpr std::size_t kObjectPalettesOperand = 6;
// Looks up a movement type's facing, its second byte; the code holds the table's address + 1.
inline constexpr auto kMovementTypesCode = std::to_array<int>(
    {0x6F, 0xF0, kAny, 0xF5, 0x3E, kAny, 0xD7, 0x7D, 0xC5, 0xCD, kAny, kAny, 0xC1, 0xF1, 0xD7, 0xC9, 0x21,
     0x03, 0x00, 0x19, 0x77, 0xD5, 0x5F, 0x16, 0x00, 0x21, kAny, kAny, 0x19, 0x19, 0x19, 0x19, 0x19, 0x19});
inline constexpr std::size_t kMovementTypesOperand = 26;
inline constexpr std::size_t kMovementTypesBankOperand = 5;
// Calls a standard script by its index: 3 bytes each, bank and address.
inline constexpr auto kStandardScriptsCode =
    std::to_array<int>({0xCD, kAny, kAny, 0x5F, 0xCD, kAny, kAny, 0x57, 0x21, kAny, kAny, 0x19,
                        0x19, 0x19, 0x3E, kAny, 0xCD, kAny, kAny, 0x47, 0x23, 0x3E, kAny, 0xCD});
inline constexpr std::size_t kStandardScriptsOperand = 9;
inline constexpr std::size_t kStandardScriptsBankOperand = 15;
// Turns a Pokémon sprite id into its species; the table lies in this code's bank.
inline constexpr auto kPokemonSpritesCode = std::to_array<int>(
    {0xFE, 0x80, 0x38, kAny, 0xFE, 0xE0, 0x28, kAny, 0xFE, 0xE1, 0x28, kAny, 0xFE, 0xF0, 0x30,
     kAny, 0x18, kAny, 0xA7, 0xC9, 0xE5, 0xD6, 0x80, 0x5F, 0x16, 0x00, 0x21, kAny, kAny});
inline constexpr std::size_t kPokemonSpritesOperand = 27;
// Looks up a species' menu icon; the table lies in this code's bank.
inline constexpr auto kIconNumbersCode =
    std::to_array<int>({0xFE, 0xFD, 0x28, 0x0A, 0x3D, 0x21, kAny, kAny, 0x5F, 0x16, 0x00, 0x19, 0x7E, 0xC9});
inline constexpr std::size_t kIconNumbersOperand = 6;
// Looks up a menu icon's graphics: 2 bytes per icon, in the bank the code loads.
inline constexpr auto kIconPointersCode =
    std::to_array<int>({0x7B, 0xCD, kAny, kAny, 0x6F, 0x26, 0x00, 0x29, 0x11, kAny,
                        kAny, 0x19, 0x2A, 0x5F, 0x56, 0x06, kAny, 0x0E, 0x08, 0xC9});
inline constexpr std::size_t kIconPointersOperand = 9;
inline constexpr std::size_t kIconPointersBankOperand = 16;
// Crystal's forms of the code above that it changed, and code only it has.
inline constexpr auto kCrystalPaletteMapCode =
    std::to_array<int>({0x21, kAny, kAny, 0x11, kAny, kAny, 0x06, 0x12, 0xC5, 0x0E, 0x14, 0x7E, 0xE5, 0xCB,
                        0x3F, 0x38, kAny, 0x21});
// Switches the memory bank around the copy of the palettes.
inline constexpr auto kCrystalEnvironmentColoursCode =
    std::to_array<int>({0xE6, 0x07, 0x5F, 0x16, 0x00, 0x21, kAny, kAny, 0x19, 0x19, 0x2A, 0x66, 0x6F,
                        0xFA, kAny, kAny, 0xE6, 0x03, 0x87, 0x87, 0x87, 0x5F, 0x16, 0x00, 0x19, 0x5D,
                        0x54, 0xF0, 0x70, 0xF5, 0x3E, kAny, 0xE0, 0x70, 0x21, kAny, kAny, 0x06, 0x08,
                        0x1A, 0xD5, 0xE5, 0x6F, 0x26, 0x00, 0x29, 0x29, 0x29, 0x11, kAny, kAny, 0x19});
inline constexpr std::size_t kCrystalBgPalettesOperand = 49;
inline constexpr auto kCrystalSpriteHeadersCode =
    std::to_array<int>({0x21, kAny, kAny, 0x3D, 0x4F, 0x06, 0x00, 0x3E, 0x06, 0xCD, kAny, kAny, 0x2A,
                        0x5F, 0x2A, 0x57, 0x2A, 0xCB, 0x37, 0x4F, 0x46, 0x2A, 0x6E, 0x67, 0xC9});
inline constexpr std::size_t kCrystalSpriteHeadersOperand = 1;
inline constexpr auto kCrystalObjectPalettesCode =
    std::to_array<int>({0xE6, 0x03, 0x01, 0x40, 0x00, 0x21, kAny, kAny, 0xCD, kAny,
                        kAny, 0x11, kAny, kAny, 0x01, 0x40, 0x00, 0x3E, kAny, 0xCD});
inline constexpr auto kCrystalPokemonSpritesCode =
    std::to_array<int>({0xFE, 0x80, 0x38, kAny, 0xFE, 0xE0, 0x28, kAny, 0xFE, 0xE1, 0x28, kAny, 0xFE, 0xF0,
                        0x30, kAny, 0x18, kAny, 0xA7, 0xC9, 0xD6, 0x80, 0x5F, 0x16, 0x00, 0x21, kAny, kAny});
inline constexpr std::size_t kCrystalPokemonSpritesOperand = 26;
// Compares the tileset with the three whose roofs follow the map group.
inline constexpr auto kCrystalRoofTilesetsCode = std::to_array<int>(
    {0xFE, kAny, 0x28, 0x0A, 0xFE, kAny, 0x28, 0x06, 0xFE, kAny, 0x28, 0x02, 0x18, 0x06, 0x3E, kAny});
inline constexpr auto kRoofTilesetOperands = std::to_array<std::size_t>({1, 5, 9});
// Compares the tileset with each that has colours of its own, jumping to its branch (cp id; jr z); the first
// branch follows.
inline constexpr auto kCrystalSpecialPalettesCode = std::to_array<int>(
    {0xFA, kAny, kAny, 0xFE, kAny, 0x28, kAny, 0xFE, kAny, 0x28, kAny, 0xFE, kAny, 0x28, kAny, 0xFE, kAny,
     0x28, kAny, 0xFE, kAny, 0x28, kAny, 0xFE, kAny, 0x28, kAny, 0x18, kAny, 0xCD, kAny, kAny, 0x37, 0xC9});
inline constexpr std::size_t kSpecialPaletteTilesets = 6;
inline constexpr std::size_t kFirstSpecialTilesetOperand = 4, kSpecialBranchSize = 4;
// A branch may first leave out one environment: ld a, [environment]; and 7; cp e; jr z.
inline constexpr auto kSkippedEnvironmentCode =
    std::to_array<int>({0xFA, kAny, kAny, 0xE6, 0x07, 0xFE, kAny, 0x28, kAny});
inline constexpr std::size_t kSkippedEnvironmentOperand = 6;
// Then calls its loader, made of copies to the palettes ended by ret: ld a, the palettes' memory bank;
// ld de, to; ld hl, from; ld bc, size; call.
inline constexpr std::uint8_t kCall = 0xCD, kReturn = 0xC9;
inline constexpr auto kPaletteCopyCode =
    std::to_array<int>({0x3E, 0x05, 0x11, kAny, kAny, 0x21, kAny, kAny, 0x01, kAny, kAny, 0xCD, kAny, kAny});
inline constexpr std::size_t kCopyToOperand = 3, kCopyFromOperand = 6, kCopySizeOperand = 9;
inline constexpr std::uint16_t kBgPalettesInMemory = 0xD000;
inline constexpr std::size_t kMostPaletteCopies = 8;

// The colour row of each palette mode, 2 bits per time of day: the table itself is the pattern.
inline constexpr auto kTimeOfDayRows = std::to_array<int>({0xE4, 0x55, 0xAA, 0x00, 0xFF, 0xE4, 0xE4, 0xE4});

using image::kBankSize;
using image::kBankWindow;

inline constexpr int kGroupCount = 26;
inline constexpr std::size_t kHeaderSize = 9;
inline constexpr std::size_t kAttributesSize = 12;
inline constexpr std::size_t kConnectionSize = 12;
inline constexpr std::size_t kTilesetSize = 15;
inline constexpr std::size_t kMetatileSize = 16;   // 4 × 4 tile ids
inline constexpr std::size_t kCollisionSize = 4;   // one byte per step of a block
inline constexpr std::size_t kTileSize = 16;       // 8 × 8 pixels, 2 bits each
inline constexpr std::size_t kFontTileSize = 8;    // 1 bit per pixel
inline constexpr std::size_t kRoofTilesSize = 144; // 9 tiles
inline constexpr std::size_t kLandmarkSize = 4;
inline constexpr std::size_t kPaletteSize = 8; // 4 colours of 2 bytes
inline constexpr std::size_t kPaletteCount = 8;

// Tiles in a video bank; the rest of its ids are text and the font.
inline constexpr std::size_t kTilesetTiles = 0x60;
// A tile's palette nibble picks the second video bank, where the id's low 7 bits name the tile.
inline constexpr std::uint8_t kSecondBankBit = 0x08;
inline constexpr std::uint8_t kFirstRoofTile = 0x0A;
inline constexpr std::uint8_t kFirstFontTile = 0x80;
inline constexpr int kMargin = 3; // blocks the game keeps around a map
inline constexpr int kMostMapsInGroup = 255;
// The largest retail map has 2760 blocks with its margin; a header claiming far more is malformed, and its
// picture would take hundreds of megabytes.
inline constexpr int kMostBlocksDrawn = 4096;

// Environments whose roof colours follow the map group, and the tilesets whose roof tiles do.
inline constexpr int kTown = 1;
inline constexpr int kRoute = 2;
inline constexpr std::uint8_t kTownTileset = 1;
inline constexpr std::uint8_t kRouteTileset = 2;
inline constexpr std::uint8_t kNoRoof = 0xFF;
inline constexpr std::size_t kRoofPalette = 6;

// Rows of an environment's colours.
inline constexpr int kMorningRow = 0;
inline constexpr int kDayRow = 1;
inline constexpr int kNightRow = 2;
inline constexpr int kDarkRow = 3;

// A cell outside the stored blocks counts as this collision byte: a wall.
inline constexpr std::uint8_t kWallCollision = 0xFF;
inline constexpr int kLandPermission = 0;
inline constexpr int kWaterPermission = 1;

// Map events: counts, then records of fixed sizes after 2 filler bytes.
inline constexpr std::size_t kEventsFiller = 2;
inline constexpr std::size_t kWarpSize = 5;
inline constexpr std::size_t kCoordEventSize = 8;
inline constexpr std::size_t kBgEventSize = 5;
inline constexpr std::size_t kObjectSize = 13;
inline constexpr std::size_t kMostObjects = 14; // Gold and Silver have no room for more
// Gold and Silver copy the map's object events into the game's map objects from object 2 on (0 is the
// player).
inline constexpr std::uint8_t kFirstEventObject = 2;
inline constexpr int kObjectOffset = 4; // objects store X and Y + 4
inline constexpr std::uint16_t kAlwaysPresent = 0xFFFF;
// Map scripts: scene scripts of 4 bytes, then callbacks of 3 (type, address).
inline constexpr std::size_t kSceneScriptSize = 4;
inline constexpr std::size_t kCallbackSize = 3;
inline constexpr std::uint8_t kTilesCallback = 1;
inline constexpr std::uint8_t kObjectsCallback = 2;
inline constexpr std::uint8_t kNewMapCallback = 5;
// The commands of the tiles callbacks: check an event flag, jumps inside the script's bank, change a block
// (X and Y in steps, then the block), and the two ends; the last three as Gold and Silver number them.
// Retail ones run a few dozen.
inline constexpr std::uint8_t kCheckEventFlag = 0x31, kJumpIfTrue = 0x09, kJumpIfFalse = 0x08, kJump = 0x03,
                              kChangeBlock = 0x79, kEnd = 0x90;
inline constexpr std::size_t kMostCallbackCommands = 512;
// The player's room calls the special that lays out his decorations: a new game gives him a bed and a poster,
// at these steps, as these blocks. Its number as Gold and Silver count the specials; Crystal adds one before.
inline constexpr std::uint8_t kSpecial = 0x0F;
inline constexpr std::uint16_t kDecorationsSpecial = 0x48;
struct Decoration {
    int x, y;
    std::uint8_t block;
};
inline constexpr auto kNewGameDecorations = std::to_array<Decoration>({{0, 4, 0x1B}, {6, 0, 0x1F}});
// An object that sees the player.
// A coordinate event of this scene fires in any.
inline constexpr std::uint8_t kAnyScene = 0xFF;

// Sprites.
inline constexpr std::size_t kSpriteHeaderSize = 6;
inline constexpr std::size_t kMovementTypeSize = 6;
inline constexpr std::size_t kStandardScriptSize = 3;
inline constexpr std::size_t kObjectPaletteRowSize = 64;
inline constexpr std::uint8_t kPlayerSprite = 1;
inline constexpr std::uint8_t kWalkingSprite = 1, kStandingSprite = 2, kStillSprite = 3;
inline constexpr std::uint8_t kFirstPokemonSprite = 0x80, kLastPokemonSprite = 0xA2;
inline constexpr std::uint8_t kFirstVariableSprite = 0xF0;
inline constexpr std::size_t kIconTiles = 8;
inline constexpr std::size_t kFrameTiles = 4;
// How many distinct sprites the game keeps graphics for.
inline constexpr std::size_t kMostLoadedPeople = 9;
inline constexpr std::size_t kMostLoadedStill = 2;
// Crystal keeps graphics for 32 sprites of either kind, the player's among them: 31 others.
inline constexpr std::size_t kMostSpriteIds = 31;
inline constexpr std::uint8_t kGirlSprite = 0x60, kGirlPalette = 1;

// The new-game flag list is run by the player's room.
inline constexpr int kPlayersRoomGroup = 24, kPlayersRoomNumber = 7;
// check flag, jump if set, jump to a standard script: the last two bytes are its index.
inline constexpr auto kFlagListCall =
    std::to_array<int>({0x31, kAny, kAny, 0x09, kAny, kAny, 0x0C, kAny, kAny});
inline constexpr std::size_t kFlagListCallOperand = 7;
inline constexpr std::uint8_t kSetEventFlag = 0x33, kSetEngineFlag = 0x36, kVariableSprite = 0x6C,
                              kScriptEnd = 0x8F;           // the last two as Gold and Silver number them
inline constexpr std::size_t kMostFlagCommands = 1024;     // retail: 120
inline constexpr std::uint16_t kRoomCallbackFlag = 0x0007; // set by the room's own callback

// The first frame: the player's top-left on the screen, and the screen.
inline constexpr int kPlayerScreenX = 64, kPlayerScreenY = 60;
inline constexpr int kMostSlots = 12;
inline constexpr int kSlotLeft = -5, kSlotRight = 6, kSlotUp = -5, kSlotDown = 5;
// Collision bytes of the steps that walk the player one step down at the start.
inline constexpr std::uint8_t kDoor = 0x71, kDoorToo = 0x79, kStaircase = 0x7A, kCaveEntrance = 0x7B;

// Walking at a new game's start. Warps from 0x70 on fire as the player steps on them, but for the carpets,
// which fire as he walks off them in their direction.
inline constexpr std::uint8_t kFirstWarpCollision = 0x70, kPit = 0x60;
inline constexpr std::uint8_t kCarpetDown = 0x70, kCarpetLeft = 0x76, kCarpetUp = 0x78, kCarpetRight = 0x7E;
inline constexpr std::uint8_t kLedgeRight = 0xA0, kLedgeLeft = 0xA1, kLedgeUp = 0xA2, kLedgeDown = 0xA3,
                              kLedgeDownRight = 0xA4, kLedgeDownLeft = 0xA5, kLedgeUpRight = 0xA6,
                              kLedgeUpLeft = 0xA7;
// One-sided walls, named by the moves they block from the step that holds them, in the order of the game's
// table.
inline constexpr std::uint8_t kRightWall = 0xB0, kLeftWall = 0xB1, kUpWall = 0xB2, kDownWall = 0xB3,
                              kDownRightWall = 0xB4, kDownLeftWall = 0xB5, kUpRightWall = 0xB6,
                              kUpLeftWall = 0xB7;
// The ledges and walls the game handles but no released map uses: their rules are read from the game's
// code, never seen at work.
inline constexpr auto kUnusedWalkingCollisions =
    std::to_array<std::uint8_t>({kLedgeUp, kLedgeUpRight, kLedgeUpLeft, kDownWall, kDownRightWall,
                                 kDownLeftWall, kUpRightWall, kUpLeftWall});
// Movement types of people who walk about, and may make way.
inline constexpr auto kWalkingMovements = std::to_array<std::uint8_t>({0x02, 0x04, 0x05, 0x24});

// Landmark 0 takes the name of the map the player came from.
inline constexpr std::uint8_t kSpecialLandmark = 0;
inline constexpr std::size_t kJapaneseNameSize = 0x0B;
inline constexpr std::uint8_t kNameEnd = 0x50;
// The game code's last letter says which character set the names use.
inline constexpr std::uint64_t kLanguageOffset = image::kGameCodeOffset + 3;

// The Pokégear's Town Map: the codes that load and draw it, each holding its tables as operands.
// Loads the town map's tiles to 9000, the Pokégear's to 9300 and its sprites to 8000, each compressed.
inline constexpr auto kTownMapGraphicsCode =
    std::to_array<int>({0xCD, kAny, kAny, 0x21, kAny, kAny, 0x11, 0x00, 0x90, 0x3E, kAny, 0xCD,
                        kAny, kAny, 0x21, kAny, kAny, 0x11, 0x00, 0x93, 0x3E, kAny, 0xCD, kAny,
                        kAny, 0x21, kAny, kAny, 0x11, 0x00, 0x80, 0x3E, kAny, 0xCD, kAny, kAny});
inline constexpr std::size_t kTownTilesOperand = 4, kTownTilesBankOperand = 10;
inline constexpr std::size_t kGearTilesOperand = 15, kGearTilesBankOperand = 21;
inline constexpr std::size_t kGearSpritesOperand = 26, kGearSpritesBankOperand = 32;
// Copies one region's tilemap or the other's, up to an FF; both lie in this code's bank.
inline constexpr auto kTownTilemapsCode =
    std::to_array<int>({0x11, kAny, kAny, 0x18, 0x03, 0x11, kAny, kAny, 0x21, kAny,
                        kAny, 0x1A, 0xFE, 0xFF, 0xC8, 0x1A, 0x22, 0x13, 0x18, 0xF7});
inline constexpr std::size_t kJohtoTilemapOperand = 1, kKantoTilemapOperand = 6;
// Colours each cell by its tile's nibble; ids from 0x60 take palette 0. The nibbles lie in this code's bank.
inline constexpr auto kTownPaletteMapCode =
    std::to_array<int>({0x21, kAny, kAny, 0x11, kAny, kAny, 0x01, 0x68, 0x01, 0x2A, 0xE5,
                        0xFE, 0x60, 0x30, 0x1F, 0x21, kAny, kAny, 0xCB, 0x3F, 0x38, 0x0B});
inline constexpr std::size_t kTownPaletteMapOperand = 16;
// Copies the six background palettes; they lie in this code's bank. Crystal picks the girl's or the boy's.
inline constexpr auto kTownPalettesCode =
    std::to_array<int>({0x21, kAny, kAny, 0x11, kAny, kAny, 0x01, 0x30, 0x00, 0xCD,
                        kAny, kAny, 0xCD, kAny, kAny, 0x3E, 0x01, 0xE0, kAny, 0xC9});
inline constexpr auto kCrystalTownPalettesCode =
    std::to_array<int>({0xFA, kAny, kAny, 0xCB, 0x47, 0x28, 0x05, 0x21, kAny, kAny, 0x18, 0x03,
                        0x21, kAny, kAny, 0x11, kAny, kAny, 0x01, 0x30, 0x00, 0x3E, kAny, 0xCD});
inline constexpr std::size_t kTownPalettesOperand = 1;
inline constexpr std::size_t kCrystalGirlPalettesOperand = 8, kCrystalBoyPalettesOperand = 13;
// Picks the region shown: Kanto from its first landmark on, but for the Fast Ship.
inline constexpr auto kTownRegionCode = std::to_array<int>(
    {0xFA, kAny, kAny, 0xFE, kAny, 0x28, 0x04, 0xFE, kAny, 0x30, 0x05, 0x3E, 0x03, 0x18, 0x03, 0xC9});
inline constexpr std::size_t kFastShipOperand = 4, kFirstKantoOperand = 8;
// The landmarks the cursor runs through: Johto's, and Kanto's after the Hall of Fame.
inline constexpr auto kJohtoCursorCode =
    std::to_array<int>({0x16, kAny, 0x1E, kAny, 0x21, kAny, 0xFF, 0x7E, 0xE6, 0x02, 0x20});
inline constexpr std::size_t kJohtoLastOperand = 1, kJohtoFirstOperand = 3;
inline constexpr auto kKantoCursorCode = std::to_array<int>(
    {0xFA, kAny, kAny, 0xCB, 0x77, 0x28, 0x05, 0x16, kAny, 0x1E, kAny, 0xC9, 0x16, kAny, 0x1E, kAny, 0xC9});
inline constexpr std::size_t kKantoLastOperand = 8, kKantoFirstOperand = 10;
// Copies the player's icon, 4 tiles standing, uncompressed. Crystal picks the girl's or the boy's.
inline constexpr auto kTownIconCode = std::to_array<int>(
    {0xFE, kAny, 0x28, 0x1D, 0x21, kAny, kAny, 0x11, 0x00, 0x81, 0x01, 0x40, 0x00, 0x3E, kAny,
     0xCD, kAny, kAny, 0x21, kAny, kAny, 0x11, 0x40, 0x81, 0x01, 0x40, 0x00, 0x3E, kAny, 0xCD});
inline constexpr std::size_t kTownIconOperand = 5, kTownIconBankOperand = 14;
inline constexpr auto kCrystalTownIconCode =
    std::to_array<int>({0x11, kAny, kAny, 0x06, kAny, 0xFA, kAny, kAny, 0xCB, 0x47, 0x28, 0x05, 0x11, kAny,
                        kAny, 0x06, kAny, 0xC9});
inline constexpr std::size_t kCrystalBoyIconOperand = 1, kCrystalBoyIconBankOperand = 4;
inline constexpr std::size_t kCrystalGirlIconOperand = 13, kCrystalGirlIconBankOperand = 16;
// Copies the Fast Ship's icon, uncompressed, from this code's bank.
inline constexpr auto kFastShipIconCode =
    std::to_array<int>({0x21, kAny, kAny, 0x11, 0x00, 0x81, 0x01, 0x80, 0x00, 0xCD, kAny, kAny, 0xC9});
inline constexpr std::size_t kFastShipIconOperand = 1;
// Japanese names write "route" as one code: the code that expands it holds, at +3, a bank-0 address of
// "push de; ld de, string".
inline constexpr auto kRouteTextCode = std::to_array<int>({0xFE, 0x35, 0xCA, kAny, kAny, 0xFE, 0x36, 0xCA});
inline constexpr std::size_t kRouteTextOperand = 3;
inline constexpr auto kRouteTextLoad = std::to_array<int>({0xD5, 0x11});
inline constexpr std::uint8_t kRouteCode = 0x35;
// Crystal's font loader, which its maps never need.
inline constexpr auto kCrystalFontCode =
    std::to_array<int>({0x11, kAny, kAny, 0x21, 0x00, 0x88, 0x01, 0x80, kAny, 0xF0, 0x40});

} // namespace maps::layout
