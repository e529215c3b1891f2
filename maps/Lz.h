#pragma once

#include "Result.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The game's compression of tile graphics: a stream of commands that write literal bytes, runs, or copies of
// what was written already, ended by 0xFF.
namespace maps::lz {

// Why a stream is malformed.
enum class LzFault {
    EndsEarly,       // before its 0xFF
    TooLong,         // the output would grow past its cap
    CopyBeforeStart, // a copy reaches back before the first byte written
    CopyOutside      // a copy reaches outside what was written
};

// The decoded bytes, or why the stream is malformed.
image::Result<std::vector<std::uint8_t>, LzFault> decompress(std::span<const std::uint8_t> stream,
                                                             std::size_t maxOutput);
// For the user.
std::string_view describe(LzFault fault);

} // namespace maps::lz
