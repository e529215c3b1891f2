#pragma once

#include "MapError.h"
#include "MapTables.h"

#include <array>
#include <cstdint>
#include <vector>

// What a new game sets before its first frame, when it starts in the player's room: the story's event
// flags, and the sprites that stand in for variable ones.
namespace maps {

// Sprites F0 to FF stand for others, set by the list.
inline constexpr std::size_t kVariableSprites = 16;

struct NewGameFlags {
    std::vector<std::uint16_t> eventFlags;                // sorted
    std::array<std::uint8_t, kVariableSprites> sprites{}; // by variable sprite; 0 while unset

    bool sets(std::uint16_t flag) const;
};

// The list the player's room runs when it first loads.
MapResult<NewGameFlags> readNewGameFlags(const ImageMaps &maps);

} // namespace maps
