#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

// Finding code in an image by its bytes, where some bytes differ between releases and hacks.
namespace image {

// Stands for a byte that may be anything.
inline constexpr int kAny = -1;

// Bytes 0..255 or kAny. The search anchors a pattern on two known bytes side by side, so a pattern without
// them cannot be made: a constant one stops the build, another throws.
class Pattern {
public:
    template <std::size_t N> consteval Pattern(const std::array<int, N> &bytes) : m_bytes(bytes)
    {
        requireAnchor();
    }
    explicit Pattern(std::span<const int> bytes) : m_bytes(bytes) { requireAnchor(); }

    std::size_t size() const { return m_bytes.size(); }
    int operator[](std::size_t at) const { return m_bytes[at]; }

private:
    constexpr void requireAnchor() const
    {
        for (std::size_t at = 0; at + 1 < m_bytes.size(); ++at) {
            if (m_bytes[at] != kAny && m_bytes[at + 1] != kAny)
                return;
        }
        throw std::invalid_argument("a pattern needs two known bytes side by side");
    }

    std::span<const int> m_bytes;
};

// Whether bytes begin with the pattern.
bool startsWith(std::span<const std::uint8_t> bytes, Pattern pattern);

// Looks 32 places at a time where the processor can; the plain way everywhere else.
enum class Scan { Fastest, Plain };

// The offsets where each pattern occurs in bytes, wholly inside them, in order; all found in one pass.
std::vector<std::vector<std::uint64_t>> findAll(std::span<const std::uint8_t> bytes,
                                                std::span<const Pattern> patterns, Scan scan = Scan::Fastest);

} // namespace image
