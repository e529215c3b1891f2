#include "Patterns.h"

#include <array>
#include <bitset>
#include <cassert>
#include <memory>

namespace image {

namespace {

// Two known bytes side by side in a pattern: the pass looks for these, and compares the whole pattern only
// where they stand.
struct Anchor {
    std::size_t pattern;
    std::size_t at; // in the pattern
};

std::size_t anchorOf(Pattern pattern)
{
    for (std::size_t at = 0; at + 1 < pattern.size(); ++at) {
        if (pattern[at] != kAny && pattern[at + 1] != kAny)
            return at;
    }
    assert(false && "a pattern needs two known bytes side by side");
    return 0;
}

bool matches(const std::uint8_t *bytes, Pattern pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != kAny && bytes[i] != pattern[i])
            return false;
    }
    return true;
}

} // namespace

std::vector<std::vector<std::uint64_t>> findAll(std::span<const std::uint8_t> bytes,
                                                std::span<const Pattern> patterns)
{
    std::vector<std::vector<std::uint64_t>> found(patterns.size());
    // Every pair of bytes that starts an anchor, as a bit, and the anchors each pair starts.
    auto pairs = std::make_unique<std::bitset<0x10000>>();
    std::vector<std::vector<Anchor>> anchors(0x100);
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const std::size_t at = anchorOf(patterns[p]);
        const auto first = static_cast<std::uint8_t>(patterns[p][at]);
        const auto second = static_cast<std::uint8_t>(patterns[p][at + 1]);
        pairs->set(first | second << 8);
        anchors[first].push_back({p, at});
    }
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        if (!pairs->test(bytes[i] | bytes[i + 1] << 8))
            continue;
        for (const Anchor &anchor : anchors[bytes[i]]) {
            const Pattern pattern = patterns[anchor.pattern];
            if (i < anchor.at || i - anchor.at + pattern.size() > bytes.size())
                continue;
            const std::size_t start = i - anchor.at;
            if (matches(bytes.data() + start, pattern))
                found[anchor.pattern].push_back(start);
        }
    }
    return found;
}

} // namespace image
