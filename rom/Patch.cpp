#include "Patch.h"

#include <zlib.h>

#include <algorithm>

namespace rom {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes of the image that the writes touch, next to each other.
struct Stretch {
    std::uint64_t offset;
    std::uint64_t size;
};

std::vector<Stretch> stretchesOf(const std::vector<StartDataWrite> &writes)
{
    std::vector<std::uint64_t> offsets;
    for (const StartDataWrite &write : writes) {
        for (std::uint64_t i = 0; i < write.bytes.size(); ++i)
            offsets.push_back(write.offset + i);
    }
    std::ranges::sort(offsets);
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    std::vector<Stretch> stretches;
    for (const std::uint64_t offset : offsets) {
        if (!stretches.empty() && stretches.back().offset + stretches.back().size == offset)
            ++stretches.back().size;
        else
            stretches.push_back({offset, 1});
    }
    return stretches;
}

// In the order a save writes them: a later write over an earlier one wins.
Bytes written(std::span<const std::uint8_t> image, const std::vector<StartDataWrite> &writes)
{
    Bytes target(image.begin(), image.end());
    for (const StartDataWrite &write : writes)
        std::ranges::copy(write.bytes, std::span(target).subspan(write.offset, write.bytes.size()).begin());
    return target;
}

void putBigEndian(Bytes &out, std::uint64_t value, int bytes)
{
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putLittleEndian32(Bytes &out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Seven bits a byte, the last one flagged; each further byte counts from where the shorter forms end.
void putNumber(Bytes &out, std::uint64_t value)
{
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(0x80 | low);
            return;
        }
        out.push_back(low);
        --value;
    }
}

std::uint32_t crcOf(std::span<const std::uint8_t> bytes)
{
    return static_cast<std::uint32_t>(crc32_z(crc32_z(0, nullptr, 0), bytes.data(), bytes.size()));
}

// A record's offset of "EOF" would read as the end of the patch.
constexpr std::uint64_t kIpsEndAsOffset = 0x454F46;
// A record says where in 3 bytes and how much in 2.
constexpr std::uint64_t kIpsOffsetsEnd = 1 << 24, kIpsLongestRecord = 0xFFFF;

// A save's stretches are a few bytes each: one record apiece.
PatchResult ipsPatch(const Bytes &target, const std::vector<Stretch> &stretches)
{
    Bytes patch{'P', 'A', 'T', 'C', 'H'};
    for (Stretch stretch : stretches) {
        if (stretch.offset == kIpsEndAsOffset) {
            --stretch.offset;
            ++stretch.size;
        }
        if (stretch.offset + stretch.size > kIpsOffsetsEnd)
            return std::string("an IPS patch reaches no byte at or past 16 MiB; save it as a BPS patch");
        if (stretch.size > kIpsLongestRecord)
            return std::string("an IPS record holds at most 65535 bytes");
        putBigEndian(patch, stretch.offset, 3);
        putBigEndian(patch, stretch.size, 2);
        const auto from = target.begin() + static_cast<std::ptrdiff_t>(stretch.offset);
        patch.insert(patch.end(), from, from + static_cast<std::ptrdiff_t>(stretch.size));
    }
    patch.insert(patch.end(), {'E', 'O', 'F'});
    return patch;
}

// The image's own bytes up to each stretch, then the stretch's new bytes.
Bytes bpsPatch(std::span<const std::uint8_t> source, const Bytes &target,
               const std::vector<Stretch> &stretches)
{
    enum Action : std::uint64_t { SourceRead = 0, TargetRead = 1 };
    const auto putAction = [](Bytes &out, Action action, std::uint64_t length) {
        putNumber(out, (length - 1) << 2 | action);
    };
    Bytes patch{'B', 'P', 'S', '1'};
    putNumber(patch, source.size());
    putNumber(patch, target.size());
    putNumber(patch, 0); // no metadata
    std::uint64_t done = 0;
    for (const Stretch &stretch : stretches) {
        if (stretch.offset > done)
            putAction(patch, SourceRead, stretch.offset - done);
        putAction(patch, TargetRead, stretch.size);
        const auto from = target.begin() + static_cast<std::ptrdiff_t>(stretch.offset);
        patch.insert(patch.end(), from, from + static_cast<std::ptrdiff_t>(stretch.size));
        done = stretch.offset + stretch.size;
    }
    if (done < target.size())
        putAction(patch, SourceRead, target.size() - done);
    putLittleEndian32(patch, crcOf(source));
    putLittleEndian32(patch, crcOf(target));
    putLittleEndian32(patch, crcOf(patch));
    return patch;
}

} // namespace

PatchResult makePatch(PatchFormat format, std::span<const std::uint8_t> image,
                      const std::vector<StartDataWrite> &writes)
{
    const Bytes target = written(image, writes);
    const std::vector<Stretch> stretches = stretchesOf(writes);
    return format == PatchFormat::Ips ? ipsPatch(target, stretches) : bpsPatch(image, target, stretches);
}

} // namespace rom
