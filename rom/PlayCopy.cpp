/*
 * Builds a playable copy of an image by locating the start data, the spawn loader and the intro's
 * clock. It applies the chosen place and money as a save writes them and sets the hour the intro
 * offers. It also reads, from the unchanged image, the work-memory addresses the play program
 * watches.
 */
#include "PlayCopy.h"

#include "Patterns.h"
#include "RomLayout.h"

#include <algorithm>
#include <array>

namespace rom {

image::Result<PlayCopy, std::string> playCopy(std::span<const std::uint8_t> image, const PlayStart &start)
{
    const ReadResult read = startDataIn(image, image.size());
    if (read.outcome != Outcome::Ok)
        return read.reason;
    const StartPlaces &places = read.places;
    const auto spawnCode = spawnCodeFor(image, places);
    const std::array<image::Pattern, 1> clock = {layout::kOfferedHourCode};
    const auto clocks = image::findAll(image, clock).front();
    // The last place store's operand ends 2 bytes past its offset, so this check bounds every
    // store operand read below.
    if (!spawnCode || *spawnCode + layout::kPlaceStoreAddresses.back() + 2 > image.size())
        return std::string("cannot find the code that loads the start, so the game cannot be followed");
    if (clocks.size() != 1)
        return std::string("cannot find the intro's clock in this image");

    PlayCopy copy;
    copy.bytes.assign(image.begin(), image.end());
    const StartLocation &own = read.location;
    copy.location = {start.bank.value_or(own.bank), start.number.value_or(own.number),
                     start.x.value_or(own.x), start.y.value_or(own.y)};
    copy.amount = start.amount.value_or(
        static_cast<std::uint16_t>(image[places.moneyHigh] << 8 | image[places.moneyLow]));
    for (const StartDataWrite &write : startDataWrites(places, copy.location, copy.amount))
        std::ranges::copy(write.bytes, copy.bytes.begin() + static_cast<std::ptrdiff_t>(write.offset));
    copy.bytes[clocks.front() + layout::kOfferedHourInCode] = static_cast<std::uint8_t>(start.hour);
    copy.hour = start.hour;
    copy.memory = findGameMemory(image);

    const auto stored = [&](std::uint64_t at) { return image::wordAt(image.data() + at); };
    const auto &stores = layout::kPlaceStoreAddresses;
    // Example: a money high byte at 0x5D01 puts the money pattern at 0x5CFD, so the first money
    // store's address is the word at 0x5CFE.
    copy.addresses = {stored(*spawnCode + stores[0]), stored(*spawnCode + stores[1]),
                      stored(*spawnCode + stores[2]), stored(*spawnCode + stores[3]),
                      stored(places.moneyHigh - layout::kMoneyHighInCode + layout::kMoneyStoreAddresses[0])};
    return copy;
}

} // namespace rom
