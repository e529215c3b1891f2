// The start data: a few changes to an image of a chosen length, whose start data must then be found where it
// lies wholly inside the file, or be refused with a reason. Built with libFuzzer (tools/fuzz.sh); an abort is
// a finding. The first input byte picks the length.
#include "FuzzInput.h"
#include "RomLayout.h"
#include "RomPatcher.h"

#include <algorithm>
#include <array>

namespace {

using fuzzing::require;
using namespace rom::layout;

// Every bank the start data may lie in, just enough for the fixed table, one byte short of it, the tag
// alone, and more than the patcher reads.
constexpr std::array<std::size_t, 5> kLengths = {kStartDataReach, kLocationOffset + kLocationSize,
                                                 kLocationOffset + kLocationSize - 1, kTagOffset + kTagSize,
                                                 kStartDataReach + kBankSize};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    fuzzing::Bytes image(kLengths[data[0] % kLengths.size()], 0);
    fuzzing::applyChanges(image, {data + 1, size - 1});

    const rom::ReadResult found = rom::startDataIn(image, image.size());

    if (found.outcome != rom::Outcome::Ok) {
        require(found.fault != rom::Fault::None && !found.reason.empty(), "a refusal without a reason");
        return 0;
    }
    const auto text = [&](std::uint64_t at, std::size_t count) {
        return std::string_view(reinterpret_cast<const char *>(image.data() + at), count);
    };
    require(found.kind == rom::RomKind::Crystal
                ? text(kTitleOffset, kCrystalTitle.size()) == kCrystalTitle
                : text(kTagOffset, kTagSize) == (found.kind == rom::RomKind::Gold ? kGoldTag : kSilverTag),
            "the kind is not the header's");
    const rom::StartPlaces &at = found.places;
    require(at.location + kLocationSize <= image.size() && at.moneyHigh < image.size()
                && at.moneyLow < image.size(),
            "a place lies outside the file");
    require(at.moneyHigh != at.moneyLow
                && std::ranges::none_of(std::array{at.moneyHigh, at.moneyLow},
                                        [&](std::uint64_t money) {
                                            return money >= at.location
                                                   && money < at.location + kLocationSize;
                                        }),
            "the places overlap");
    require(found.location
                == rom::StartLocation{image[at.location], image[at.location + 1], image[at.location + 2],
                                      image[at.location + 3]},
            "the location is not what the image holds where it was found");
    return 0;
}
