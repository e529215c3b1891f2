#pragma once

#include <cstdint>
#include <optional>
#include <span>

// Where the game keeps, in its work memory, whether the player has control, the current map's blocks as its
// scripts left them, and who stands where: found in the image by the code that uses them, since releases and
// hacks move them.
namespace rom {

struct GameMemory {
    std::uint16_t mapStatus = 0, mapEventStatus = 0, scriptRunning = 0, scriptMode = 0, scriptFlags = 0,
                  stateFlags = 0, stepFlags = 0;
    std::uint16_t blocks = 0, widthBlocks = 0, heightBlocks = 0;
    std::uint16_t objectStructs = 0, mapObjects = 0, hiddenMasks = 0;
};

// None where any of the code is missing or occurs more than once.
std::optional<GameMemory> findGameMemory(std::span<const std::uint8_t> image);

} // namespace rom
