/*
 * Decodes the game's compressed tile graphics into a byte vector, one command at a time, until the
 * 0xFF end byte. decompress reads each command's head through Stream, a cursor over the input that
 * reports when bytes run out. It writes literal bytes, runs and zeros itself, and hands the three
 * copy commands to copyEarlier, which reads back from what is already in the output. Each failure
 * returns at once as an LzFault, and describe turns a fault into text for the user.
 */
#include "Lz.h"

#include <optional>

namespace maps::lz {

namespace {

// These are numbered as the three high bits of a command's head give them, so their order must
// stay as it is.
enum Command { Literal, Repeat, Alternate, Zeros, Copy, CopyMirrored, CopyBackwards };

constexpr std::uint8_t kEnd = 0xFF;
// A head whose three high bits are all set takes a second byte and a ten-bit count.
constexpr int kLongForm = 7;

// Reverses the order of the eight bits, so 0x01 becomes 0x80 and 0x06 becomes 0x60.
std::uint8_t mirrored(std::uint8_t byte)
{
    std::uint8_t result = 0;
    for (int bit = 0; bit < 8; ++bit)
        result = static_cast<std::uint8_t>(result | (((byte >> bit) & 1) << (7 - bit)));
    return result;
}

// The stream, read a byte at a time.
class Stream {
public:
    explicit Stream(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    // False once the stream has ended.
    bool next(std::uint8_t &byte)
    {
        if (m_at >= m_bytes.size())
            return false;
        byte = m_bytes[m_at++];
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Count bytes of what was written before, from where the stream says, as the command copies them.
std::optional<LzFault> copyEarlier(Stream &stream, std::vector<std::uint8_t> &out, int command,
                                   std::size_t count)
{
    std::uint8_t first = 0;
    if (!stream.next(first))
        return LzFault::EndsEarly;
    std::size_t source = 0;
    // With the high bit set, the low seven bits count back from the end of the output, so 0x83
    // starts 4 bytes back. Otherwise this byte and the next form a big-endian position from the
    // start, so 0x01, 0x20 starts at 288.
    if (first & 0x80) {
        const std::size_t back = (first & 0x7Fu) + 1;
        if (back > out.size())
            return LzFault::CopyBeforeStart;
        source = out.size() - back;
    } else {
        std::uint8_t low = 0;
        if (!stream.next(low))
            return LzFault::EndsEarly;
        source = static_cast<std::size_t>(first) << 8 | low;
    }
    const bool backwards = command == CopyBackwards;
    // A backwards copy reads source, source − 1 and so on, so it needs count − 1 bytes below
    // source: from source 2 it may copy at most 3.
    if (source >= out.size() || (backwards && source + 1 < count))
        return LzFault::CopyOutside;
    for (std::size_t i = 0; i < count; ++i) {
        // Forward copies may overlap what they write: a short run then repeats.
        const std::uint8_t byte = out[backwards ? source - i : source + i];
        out.push_back(command == CopyMirrored ? mirrored(byte) : byte);
    }
    return std::nullopt;
}

} // namespace

image::Result<std::vector<std::uint8_t>, LzFault> decompress(std::span<const std::uint8_t> stream,
                                                             std::size_t maxOutput)
{
    std::vector<std::uint8_t> out;
    Stream input(stream);
    constexpr LzFault truncated = LzFault::EndsEarly;

    for (;;) {
        std::uint8_t head = 0;
        if (!input.next(head))
            return truncated;
        if (head == kEnd)
            return out;
        // In the short form the high three bits pick the command and the low five count 1 to 32,
        // so head 0x22 repeats the next byte 3 times.
        int command = head >> 5;
        std::size_t count = (head & 0x1F) + 1u;
        if (command == kLongForm) {
            std::uint8_t low = 0;
            if (!input.next(low))
                return truncated;
            // In the long form bits 2 to 4 pick the command, and bits 0 and 1 with the next byte
            // count 1 to 1024, so head 0xE1 then 0x05 gives 262 literal bytes. A long form that
            // names itself again is read as a plain copy.
            command = (head >> 2) & 7;
            count = ((static_cast<std::size_t>(head & 3) << 8) | low) + 1;
            if (command == kLongForm)
                command = Copy;
        }
        // This is checked before anything is written, so the output never grows past maxOutput.
        if (out.size() + count > maxOutput)
            return LzFault::TooLong;

        switch (command) {
        case Literal:
            for (std::size_t i = 0; i < count; ++i) {
                std::uint8_t byte = 0;
                if (!input.next(byte))
                    return truncated;
                out.push_back(byte);
            }
            break;
        case Repeat:
        case Alternate: {
            std::uint8_t pair[2] = {};
            if (!input.next(pair[0]) || (command == Alternate && !input.next(pair[1])))
                return truncated;
            for (std::size_t i = 0; i < count; ++i)
                out.push_back(command == Repeat ? pair[0] : pair[i % 2]);
            break;
        }
        case Zeros:
            out.insert(out.end(), count, 0);
            break;
        default:
            if (const auto fault = copyEarlier(input, out, command, count))
                return *fault;
            break;
        }
    }
}

// Any value outside the first three, CopyOutside included, gets the last text.
std::string_view describe(LzFault fault)
{
    switch (fault) {
    case LzFault::EndsEarly:
        return "the compressed graphics end early";
    case LzFault::TooLong:
        return "the compressed graphics decode to more than they may";
    case LzFault::CopyBeforeStart:
        return "a copy in the compressed graphics starts before their beginning";
    case LzFault::CopyOutside:
        break;
    }
    return "a copy in the compressed graphics reaches outside what was decoded";
}

} // namespace maps::lz
