#pragma once

#include <cstdint>
#include <span>
#include <string>

// The games' own character sets, as their location names use them, decoded to UTF-8.
namespace maps::text {

std::string english(std::span<const std::uint8_t> letters);
std::string japanese(std::span<const std::uint8_t> letters);

} // namespace maps::text
