#pragma once

#include "ImageBytes.h"
#include "RomLayout.h"
#include "RomPatcher.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The start data as releases lay it out, put into any image of bytes (a std::vector or a QByteArray): plain
// C++, so that the fuzz targets build their images with the same code as the tests.
namespace synthetic::start {

// Where the US releases keep the start data, and the Japanese ones.
inline constexpr std::size_t kUsLocation = 0x15319;
inline constexpr std::size_t kUsMoneyCode = 0x5CE6;
inline constexpr std::size_t kUsSpawnCode = 0x15440;
inline constexpr std::size_t kJapaneseLocation = 0x15286;
inline constexpr std::size_t kJapaneseSpawnCode = 0x153AD;
inline constexpr std::size_t kJapaneseMoneyCode = 0x5CE2;
inline constexpr std::size_t kFixedMoneyCode = rom::layout::kMoneyHighOffset - rom::layout::kMoneyHighInCode;
// Where Crystal keeps them, and its own code that loads tiles into the second video bank.
inline constexpr std::size_t kCrystalLocation = 0x152AB;
inline constexpr std::size_t kCrystalSpawnCode = 0x1531F;
inline constexpr std::size_t kCrystalMoneyCode = 0x5C6C;
inline constexpr std::size_t kCrystalTilesCode = 0x283C;

template <typename Image> void putByte(Image &image, std::size_t at, int value)
{
    image[at] = static_cast<typename Image::value_type>(value);
}

template <typename Image> void putText(Image &image, std::size_t at, std::string_view text)
{
    for (std::size_t i = 0; i < text.size() && at + i < static_cast<std::size_t>(image.size()); ++i)
        putByte(image, at + i, text[i]);
}

template <typename Image> void putLocation(Image &image, std::size_t offset, rom::StartLocation location)
{
    putByte(image, offset, location.bank);
    putByte(image, offset + 1, location.number);
    putByte(image, offset + 2, location.x);
    putByte(image, offset + 3, location.y);
}

// A pattern's known bytes; its wildcards as 0.
template <typename Image> void putPattern(Image &image, std::size_t at, image::Pattern pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i)
        putByte(image, at + i, pattern[i] == image::kAny ? 0 : pattern[i]);
}

// Entry 0 at offset, followed by the spawn entries that identify the table.
template <typename Image> void putSpawnTable(Image &image, std::size_t offset, rom::StartLocation location)
{
    putLocation(image, offset, location);
    putPattern(image, offset + rom::layout::kLocationSize, rom::layout::kSpawnTail);
}

// The code that loads a spawn point at offset, naming the table at tableOffset in the same bank.
template <typename Image> void putSpawnCode(Image &image, std::size_t offset, std::size_t tableOffset)
{
    putPattern(image, offset, rom::layout::kSpawnCode);
    const std::uint16_t address = image::addressOf(tableOffset);
    putByte(image, offset + rom::layout::kSpawnTableOperand, address & 0xFF);
    putByte(image, offset + rom::layout::kSpawnTableOperand + 1, address >> 8);
}

// The new-game money code at offset, storing to RAM address 0xD573 as the US releases do.
template <typename Image>
void putMoneyCode(Image &image, std::size_t offset, std::uint8_t high = 0x0B, std::uint8_t low = 0xB8)
{
    const std::uint8_t code[] = {0xEA, 0x73, 0xD5, 0x3E, high, 0xEA, 0x74, 0xD5, 0x3E, low,
                                 0xEA, 0x75, 0xD5, 0xAF, 0xEA, 0x10, 0xD2, 0x21, 0x20, 0xD2,
                                 0x36, 0x00, 0x23, 0x36, 0x08, 0x23, 0x36, 0xFC};
    for (std::size_t i = 0; i < std::size(code); ++i)
        putByte(image, offset + i, code[i]);
}

template <typename Image> void putGameCode(Image &image, std::string_view code)
{
    putText(image, rom::layout::kGameCodeOffset, code);
}

// Crystal's header: its title over the tag's place, its game code and the colour-only flag.
template <typename Image> void putCrystalHeader(Image &image)
{
    putText(image, rom::layout::kTitleOffset, rom::layout::kCrystalTitle);
    putByte(image, rom::layout::kTitleOffset + rom::layout::kCrystalTitle.size(), 0);
    putGameCode(image, "BYTE");
    putByte(image, rom::layout::kColourFlagOffset, rom::layout::kColourOnly);
}

// An image laid out as a release is: the tag, the header's game code, the spawn table, the code that reads
// it, and the money code.
template <typename Image>
void putReleaseLayout(Image &image, std::string_view tag, std::string_view gameCode, std::size_t table,
                      std::size_t spawnCode, std::size_t moneyCode, rom::StartLocation location)
{
    putText(image, rom::layout::kTagOffset, tag);
    putGameCode(image, gameCode);
    putSpawnTable(image, table, location);
    putSpawnCode(image, spawnCode, table);
    putMoneyCode(image, moneyCode);
}

// A Crystal image's header, its own code and its start data, where the releases keep them.
template <typename Image> void putCrystalLayout(Image &image, rom::StartLocation location)
{
    putCrystalHeader(image);
    putPattern(image, kCrystalTilesCode, rom::layout::kCrystalTilesCode);
    putSpawnTable(image, kCrystalLocation, location);
    putSpawnCode(image, kCrystalSpawnCode, kCrystalLocation);
    putMoneyCode(image, kCrystalMoneyCode);
}

} // namespace synthetic::start
