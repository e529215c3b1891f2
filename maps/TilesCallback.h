#pragma once

#include "MapError.h"
#include "MapHeaders.h"
#include "NewGameFlags.h"

#include <cstdint>
#include <vector>

// A map's "tiles" callback, run as a new game runs it while the map loads: it changes some of the map's
// blocks by story flags, whose answers a new game fixes.
namespace maps {

enum class CallbackEnd {
    Ended,          // the blocks are as the game shows them
    UnknownCommand, // it stopped at a command whose effect the tool cannot know; the blocks changed so far
};

// With flags, those set (the player's room); without, none. A script that jumps out of its bank, runs past
// the image or does not end within its command budget is malformed.
MapResult<CallbackEnd> runTilesCallback(const ImageMaps &maps, const Attributes &attributes,
                                        std::uint16_t script, const NewGameFlags *flags,
                                        std::vector<std::uint8_t> &blocks);

} // namespace maps
