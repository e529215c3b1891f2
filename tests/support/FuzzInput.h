#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

// A fuzz input is a few changes to a known image, so that a few kilobytes reach every table: records of a
// 3-byte offset (low byte first), a length byte and that many bytes. Offsets wrap around the image.
namespace fuzzing {

using Bytes = std::vector<std::uint8_t>;

inline void applyChanges(std::span<std::uint8_t> image, std::span<const std::uint8_t> changes)
{
    if (image.empty())
        return;
    for (std::size_t at = 0; at + 4 <= changes.size();) {
        std::size_t offset = (changes[at] | changes[at + 1] << 8 | changes[at + 2] << 16) % image.size();
        const std::size_t length = changes[at + 3];
        at += 4;
        for (std::size_t i = 0; i < length && at < changes.size(); ++i, ++at, ++offset)
            image[offset % image.size()] = changes[at];
    }
}

// The changes that turn base into changed, which must be as long: the seeds' way of writing an image.
inline Bytes changesBetween(const Bytes &base, const Bytes &changed)
{
    Bytes changes;
    for (std::size_t at = 0; at < base.size();) {
        if (base[at] == changed[at]) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < base.size() && at - start < 255 && base[at] != changed[at])
            ++at;
        changes.insert(changes.end(),
                       {static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(start >> 8),
                        static_cast<std::uint8_t>(start >> 16), static_cast<std::uint8_t>(at - start)});
        changes.insert(changes.end(), changed.begin() + static_cast<std::ptrdiff_t>(start),
                       changed.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return changes;
}

// A broken promise is a finding: the fuzzer keeps the input that broke it.
inline void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace fuzzing
