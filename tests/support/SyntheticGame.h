#pragma once

#include "SyntheticMaps.h"
#include "SyntheticStartData.h"

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

// A cartridge the emulator core runs: the image with maps and people, a US layout of the start data, the code
// that names where the game keeps its state, and a few hand-assembled instructions that clear the work
// memory, wait for three presses of A, as the intro does, run the money code and the spawn loader, set the
// map running (status D159 = 2) with a scene if asked, and idle. The player's place lands at DA00 (group),
// DA01 (number), DA03 (X), DA02 (Y), the money at D573..D575, the map's blocks from C700. As Crystal, it
// keeps its maps and start data where Crystal does and asks boy or girl: it waits for 13 presses of A, as
// many as the intro makes up to the choice, and where Down came before them the girl starts a step right of
// the boy.
namespace synthetic::game {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kCartridgeSize = 0x40000; // 16 banks
inline constexpr std::size_t kClockCode = 0x3000;      // the intro's offered hour, never run
inline constexpr std::size_t kGameMemoryCode = 0x3100; // the code naming the game's state, never run
inline constexpr rom::StartLocation kOwnStart{1, 1, 2, 2};
inline constexpr std::uint16_t kOwnMoney = 3000;

// What the game does once it has put the player on the map.
enum class Scene {
    None,  // the player has control at once
    Moves, // a scene stands still for 30 frames, then moves him a step down, changes a block (the map's size
           // at D088/D087) and the money
    Endless, // a scene waits for a movement that never comes
    Outside, // the player lands at Y 254, above the map
    Button,  // text waits for A
    NoSpawn, // the game never puts the player anywhere, as a hack with another intro may do
};
inline constexpr std::uint16_t kChangedCell = 0xC736; // a block the moving scene changes, to kChangedBlock
inline constexpr std::uint8_t kChangedBlock = 7;
inline constexpr std::uint32_t kMoneyAfterScene = 0x03B8; // the middle byte of 3000 (0x000BB8) set to 3

// The addresses the game's code names, as in the US releases; where it keeps them.
inline void putGameMemory(Bytes &image)
{
    using namespace rom::layout;
    struct Code {
        image::Pattern pattern;
        std::initializer_list<std::pair<std::uint64_t, std::uint16_t>> operands;
    };
    const Code code[] = {
        {kScriptFlagsCode, {{kScriptFlagsInCode, 0xD15B}}},
        {kScriptModeCode, {{kScriptModeInCode, 0xD15E}}},
        {kMapStatusCode, {{kScriptRunningInCode, 0xD15F}, {kMapStatusInCode, 0xD159}}},
        {kStepFlagsCode, {{kStepFlagsInCode, 0xCE85}, {kMapEventStatusInCode, 0xD15A}}},
        {kStateFlagsCode, {{kStateFlagsInCode, 0xCFE5}}},
        {kBlocksCode, {{kBlocksInCode, 0xC700}, {kWidthInCode, 0xD088}, {kHeightInCode, 0xD087}}},
        {kObjectStructsCode, {{kObjectStructsInCode, 0xD1FD}}},
        {kMapObjectsCode, {{kMapObjectsInCode, 0xD445}}},
        {kHiddenMasksCode, {{kHiddenMasksInCode, 0xD545}}},
    };
    std::size_t at = kGameMemoryCode;
    for (const Code &each : code) {
        synthetic::start::putPattern(image, at, each.pattern);
        for (const auto &[offset, address] : each.operands) {
            image[at + offset] = static_cast<std::uint8_t>(address);
            image[at + offset + 1] = static_cast<std::uint8_t>(address >> 8);
        }
        at += 0x40;
    }
}

enum class Game { Gold, Crystal };
inline constexpr std::uint16_t kGirlFlag = 0xDB00;

inline Bytes cartridge(Scene scene = Scene::None, Game game = Game::Gold)
{
    using namespace synthetic::start;
    const bool crystal = game == Game::Crystal;
    Bytes image =
        crystal ? synthetic::maps::asCrystal(synthetic::maps::peopleImage()) : synthetic::maps::peopleImage();
    image.resize(kCartridgeSize);
    const std::size_t spawnCode = crystal ? kCrystalSpawnCode : kUsSpawnCode;
    const std::size_t moneyCode = crystal ? kCrystalMoneyCode : kUsMoneyCode;
    if (crystal)
        putCrystalLayout(image, kOwnStart);
    else
        putReleaseLayout(image, "GLD", "AAUE", kUsLocation, kUsSpawnCode, kUsMoneyCode, kOwnStart);
    putByte(image, 0x143, crystal ? 0xC0 : 0x80); // for the Color console
    putByte(image, 0x147, 0x10);                  // MBC3 with its clock, RAM and battery
    putByte(image, 0x148, 0x03);                  // 256 KiB
    putByte(image, 0x149, 0x03);
    int check = 0;
    for (std::size_t at = 0x134; at < 0x14D; ++at)
        check = check - image[at] - 1;
    putByte(image, 0x14D, check & 0xFF);
    // The money code and the spawn loader return to the caller; the loader stores the place first.
    putByte(image, moneyCode + rom::layout::kMoneyCode.size(), 0xC9);
    const Bytes stores = {0x00, 0xDA, 0x2A, 0xEA, 0x01, 0xDA, 0x2A, 0xEA, 0x03,
                          0xDA, 0x2A, 0xEA, 0x02, 0xDA, 0xD1, 0xE1, 0xC9};
    std::ranges::copy(stores, image.begin() + static_cast<std::ptrdiff_t>(spawnCode + 20));
    putPattern(image, kClockCode, rom::layout::kOfferedHourCode);
    putGameMemory(image);

    const std::uint16_t loader = image::addressOf(spawnCode);
    const std::uint16_t money = image::addressOf(moneyCode);
    Bytes code = {0x00, 0xC3, 0x50, 0x01}; // at 0x100: nop, jp 0x150
    std::ranges::copy(code, image.begin() + 0x100);
    // clang-format off
    code = {0xF3, 0x31, 0xFE, 0xDF,             // di; ld sp, DFFE
            0x21, 0x00, 0xC0,                   // ld hl, C000
            0xAF, 0x22, 0x7C, 0xFE, 0xE0, 0x20, 0xF9}; // clear the work memory: xor a; ld [hli], a; until h = E0
    const auto add = [&](std::initializer_list<std::uint8_t> bytes) { code.insert(code.end(), bytes); };
    if (crystal)
        add({0x06, 0x0D,                        // b = 13 presses
             0x3E, 0x20, 0xE0, 0x00, 0xF0, 0x00, 0xF0, 0x00, 0xCB, 0x5F, 0x20, 0x05, // Down up: skip
             0x3E, 0x01, 0xEA, std::uint8_t(kGirlFlag), std::uint8_t(kGirlFlag >> 8), // down: the girl
             0x3E, 0x10, 0xE0, 0x00, 0xF0, 0x00, 0xF0, 0x00, 0xCB, 0x47, 0x20, 0xE3, // until A is down
             0xF0, 0x00, 0xCB, 0x47, 0x28, 0xFA, // then up
             0x05, 0x20, 0xDA});                // 13 times
    else
        add({0x06, 0x03,                        // b = 3 presses
             0x3E, 0x10, 0xE0, 0x00, 0xF0, 0x00, 0xF0, 0x00, 0xCB, 0x47, 0x20, 0xF4, // until A is down
             0xF0, 0x00, 0xCB, 0x47, 0x28, 0xFA, // then up
             0x05, 0x20, 0xEB});                // three times
    add({0xAF, 0xCD, std::uint8_t(money), std::uint8_t(money >> 8), // the money
         0x3E, 0x05, 0xEA, 0x00, 0x20});       // bank 5
    // A scene runs from the very first frame the map does.
    if (scene != Scene::None && scene != Scene::Outside)
        add({0x3E, 0xFF, 0xEA, 0x5F, 0xD1});   // ld a, FF; ld [script running], a
    if (scene != Scene::NoSpawn)
        add({0xCD, std::uint8_t(loader), std::uint8_t(loader >> 8)});
    if (crystal)
        add({0xFA, std::uint8_t(kGirlFlag), std::uint8_t(kGirlFlag >> 8), // X + the girl's flag
             0x21, 0x03, 0xDA, 0x86, 0x77});
    if (scene == Scene::Outside)
        add({0x3E, 0xFE, 0xEA, 0x02, 0xDA});   // Y = 254
    // The map's size only where a scene changes its blocks: without it the blocks are the map's own.
    if (scene == Scene::Moves)
        add({0x3E, 0x04, 0xEA, 0x88, 0xD0,     // width 4 blocks
             0x3E, 0x03, 0xEA, 0x87, 0xD0});   // height 3
    add({0x3E, 0x02, 0xEA, 0x59, 0xD1});       // map status 2
    switch (scene) {
    case Scene::Moves:
        add({0x0E, 0x1E,                       // 30 frames:
             0xF0, 0x44, 0xFE, 0x90, 0x20, 0xFA, // until line 144
             0xF0, 0x44, 0xFE, 0x90, 0x28, 0xFA, // then past it
             0x0D, 0x20, 0xF1,
             0xFA, 0x02, 0xDA, 0x3C, 0xEA, 0x02, 0xDA, // a step down
             0x3E, kChangedBlock, 0xEA, std::uint8_t(kChangedCell), std::uint8_t(kChangedCell >> 8),
             0x3E, 0x03, 0xEA, 0x74, 0xD5,     // the money's middle byte
             0xAF, 0xEA, 0x5F, 0xD1});         // the scene ends
        break;
    case Scene::Endless:
        add({0x3E, 0x02, 0xEA, 0x5E, 0xD1,     // script mode 2: waiting for a movement
             0x3E, 0x80, 0xEA, 0xE5, 0xCF});   // that is in progress
        break;
    case Scene::Button:
        add({0x3E, 0x01, 0xEA, 0x5E, 0xD1,     // script mode 1: text on screen
             0x3E, 0x10, 0xE0, 0x00, 0xF0, 0x00, 0xF0, 0x00, 0xCB, 0x47, 0x20, 0xF4, // until A is down
             0xAF, 0xEA, 0x5E, 0xD1, 0xEA, 0x5F, 0xD1}); // the script ends
        break;
    default:
        break;
    }
    add({0x18, 0xFE});                         // idle
    // clang-format on
    std::ranges::copy(code, image.begin() + 0x150);
    return image;
}

} // namespace synthetic::game
