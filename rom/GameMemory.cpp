#include "GameMemory.h"

#include "RomLayout.h"

#include <array>

namespace rom {

std::optional<GameMemory> findGameMemory(std::span<const std::uint8_t> image)
{
    using namespace layout;
    const std::array<image::Pattern, 9> code = {kScriptFlagsCode,   kScriptModeCode, kMapStatusCode,
                                                kStepFlagsCode,     kStateFlagsCode, kBlocksCode,
                                                kObjectStructsCode, kMapObjectsCode, kHiddenMasksCode};
    const auto found = image::findAll(image, code);
    for (const auto &places : found) {
        if (places.size() != 1)
            return std::nullopt;
    }
    const auto operand = [&](std::size_t pattern, std::uint64_t at) {
        return image::wordAt(image.data() + found[pattern].front() + at);
    };
    GameMemory memory;
    memory.scriptFlags = operand(0, kScriptFlagsInCode);
    memory.scriptMode = operand(1, kScriptModeInCode);
    memory.scriptRunning = operand(2, kScriptRunningInCode);
    memory.mapStatus = operand(2, kMapStatusInCode);
    memory.stepFlags = operand(3, kStepFlagsInCode);
    memory.mapEventStatus = operand(3, kMapEventStatusInCode);
    memory.stateFlags = operand(4, kStateFlagsInCode);
    memory.blocks = operand(5, kBlocksInCode);
    memory.widthBlocks = operand(5, kWidthInCode);
    memory.heightBlocks = operand(5, kHeightInCode);
    memory.objectStructs = operand(6, kObjectStructsInCode);
    memory.mapObjects = operand(7, kMapObjectsInCode);
    memory.hiddenMasks = operand(8, kHiddenMasksInCode);
    return memory;
}

} // namespace rom
