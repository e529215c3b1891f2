/*
 * Turns a source image and an IPS or BPS patch into the patched image or a reason for refusing,
 * each through one function that walks the patch with a read cursor and checks bounds before
 * reading. Both return an Applied whose image is empty whenever refusal is set. applyIps grows a
 * copy of the source record by record until the EOF marker. applyBps checks the patch's own CRC-32
 * and the source's before building the target action by action, then checks the target's.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Applies IPS and BPS patches as any patcher does, written from the formats' descriptions apart from the
// program's writer, so that the two cannot share a mistake.
namespace patching {

using Bytes = std::vector<std::uint8_t>;

struct Applied {
    Bytes image;
    std::string refusal; // empty when the patch applied
};

inline Applied refuse(std::string why)
{
    // A refusal carries no image, so callers look at refusal first.
    return {{}, std::move(why)};
}

// Records of a 3-byte offset and a 2-byte size, both big-endian, then the bytes; a size of 0 is a run of one
// byte repeated. "EOF" ends the patch.
inline Applied applyIps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch)
{
    Bytes image(source.begin(), source.end());
    std::size_t at = 5;
    // Reading starts past the five-byte "PATCH" tag; 8 is that tag plus the three EOF bytes.
    if (patch.size() < 8 || std::string(patch.begin(), patch.begin() + 5) != "PATCH")
        return refuse("not an IPS patch");
    // Reads count bytes big-endian into value and moves at past them, or returns false without
    // moving when fewer remain.
    const auto take = [&](std::size_t count, std::uint32_t &value) {
        if (at + count > patch.size())
            return false;
        value = 0;
        for (std::size_t i = 0; i < count; ++i)
            value = value << 8 | patch[at++];
        return true;
    };
    for (;;) {
        std::uint32_t offset = 0, size = 0;
        if (!take(3, offset))
            return refuse("the patch ends inside a record");
        // The three bytes "EOF", read where an offset would be, make 0x454F46.
        if (offset == 0x454F46)
            return {image, {}};
        if (!take(2, size))
            return refuse("the patch ends inside a record");
        std::uint32_t run = 0, value = 0;
        const bool repeated = size == 0;
        if (repeated && !(take(2, run) && take(1, value)))
            return refuse("the patch ends inside a run");
        const std::size_t length = repeated ? run : size;
        if (!repeated && at + length > patch.size())
            return refuse("the patch ends inside a record");
        // A record may write past the source's end; the image then grows to fit, zero-filled in
        // between.
        if (image.size() < offset + length)
            image.resize(offset + length);
        for (std::size_t i = 0; i < length; ++i)
            image[offset + i] = repeated ? static_cast<std::uint8_t>(value) : patch[at + i];
        if (!repeated)
            at += length;
    }
}

inline std::uint32_t crcOf(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// "BPS1", the sizes of source, target and metadata, the metadata, actions, then the CRC-32 of source, target
// and everything before it, little-endian.
inline Applied applyBps(std::span<const std::uint8_t> source, std::span<const std::uint8_t> patch)
{
    if (patch.size() < 4 + 3 + 12 || std::string(patch.begin(), patch.begin() + 4) != "BPS1")
        return refuse("not a BPS patch");
    // end marks the three trailing CRC-32s: the source's at end, the target's at end + 4, the
    // patch's own at end + 8.
    const std::size_t end = patch.size() - 12;
    std::size_t at = 4;
    bool overrun = false;
    // Seven bits per byte, low group first, and a set top bit ends the number. Adding shift after
    // each non-final byte gives every value a single spelling, so bytes 00 81 read 0, then 128,
    // then 256. Running into end sets overrun instead of reading the checksums.
    const auto number = [&] {
        std::uint64_t value = 0, shift = 1;
        for (;;) {
            if (at >= end) {
                overrun = true;
                return value;
            }
            const std::uint8_t byte = patch[at++];
            value += (byte & 0x7F) * shift;
            if (byte & 0x80)
                return value;
            shift <<= 7;
            value += shift;
        }
    };
    const auto word = [&](std::size_t from) {
        return static_cast<std::uint32_t>(patch[from] | patch[from + 1] << 8 | patch[from + 2] << 16
                                          | static_cast<std::uint32_t>(patch[from + 3]) << 24);
    };
    if (crcOf(patch.first(patch.size() - 4)) != word(end + 8))
        return refuse("the patch checksum is wrong");
    const std::uint64_t sourceSize = number(), targetSize = number(), metadataSize = number();
    if (sourceSize != source.size())
        return refuse("the source is not the size the patch was made for");
    if (crcOf(source) != word(end))
        return refuse("the source checksum is wrong");
    // The metadata is skipped unread.
    at += metadataSize;
    Bytes target(targetSize);
    std::uint64_t output = 0, sourceRelative = 0, targetRelative = 0;
    while (at < end && !overrun) {
        const std::uint64_t action = number();
        // The low two bits pick the action and the rest is the length less one: action 0x0D is a
        // TargetRead of four bytes.
        const std::uint64_t length = (action >> 2) + 1;
        if (output + length > targetSize)
            return refuse("an action writes past the target");
        switch (action & 3) {
        // SourceRead takes the source's bytes at the same offsets the target is being written.
        case 0: // SourceRead
            if (output + length > source.size())
                return refuse("an action reads past the source");
            for (std::uint64_t i = 0; i < length; ++i, ++output)
                target[output] = source[output];
            break;
        case 1: // TargetRead
            if (at + length > end)
                return refuse("the patch ends inside an action");
            for (std::uint64_t i = 0; i < length; ++i, ++output)
                target[output] = patch[at++];
            break;
        case 2:   // SourceCopy
        case 3: { // TargetCopy
            const std::uint64_t step = number();
            std::uint64_t &relative = (action & 3) == 2 ? sourceRelative : targetRelative;
            // Each copy kind keeps its own offset across actions. A step's low bit makes it a move
            // back, so a step of 5 moves back 2. A move below zero wraps to a huge value, which
            // the check below refuses.
            relative = step & 1 ? relative - (step >> 1) : relative + (step >> 1);
            for (std::uint64_t i = 0; i < length; ++i, ++output, ++relative) {
                // A TargetCopy may read a byte it wrote only moments before, which repeats a run,
                // but never one not yet written.
                if ((action & 3) == 2 ? relative >= source.size() : relative >= output)
                    return refuse("a copy reaches outside what it may read");
                target[output] = (action & 3) == 2 ? source[relative] : target[relative];
            }
            break;
        }
        }
    }
    // The actions must stop exactly at end, with every target byte written.
    if (overrun || output != targetSize)
        return refuse("the actions do not make the whole target");
    if (crcOf(target) != word(end + 4))
        return refuse("the target checksum is wrong");
    return {target, {}};
}

} // namespace patching
