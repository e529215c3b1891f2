#pragma once

#include "Result.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The game's compression of tile graphics: a stream of commands that write literal bytes, runs, or copies of
// what was written already, ended by 0xFF.
namespace maps::lz {

// The decoded bytes, or why the stream is malformed: it ends without 0xFF, a copy reaches outside what was
// written, or the output would grow past maxOutput.
image::Result<std::vector<std::uint8_t>, std::string> decompress(std::span<const std::uint8_t> stream,
                                                                 std::size_t maxOutput);

} // namespace maps::lz
