#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Finding code in an image by its bytes, where some bytes differ between releases and hacks.
namespace image {

// Stands for a byte that may be anything.
inline constexpr int kAny = -1;

// Bytes 0..255 or kAny; at least two known bytes must stand side by side.
using Pattern = std::span<const int>;

// The offsets where each pattern occurs in bytes, wholly inside them, in order; all found in one pass.
std::vector<std::vector<std::uint64_t>> findAll(std::span<const std::uint8_t> bytes,
                                                std::span<const Pattern> patterns);

} // namespace image
