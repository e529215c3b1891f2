#pragma once

#include "ImageBytes.h"
#include "Patterns.h"

#include <array>
#include <cstdint>
#include <string_view>

// Where a Gold, Silver or Crystal image keeps what this program reads and writes. Offsets are from the start
// of the file.
namespace rom::layout {

using image::kTagOffset;
using image::kTagSize;
inline constexpr std::string_view kGoldTag = "GLD";
inline constexpr std::string_view kSilverTag = "SLV";

// The header's game code names the release; these releases keep their start data away from the fixed places.
using image::kGameCodeOffset;
using image::kGameCodeSize;
inline constexpr std::array<std::string_view, 4> kReleasesWithOwnLayout = {"AAUE", "AAXE", "AAUJ", "AAXJ"};

// Entry 0 of the spawn-point table: bank, number, X, Y.
inline constexpr std::uint64_t kLocationOffset = 0x1532E;
inline constexpr std::size_t kLocationSize = 4;
// Every byte of the entry that ends the spawn table.
inline constexpr std::uint8_t kSpawnTableEnd = 0xFF;

// The amount is set by two "ld a, n" instructions, so its bytes are their operands; the high one lies here.
inline constexpr std::uint64_t kMoneyHighOffset = 0x5D01;

// Releases differ in where the start data lies; these patterns find it.
using image::kAny;
using image::kBankSize;
using image::kBankWindow;
inline constexpr std::uint8_t kSpawnBank = 5;
inline constexpr std::uint64_t kSpawnBankOffset = kSpawnBank * kBankSize;
inline constexpr std::uint64_t kMoneyCodeBankOffset = 1 * kBankSize;

// The start data and the code that finds it lie in the first six banks: what a save reads back and checks.
inline constexpr std::uint64_t kStartDataReach = kSpawnBankOffset + kBankSize;

// Pokémon Crystal's header: its title fills the field where the tag lies, its game codes begin alike, and it
// runs on the Game Boy Color only. Crystal keeps its start data nowhere near the fixed places.
inline constexpr std::uint64_t kTitleOffset = 0x134;
inline constexpr std::string_view kCrystalTitle = "PM_CRYSTAL";
inline constexpr std::string_view kCrystalGameCodePrefix = "BYT";
inline constexpr std::uint64_t kColourFlagOffset = 0x143;
inline constexpr std::uint8_t kColourOnly = 0xC0;

// A header is easily copied onto other code: Crystal's own code, which loads tiles into the second video
// bank, must be in its first bank as well.
inline constexpr std::array<int, 26> kCrystalTilesCode = {0x11, 0x00, 0x90, 0x01, 0x00, 0x06, // ld de, ld bc
                                                          0xCD, kAny, kAny,                   // call copy
                                                          0xF0, 0x4F, 0xF5,                   // push the bank
                                                          0x3E, 0x01, 0xE0, 0x4F,             // video bank 1
                                                          0x21, kAny, kAny,                   // ld hl, tiles
                                                          0x11, 0x00, 0x90, 0x01, 0x00, 0x06, // ld de, ld bc
                                                          0xCD};                              // call copy

// Entries 1 to 5 of the spawn table, which this program never changes; entry 0 ends where they begin.
inline constexpr std::array<int, 20> kSpawnTail = {0x17, 0x09, 0x05, 0x03, 0x0D, 0x02, 0x05,
                                                   0x06, 0x17, 0x03, 0x17, 0x1A, 0x0E, 0x02,
                                                   0x0D, 0x1A, 0x07, 0x11, 0x13, 0x16};

// The code that loads a spawn point: it indexes the table by 4-byte entries and holds its address, so it
// finds the table even where the entries were edited.
inline constexpr std::array<int, 20> kSpawnCode = {0xE5,             // push hl
                                                   0xD5,             // push de
                                                   0xFA, kAny, kAny, // ld a, [default spawn]
                                                   0xFE, 0xFF,       // cp $FF
                                                   0x28, kAny,       // jr z, ...
                                                   0x6F,             // ld l, a
                                                   0x26, 0x00,       // ld h, 0
                                                   0x29,             // add hl, hl
                                                   0x29,             // add hl, hl
                                                   0x11, kAny, kAny, // ld de, table
                                                   0x19,             // add hl, de
                                                   0x2A,             // ld a, [hli]
                                                   0xEA};            // ld [map group], a
inline constexpr std::size_t kSpawnTableOperand = 15;

// The new-game code storing three money bytes at consecutive addresses, then setting up mother's savings.
// The store addresses are checked apart.
inline constexpr std::array<int, 28> kMoneyCode = {0xEA, kAny, kAny, // ld [money], a
                                                   0x3E, kAny,       // ld a, high
                                                   0xEA, kAny, kAny, // ld [money+1], a
                                                   0x3E, kAny,       // ld a, low
                                                   0xEA, kAny, kAny, // ld [money+2], a
                                                   0xAF,             // xor a
                                                   0xEA, kAny, kAny, // ld [...], a
                                                   0x21, kAny, kAny, // ld hl, ...
                                                   0x36, kAny, 0x23, 0x36, kAny, 0x23, 0x36, kAny};
inline constexpr std::array<std::size_t, 3> kMoneyStoreAddresses = {1, 6, 11};

// Right after the spawn loader's pattern, its stores of the map group, number, X and Y: operands of
// "ld [address], a", whose addresses say where the game keeps the player's place.
inline constexpr std::array<std::size_t, 4> kPlaceStoreAddresses = {20, 24, 28, 32};

// The intro's clock: it fills its buffer, then offers 10 o'clock ("ld a, 10"), which pressing A accepts.
inline constexpr std::array<int, 15> kOfferedHourCode = {0x21, kAny, kAny,  // ld hl, buffer
                                                         0x01, kAny, 0x00,  // ld bc, its size
                                                         0xAF,              // xor a
                                                         0xCD, kAny, kAny,  // call fill
                                                         0x3E, 0x0A,        // ld a, 10
                                                         0xEA, kAny, kAny}; // ld [offered hour], a
inline constexpr std::uint64_t kOfferedHourInCode = 11;
inline constexpr std::uint64_t kMoneyHighInCode = 4;
inline constexpr std::uint64_t kMoneyLowInCode = 9;

// Code that names where the game keeps its state in work memory; the operands (low byte first) at the offsets
// given after each pattern are the addresses. Each occurs once in every release.
// Sets, tests and clears a script flag; the script's position follows the flags: bank at +5, address at +6.
inline constexpr std::array<int, 18> kScriptFlagsCode = {0x21, kAny, kAny, 0xCB, 0xD6, 0xC9,
                                                         0x21, kAny, kAny, 0xCB, 0x56, 0xC9,
                                                         0x21, kAny, kAny, 0xCB, 0x96, 0xC9};
inline constexpr std::uint64_t kScriptFlagsInCode = 1;
// Runs the script mode's handler until the script ends.
inline constexpr std::array<int, 16> kScriptModeCode = {0xCD, kAny, kAny, 0xFA, kAny, kAny, 0x21, kAny,
                                                        kAny, 0xEF, 0xCD, kAny, kAny, 0x20, 0xF4, 0xC9};
inline constexpr std::uint64_t kScriptModeInCode = 4;
// Clears the running script, then sets the map status.
inline constexpr std::array<int, 24> kMapStatusCode = {0xAF, 0xEA, kAny, kAny, 0x21, kAny, kAny, 0x01,
                                                       kAny, 0x00, 0xCD, kAny, kAny, 0x3E, kAny, 0x21,
                                                       kAny, kAny, 0xCF, 0xCD, kAny, kAny, 0xAF, 0xEA};
inline constexpr std::uint64_t kScriptRunningInCode = 2, kMapStatusInCode = 5;
// Reads the player's step flags, then sets the map event status.
inline constexpr std::array<int, 30> kStepFlagsCode = {
    0xFA, kAny, kAny, 0xCB, 0x6F, 0x28, 0x0B, 0xCB, 0x77, 0x28, 0x0D, 0xCB, 0x67, 0x20, 0x09,
    0xCD, kAny, kAny, 0x3E, 0x00, 0xEA, kAny, kAny, 0xC9, 0x3E, 0x01, 0xEA, kAny, kAny, 0xC9};
inline constexpr std::uint64_t kStepFlagsInCode = 1, kMapEventStatusInCode = 21;
// Waits for a scripted movement to end (the state flags), then sets the script mode.
inline constexpr std::array<int, 24> kStateFlagsCode = {0xCD, kAny, kAny, 0x21, kAny, kAny, 0xCB, 0x7E,
                                                        0xC0, 0x3E, kAny, 0x21, kAny, kAny, 0xCF, 0x3E,
                                                        0x01, 0xEA, kAny, kAny, 0xCD, kAny, kAny, 0xC9};
inline constexpr std::uint64_t kStateFlagsInCode = 4;
// Copies the map's blocks into the buffer with its 3-block border, reading the width and height.
inline constexpr std::array<int, 40> kBlocksCode = {
    0xF0, kAny, 0xF5, 0x21, kAny, kAny, 0xFA, kAny, kAny, 0xE0, kAny, 0xC6, 0x06, 0xE0,
    kAny, 0x4F, 0x06, 0x00, 0x09, 0x09, 0x09, 0x0E, 0x03, 0x09, 0xFA, kAny, kAny, 0xD7,
    0xFA, kAny, kAny, 0x5F, 0xFA, kAny, kAny, 0x57, 0xFA, kAny, kAny, 0x47};
inline constexpr std::uint64_t kBlocksInCode = 4, kWidthInCode = 7, kHeightInCode = 37;
// How the game keeps its people: an object struct for each one near the player (struct 0 is the player), and
// a map object for each one the map has (map object 0 is the player), with a mask that hides it.
inline constexpr std::uint32_t kObjectStructs = 13, kObjectStructBytes = 0x28, kMapObjectBytes = 0x10;
// Finds an object's struct: ld bc, its size; ld hl, the first; call ...
inline constexpr std::array<int, 12> kObjectStructsCode = {
    0x01, kObjectStructBytes, 0x00, 0x21, kAny, kAny, 0xCD, kAny, kAny, 0x44, 0x4D, 0xC9};
inline constexpr std::uint64_t kObjectStructsInCode = 4;
// Finds a map object: ld hl, the first; ld bc, its size; call ...
inline constexpr std::array<int, 12> kMapObjectsCode = {
    0x21, kAny, kAny, 0x01, kMapObjectBytes, 0x00, 0xCD, kAny, kAny, 0x44, 0x4D, 0xC9};
inline constexpr std::uint64_t kMapObjectsInCode = 1;
// Reads and sets an object's hidden mask.
inline constexpr std::array<int, 23> kHiddenMasksCode = {0xF0, kAny, 0x5F, 0x16, 0x00, 0x21, kAny, kAny,
                                                         0x19, 0x7E, 0xC9, 0xF0, kAny, 0x5F, 0x16, 0x00,
                                                         0x21, kAny, kAny, 0x19, 0x36, 0xFF, 0xC9};
inline constexpr std::uint64_t kHiddenMasksInCode = 6;

} // namespace rom::layout
