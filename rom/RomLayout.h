#pragma once

#include "ImageBytes.h"
#include "Patterns.h"

#include <array>
#include <cstdint>
#include <string_view>

// Where a Gold/Silver image keeps what this program reads and writes. Offsets are from the start of the file.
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

// The amount is set by two "ld a, n" instructions, so its bytes are the operands, five bytes apart.
inline constexpr std::uint64_t kMoneyHighOffset = 0x5D01;
inline constexpr std::uint64_t kMoneyLowOffset = 0x5D06;

// Releases differ in where the start data lies; these patterns find it.
using image::kAny;
using image::kBankSize;
using image::kBankWindow;
inline constexpr std::uint8_t kSpawnBank = 5;
inline constexpr std::uint64_t kSpawnBankOffset = kSpawnBank * kBankSize;
inline constexpr std::uint64_t kMoneyCodeBankOffset = 1 * kBankSize;

// The start data and the code that finds it lie in the first six banks: what a save reads back and checks.
inline constexpr std::uint64_t kStartDataReach = kSpawnBankOffset + kBankSize;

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

} // namespace rom::layout
