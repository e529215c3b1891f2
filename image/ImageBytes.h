#pragma once

#include "Result.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

// A cartridge image's bytes, and the game's way of addressing them: a bank and an address inside it.
namespace image {

// Bank 0 lies at file offsets 0..0x3FFF and at the same addresses; every other bank is switched into the
// window 0x4000..0x7FFF.
inline constexpr std::uint64_t kBankSize = 0x4000;
inline constexpr std::uint16_t kBankWindow = 0x4000;

// The cartridge header: the title ends in a three-letter tag of the game, then the game code names the
// release, its last letter the language.
inline constexpr std::uint64_t kTagOffset = 0x13C;
inline constexpr std::size_t kTagSize = 3;
inline constexpr std::uint64_t kGameCodeOffset = 0x13F;
inline constexpr std::size_t kGameCodeSize = 4;

// The header's ROM size: 32 KiB doubled so many times.
inline constexpr std::uint64_t kRomSizeOffset = 0x148;
inline constexpr std::uint64_t kSmallestRom = 32 * 1024;
inline constexpr std::uint8_t kLargestRomSizeCode = 8;

// Larger than any Game Boy Color cartridge: a file this long is no image whose maps can be read.
inline constexpr std::uint64_t kLargestCartridge = 8 * 1024 * 1024;

// The file offset of an address in a bank; none where the address lies outside the bank.
std::optional<std::uint64_t> fileOffset(std::uint8_t bank, std::uint16_t address);

// The address at which a bank shows a file offset.
std::uint16_t addressOf(std::uint64_t offset);

// The game stores words low byte first.
inline std::uint16_t wordAt(const std::uint8_t *bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

enum class ReadFault { PastTheEnd, OutsideItsBank };

// An image's bytes as read from its file, in storage that the read fills at once and so is not cleared
// first: clearing a 2 MB image costs a fifth of reading it.
class FileBytes {
public:
    FileBytes() = default;
    explicit FileBytes(std::size_t size)
        : m_bytes(std::make_unique_for_overwrite<std::uint8_t[]>(size)), m_size(size)
    {
    }
    explicit FileBytes(std::span<const std::uint8_t> bytes) : FileBytes(bytes.size())
    {
        if (!bytes.empty())
            std::memcpy(m_bytes.get(), bytes.data(), bytes.size());
    }

    std::uint8_t *data() { return m_bytes.get(); }
    std::span<const std::uint8_t> all() const { return {m_bytes.get(), m_size}; }

private:
    std::unique_ptr<std::uint8_t[]> m_bytes;
    std::size_t m_size = 0;
};

// The image's bytes, read once; every read is bounded by them, and one outside them is a failure.
class ImageBytes {
public:
    template <typename T> using Result = image::Result<T, ReadFault>;

    ImageBytes() = default;
    explicit ImageBytes(FileBytes bytes) : m_bytes(std::make_shared<const FileBytes>(std::move(bytes))) {}
    explicit ImageBytes(std::span<const std::uint8_t> bytes) : ImageBytes(FileBytes(bytes)) {}

    std::size_t size() const { return all().size(); }
    std::span<const std::uint8_t> all() const
    {
        return m_bytes ? m_bytes->all() : std::span<const std::uint8_t>();
    }
    // What lies from offset on, count bytes at most: shorter, or empty, where the image ends.
    std::span<const std::uint8_t> upTo(std::uint64_t offset, std::uint64_t count) const;

    Result<std::span<const std::uint8_t>> bytes(std::uint64_t offset, std::uint64_t count) const;
    Result<std::uint8_t> byte(std::uint64_t offset) const;
    Result<std::uint16_t> word(std::uint64_t offset) const;
    // The file offset of an address in a bank, inside the image.
    Result<std::uint64_t> offsetOf(std::uint8_t bank, std::uint16_t address) const;
    // What lies from an address to the end of its bank: shorter where the image ends first.
    Result<std::span<const std::uint8_t>> restOfBank(std::uint8_t bank, std::uint16_t address) const;
    // The address stored at offset, resolved in bank.
    Result<std::uint64_t> pointer(std::uint64_t at, std::uint8_t bank) const;

private:
    // Copies share the bytes, which nothing changes after the read.
    std::shared_ptr<const FileBytes> m_bytes;
};

} // namespace image
