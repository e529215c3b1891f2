/*
 * Finds each state-naming code pattern in the image and requires that each occurs exactly once. It
 * then reads every address as the 2-byte operand at a fixed offset from its pattern's start; a few
 * patterns yield two or three addresses.
 */
#include "GameMemory.h"

#include "RomLayout.h"

#include <array>

namespace rom {

namespace {

// The code that names each, in the order it is searched for.
enum Code : std::size_t {
    ScriptFlags,
    ScriptMode,
    MapStatus,
    StepFlags,
    StateFlags,
    Blocks,
    ObjectStructs,
    MapObjects,
    HiddenMasks,
    kCodeCount
};

} // namespace

std::optional<GameMemory> findGameMemory(std::span<const std::uint8_t> image)
{
    using namespace layout;
    // The patterns must be listed in the Code enum's order, since found[named] picks a pattern's
    // places by that enum.
    const std::array<image::Pattern, kCodeCount> code = {
        kScriptFlagsCode, kScriptModeCode,    kMapStatusCode,  kStepFlagsCode,  kStateFlagsCode,
        kBlocksCode,      kObjectStructsCode, kMapObjectsCode, kHiddenMasksCode};
    const auto found = image::findAll(image, code);
    for (const auto &places : found) {
        // A missing or repeated pattern makes the whole result none rather than a partly filled
        // memory.
        if (places.size() != 1)
            return std::nullopt;
    }
    const auto operand = [&](Code named, std::uint64_t at) {
        return image::wordAt(image.data() + found[named].front() + at);
    };
    GameMemory memory;
    memory.scriptFlags = operand(ScriptFlags, kScriptFlagsInCode);
    memory.scriptMode = operand(ScriptMode, kScriptModeInCode);
    memory.scriptRunning = operand(MapStatus, kScriptRunningInCode);
    // Example: with the map-status pattern at p, the running-script address is the word at p + 2
    // and the map status is the word at p + 5.
    memory.mapStatus = operand(MapStatus, kMapStatusInCode);
    memory.stepFlags = operand(StepFlags, kStepFlagsInCode);
    memory.mapEventStatus = operand(StepFlags, kMapEventStatusInCode);
    memory.stateFlags = operand(StateFlags, kStateFlagsInCode);
    memory.blocks = operand(Blocks, kBlocksInCode);
    memory.widthBlocks = operand(Blocks, kWidthInCode);
    memory.heightBlocks = operand(Blocks, kHeightInCode);
    memory.objectStructs = operand(ObjectStructs, kObjectStructsInCode);
    memory.mapObjects = operand(MapObjects, kMapObjectsInCode);
    memory.hiddenMasks = operand(HiddenMasks, kHiddenMasksInCode);
    return memory;
}

} // namespace rom
