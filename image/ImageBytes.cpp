/*
 * Converts between the game's bank-and-address pointers and file offsets, and reads the loaded
 * image with every access checked against its end. The free functions do the arithmetic alone.
 * offsetOf adds the image's bound to it, and restOfBank and pointer build on offsetOf, so a read
 * either fails with a ReadFault or lies wholly inside the bytes.
 */
#include "ImageBytes.h"

#include <algorithm>

namespace image {

std::optional<std::uint64_t> fileOffset(std::uint8_t bank, std::uint16_t address)
{
    // Bank 0 answers only below the window, at its own address. In any other bank, 0x4100 in bank
    // 2 gives 2 * 0x4000 + 0x100 = 0x8100.
    if (bank == 0)
        return address < kBankWindow ? std::optional<std::uint64_t>(address) : std::nullopt;
    if (address < kBankWindow || address >= 2 * kBankWindow)
        return std::nullopt;
    return bank * kBankSize + (address - kBankWindow);
}

// Offsets in the first bank keep their value, and later ones land in the window with the bank
// dropped: 0x8100 gives 0x100 + 0x4000 = 0x4100.
std::uint16_t addressOf(std::uint64_t offset)
{
    const auto inBank = static_cast<std::uint16_t>(offset % kBankSize);
    return offset < kBankSize ? inBank : static_cast<std::uint16_t>(kBankWindow + inBank);
}

std::span<const std::uint8_t> ImageBytes::upTo(std::uint64_t offset, std::uint64_t count) const
{
    if (offset >= size())
        return {};
    return all().subspan(static_cast<std::size_t>(offset),
                         static_cast<std::size_t>(std::min(count, size() - offset)));
}

ImageBytes::Result<std::span<const std::uint8_t>> ImageBytes::bytes(std::uint64_t offset,
                                                                    std::uint64_t count) const
{
    // Testing offset first keeps size() - offset from wrapping, and comparing count with that
    // difference avoids adding offset and count. A count of 0 at the very end yields an empty
    // span, not a fault.
    if (offset > size() || count > size() - offset)
        return ReadFault::PastTheEnd;
    return all().subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
}

ImageBytes::Result<std::uint8_t> ImageBytes::byte(std::uint64_t offset) const
{
    if (offset >= size())
        return ReadFault::PastTheEnd;
    return all()[static_cast<std::size_t>(offset)];
}

ImageBytes::Result<std::uint16_t> ImageBytes::word(std::uint64_t offset) const
{
    const auto read = bytes(offset, 2);
    if (!read.ok())
        return read.error();
    return wordAt(read.value().data());
}

ImageBytes::Result<std::uint64_t> ImageBytes::offsetOf(std::uint8_t bank, std::uint16_t address) const
{
    const auto offset = fileOffset(bank, address);
    if (!offset)
        return ReadFault::OutsideItsBank;
    if (*offset >= size())
        return ReadFault::PastTheEnd;
    return *offset;
}

ImageBytes::Result<std::span<const std::uint8_t>> ImageBytes::restOfBank(std::uint8_t bank,
                                                                         std::uint16_t address) const
{
    const auto offset = offsetOf(bank, address);
    if (!offset.ok())
        return offset.error();
    // This is the end of the bank that holds the offset: 0x8100 lies in bank 2, which ends at 3 *
    // 0x4000 = 0xC000, so at most 0x3F00 bytes are taken.
    const std::uint64_t bankEnd = (offset.value() / kBankSize + 1) * kBankSize;
    return upTo(offset.value(), bankEnd - offset.value());
}

ImageBytes::Result<std::uint64_t> ImageBytes::pointer(std::uint64_t at, std::uint8_t bank) const
{
    const auto address = word(at);
    if (!address.ok())
        return address.error();
    return offsetOf(bank, address.value());
}

} // namespace image
