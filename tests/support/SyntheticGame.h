#pragma once

#include "SyntheticMaps.h"
#include "SyntheticStartData.h"

#include <cstdint>
#include <vector>

// A cartridge the emulator core runs: the image with maps and people, a US layout of the start data, and a
// few hand-assembled instructions that wait for three presses of A, as the intro does, run the money code and
// the spawn loader, and idle. The player's place lands at DA00 (group), DA01 (number), DA03 (X), DA02 (Y),
// the money at D573..D575.
namespace synthetic::game {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kCartridgeSize = 0x40000; // 16 banks
inline constexpr std::size_t kClockCode = 0x3000;      // the intro's offered hour, never run
inline constexpr rom::StartLocation kOwnStart{1, 1, 2, 2};
inline constexpr std::uint16_t kOwnMoney = 3000;

// loaderRuns false: the game never puts the player anywhere, as a hack with another intro may do.
inline Bytes cartridge(bool loaderRuns = true)
{
    using namespace synthetic::start;
    Bytes image = synthetic::maps::peopleImage();
    image.resize(kCartridgeSize);
    putReleaseLayout(image, "GLD", "AAUE", kUsLocation, kUsSpawnCode, kUsMoneyCode, kOwnStart);
    putByte(image, 0x143, 0x80); // for the Color console
    putByte(image, 0x147, 0x10); // MBC3 with its clock, RAM and battery
    putByte(image, 0x148, 0x03); // 256 KiB
    putByte(image, 0x149, 0x03);
    int check = 0;
    for (std::size_t at = 0x134; at < 0x14D; ++at)
        check = check - image[at] - 1;
    putByte(image, 0x14D, check & 0xFF);
    // The money code and the spawn loader return to the caller; the loader stores the place first.
    putByte(image, kUsMoneyCode + rom::layout::kMoneyCode.size(), 0xC9);
    const Bytes stores = {0x00, 0xDA, 0x2A, 0xEA, 0x01, 0xDA, 0x2A, 0xEA, 0x03,
                          0xDA, 0x2A, 0xEA, 0x02, 0xDA, 0xD1, 0xE1, 0xC9};
    std::ranges::copy(stores, image.begin() + static_cast<std::ptrdiff_t>(kUsSpawnCode + 20));
    putPattern(image, kClockCode, rom::layout::kOfferedHourCode);

    const std::uint16_t loader = image::addressOf(kUsSpawnCode);
    const std::uint16_t money = image::addressOf(kUsMoneyCode);
    Bytes code = {0x00, 0xC3, 0x50, 0x01}; // at 0x100: nop, jp 0x150
    std::ranges::copy(code, image.begin() + 0x100);
    code = {0xF3,
            0x31,
            0xFE,
            0xDF, // di; ld sp, DFFE
            0xAF,
            0xEA,
            0x00,
            0xDA,
            0xEA,
            0x01,
            0xDA, // no group, no number
            0xEA,
            0x02,
            0xDA,
            0xEA,
            0x03,
            0xDA,
            0x06,
            0x03, // no X, no Y; b = 3 presses
            0x3E,
            0x10,
            0xE0,
            0x00,
            0xF0,
            0x00,
            0xF0,
            0x00, // press: read the buttons
            0xCB,
            0x47,
            0x20,
            0xF4, // until A is down
            0xF0,
            0x00,
            0xCB,
            0x47,
            0x28,
            0xFA, // then up
            0x05,
            0x20,
            0xEB, // three times
            0xAF,
            0xCD,
            std::uint8_t(money),
            std::uint8_t(money >> 8), // the money
            0x3E,
            0x05,
            0xEA,
            0x00,
            0x20}; // bank 5
    if (loaderRuns)
        code.insert(code.end(), {0xCD, std::uint8_t(loader), std::uint8_t(loader >> 8)});
    code.insert(code.end(), {0x18, 0xFE}); // idle
    std::ranges::copy(code, image.begin() + 0x150);
    return image;
}

} // namespace synthetic::game
