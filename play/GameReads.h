#pragma once

// What the play program reads of the game's memory: whether a scene still holds the player, and the game's
// word once he has control. Plain C++ over any way of reading a byte, so that it is tested on fixed bytes.
#include "PlayProtocol.h"
#include "RomLayout.h"
#include "SceneWatch.h"

#include <concepts>
#include <cstdint>

namespace play {

// Within an object struct and a map object.
namespace objectStruct {
inline constexpr std::uint32_t kSprite = 0x00, kFlags = 0x04, kFacing = 0x08, kStepX = 0x10, kStepY = 0x11,
                               kScreenPlace = 0x17, kScreenPlaceBytes = 4;
inline constexpr std::uint8_t kInvisible = 0x01; // of the flags
} // namespace objectStruct
namespace mapObject {
inline constexpr std::uint32_t kStruct = 0x00, kSprite = 0x01, kStepY = 0x02, kStepX = 0x03;
} // namespace mapObject
using rom::layout::kMapObjectBytes, rom::layout::kObjectStructBytes, rom::layout::kObjectStructs;
inline constexpr std::uint8_t kHidden = 0xFF;
// The game keeps a step as X + 4 and Y + 4.
inline constexpr std::uint8_t kStepBias = 4;
// The running script's bank and address follow its flags.
inline constexpr std::uint32_t kScriptPositionAfterFlags = 5, kScriptPositionBytes = 3;

template <class Read>
concept MemoryRead = std::invocable<const Read &, std::uint32_t>;

// What says whether the player has control, after a frame.
template <MemoryRead Read> SceneBytes sceneBytes(const Read &byteAt, const Addresses &at)
{
    SceneBytes bytes{byteAt(at[MapStatus]),     byteAt(at[MapEventStatus]),
                     byteAt(at[ScriptRunning]), byteAt(at[ScriptMode]),
                     byteAt(at[ScriptFlags]),   byteAt(at[StateFlags]),
                     byteAt(at[StepFlags]),     {}};
    for (std::uint32_t i = 0; i < kScriptPositionBytes; ++i)
        bytes.motion.push_back(byteAt(at[ScriptFlags] + kScriptPositionAfterFlags + i));
    // Each object's step, and its place on the screen.
    for (std::uint32_t object = 0; object < kObjectStructs; ++object) {
        const std::uint32_t base = at[ObjectStructs] + object * kObjectStructBytes;
        bytes.motion.push_back(byteAt(base + objectStruct::kStepX));
        bytes.motion.push_back(byteAt(base + objectStruct::kStepY));
        for (std::uint32_t i = 0; i < objectStruct::kScreenPlaceBytes; ++i)
            bytes.motion.push_back(byteAt(base + objectStruct::kScreenPlace + i));
    }
    return bytes;
}

// Where the game put the player, his money, the map's blocks as it holds them and the people it shows.
template <MemoryRead Read> Arrival arrivalOf(const Read &byteAt, const Addresses &at)
{
    Arrival arrival{byteAt(at[Group]),
                    byteAt(at[Number]),
                    byteAt(at[X]),
                    byteAt(at[Y]),
                    static_cast<std::uint32_t>(byteAt(at[Money]) << 16 | byteAt(at[Money] + 1) << 8
                                               | byteAt(at[Money] + 2)),
                    byteAt(at[WidthBlocks]),
                    byteAt(at[HeightBlocks]),
                    {},
                    {}};
    const std::uint32_t blockCount = heldBlockCount(arrival.widthBlocks, arrival.heightBlocks);
    if (blockCount > kMostHeldBlocks)
        arrival.widthBlocks = arrival.heightBlocks = 0;
    else
        for (std::uint32_t i = 0; i < blockCount; ++i)
            arrival.blocks.push_back(byteAt(at[Blocks] + i));
    const auto step = [&](std::uint32_t address) {
        return static_cast<std::uint8_t>(byteAt(address) - kStepBias);
    };
    for (std::uint8_t object = 1; object <= kMostPeople; ++object) {
        const std::uint32_t onMap = at[MapObjects] + object * kMapObjectBytes;
        if (byteAt(onMap + mapObject::kSprite) == 0 || byteAt(at[HiddenMasks] + object) == kHidden)
            continue;
        const std::uint8_t made = byteAt(onMap + mapObject::kStruct);
        const std::uint32_t near = at[ObjectStructs] + made * kObjectStructBytes;
        if (made < kObjectStructs && byteAt(near + objectStruct::kSprite) != 0) {
            if ((byteAt(near + objectStruct::kFlags) & objectStruct::kInvisible) == 0)
                arrival.people.push_back({object, step(near + objectStruct::kStepX),
                                          step(near + objectStruct::kStepY),
                                          byteAt(near + objectStruct::kFacing)});
        } else {
            // Too far from the player to have been made: where the map puts him.
            arrival.people.push_back(
                {object, step(onMap + mapObject::kStepX), step(onMap + mapObject::kStepY), kFacingUnknown});
        }
    }
    return arrival;
}

} // namespace play
