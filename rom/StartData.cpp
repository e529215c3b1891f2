/*
 * Decides which release an image is and finds the file offsets of its start location and its two
 * money bytes. findPatterns scans a window of the file once for three code and table patterns, and
 * keeps each hit only if it lies wholly inside the bank that uses it. The spawn table is found two
 * ways, from the bytes that follow it and from the code that reads it. The money code is kept only
 * where its three stores go to consecutive addresses. placeNamedBy settles several hits, and
 * findPlaces falls back to the fixed offsets only while no evidence says the image keeps its data
 * elsewhere. readStartData reads the file once and hands the bytes to startDataIn, while
 * spawnCodeFor and readSpawnPoints serve callers that already hold the image.
 */
#include "RomPatcher.h"

#include "Patterns.h"
#include "RomLayout.h"
#include "StartData.h"

#include <algorithm>
#include <fcntl.h>

// Finding the start data: which release an image is, and where it keeps its start and its money.
namespace rom {

using namespace startdata;

namespace {

// The start data's patterns, in one pass over the banks that hold them.
struct Found {
    // Absolute file offsets, already filtered to the right bank.
    std::vector<std::uint64_t> tails, spawnCodes, moneyCodes;
};

Found findPatterns(ByteSpan image)
{
    // One window, starting at the money code's bank, is searched for all three patterns in a
    // single findAll call; found[i] follows the order of patterns.
    const ByteSpan banks = slice(image, layout::kMoneyCodeBankOffset, layout::kStartDataReach);
    const std::array<image::Pattern, 3> patterns = {layout::kSpawnTail, layout::kSpawnCode,
                                                    layout::kMoneyCode};
    auto found = image::findAll(banks, patterns);
    // Each pattern counts only in its own bank, as the code that reads it runs there.
    const auto inBank = [](const std::vector<std::uint64_t> &offsets, std::uint64_t bank,
                           std::size_t length) {
        std::vector<std::uint64_t> kept;
        for (const std::uint64_t offset : offsets) {
            // findAll offsets are relative to the window, so the window's start is added back to
            // get file offsets.
            const std::uint64_t at = layout::kMoneyCodeBankOffset + offset;
            // The whole pattern must fit inside the bank, so a hit that starts two bytes before
            // the bank ends and is four bytes long is dropped.
            if (at >= bank && at + length <= bank + layout::kBankSize)
                kept.push_back(at);
        }
        return kept;
    };
    return {inBank(found[0], layout::kSpawnBankOffset, layout::kSpawnTail.size()),
            inBank(found[1], layout::kSpawnBankOffset, layout::kSpawnCode.size()),
            inBank(found[2], layout::kMoneyCodeBankOffset, layout::kMoneyCode.size())};
}

// The spawn tables that the tails name: entry 0 lies before its tail, in the same bank.
std::vector<std::uint64_t> spawnTablesByTail(const std::vector<std::uint64_t> &tails)
{
    std::vector<std::uint64_t> tables;
    for (const std::uint64_t tail : tails) {
        // Requiring room for a whole location before the tail keeps entry 0 in the spawn bank, and
        // keeps the subtraction from going below the bank's start.
        if (tail >= layout::kSpawnBankOffset + layout::kLocationSize)
            tables.push_back(tail - layout::kLocationSize);
    }
    return tables;
}

// The spawn tables that the code names, where they lie wholly in its bank.
std::vector<std::uint64_t> spawnTablesByCode(ByteSpan image, const std::vector<std::uint64_t> &codes)
{
    std::vector<std::uint64_t> tables;
    for (const std::uint64_t code : codes) {
        const std::uint16_t address = image::wordAt(image.data() + code + layout::kSpawnTableOperand);
        const auto first = image::fileOffset(layout::kSpawnBank, address);
        const auto last = image::fileOffset(layout::kSpawnBank,
                                            static_cast<std::uint16_t>(address + layout::kLocationSize - 1));
        // The 16-bit address of the table's last byte can wrap past 0xFFFF; requiring the last
        // offset to be above the first, with both mapped into the bank, rejects a table that runs
        // out of its bank.
        if (first && last && *last > *first)
            tables.push_back(*first);
    }
    return tables;
}

// The money codes whose three stores go to consecutive addresses.
std::vector<std::uint64_t> storingMoney(ByteSpan image, const std::vector<std::uint64_t> &codes)
{
    std::vector<std::uint64_t> kept;
    for (const std::uint64_t code : codes) {
        const auto &stores = layout::kMoneyStoreAddresses;
        // The three store operands must read X, X + 1 and X + 2; any other value rules that hit
        // out.
        const std::uint16_t money = image::wordAt(image.data() + code + stores[0]);
        if (image::wordAt(image.data() + code + stores[1]) == static_cast<std::uint16_t>(money + 1)
            && image::wordAt(image.data() + code + stores[2]) == static_cast<std::uint16_t>(money + 2))
            kept.push_back(code);
    }
    return kept;
}

Failure ambiguity(const std::string &what)
{
    return failed(Fault::AmbiguousLayout, "the image's layout is ambiguous: " + what
                                              + ", so this program cannot tell which one a new game uses");
}

// The one place a pattern names, or none when it is found nowhere. Several places are ambiguous unless the
// fixed place is among them.
Result<std::optional<std::uint64_t>> placeNamedBy(const std::vector<std::uint64_t> &found,
                                                  std::uint64_t fixed, const char *what)
{
    // No hits gives an empty answer, not a failure; the caller decides whether a fixed place may
    // stand in.
    if (found.empty())
        return std::optional<std::uint64_t>{};
    if (found.size() == 1)
        return std::optional{found.front()};
    // For hits {A, fixed, B} the fixed place wins; for {A, B} without it, the result is
    // AmbiguousLayout saying "appears 2 times".
    if (std::ranges::find(found, fixed) != found.end())
        return std::optional{fixed};
    return ambiguity(std::string(what) + " appears " + std::to_string(found.size()) + " times");
}

std::string_view textAt(ByteSpan image, std::uint64_t offset, std::size_t size)
{
    const ByteSpan bytes = slice(image, offset, size);
    // Past the image's end the view is short or empty, so comparing it against a full string
    // simply fails.
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

bool keepsItsOwnLayout(ByteSpan image, RomKind kind)
{
    // Crystal always counts. Gold and Silver count only when their game code is in the list of
    // releases that keep their own layout.
    return kind == RomKind::Crystal
           || std::ranges::find(layout::kReleasesWithOwnLayout,
                                textAt(image, layout::kGameCodeOffset, layout::kGameCodeSize))
                  != layout::kReleasesWithOwnLayout.end();
}

// The header names Crystal: the rest of it and the code must agree.
Result<RomKind> readCrystal(ByteSpan image)
{
    const auto refuse = [](const std::string &why) {
        return Failure{Outcome::Failed, Fault::NotCrystal, "its header names Pokémon Crystal, but " + why};
    };
    // Three checks in order: the game code's prefix, the colour-only flag, and the tiles code
    // found exactly once in the first bank.
    if (!textAt(image, layout::kGameCodeOffset, layout::kGameCodeSize)
             .starts_with(layout::kCrystalGameCodePrefix))
        return refuse("its game code is not Crystal's");
    if (const ByteSpan flag = slice(image, layout::kColourFlagOffset, 1);
        flag.empty() || flag.front() != layout::kColourOnly)
        return refuse("it says it also runs on the original Game Boy, which Crystal does not");
    const std::array<image::Pattern, 1> tiles = {layout::kCrystalTilesCode};
    // Zero hits and more than one hit are both refused.
    if (image::findAll(slice(image, 0, layout::kBankSize), tiles).front().size() != 1)
        return refuse("its code is not Crystal's");
    return RomKind::Crystal;
}

} // namespace

namespace startdata {

// Where this image keeps its start data, checked to lie inside the file. The fixed places stand in for a
// pattern found nowhere only while nothing says that this image keeps its data elsewhere.
Result<StartPlaces> findPlaces(ByteSpan image, std::uint64_t fileSize, RomKind kind)
{
    const Found found = findPatterns(image);
    const auto byTail =
        placeNamedBy(spawnTablesByTail(found.tails), layout::kLocationOffset, "the start location");
    if (!byTail.ok())
        return byTail.error();
    const auto byCode = placeNamedBy(spawnTablesByCode(image, found.spawnCodes), layout::kLocationOffset,
                                     "the code that reads the start location");
    if (!byCode.ok())
        return byCode.error();
    // When both ways name a place, they must agree. When only one names it, that one is used; the
    // tail is preferred when both agree.
    if (byTail.value() && byCode.value() && *byTail.value() != *byCode.value())
        return ambiguity("the start location's table and the code that reads it name different places");
    const std::optional<std::uint64_t> location = byTail.value() ? byTail.value() : byCode.value();

    // Derived back from the fixed money-high offset, so falling back to this code gives moneyHigh
    // equal to kMoneyHighOffset.
    const std::uint64_t fixedMoneyCode = layout::kMoneyHighOffset - layout::kMoneyHighInCode;
    const auto moneyCode = placeNamedBy(storingMoney(image, found.moneyCodes), fixedMoneyCode,
                                        "the code that sets the starting money");
    if (!moneyCode.ok())
        return moneyCode.error();

    const bool ownLayout = keepsItsOwnLayout(image, kind);
    const bool moneyElsewhere = moneyCode.value() && *moneyCode.value() != fixedMoneyCode;
    const bool locationElsewhere = location && *location != layout::kLocationOffset;
    // The fixed location stands in only when the image has no layout of its own and the money code
    // is not found elsewhere; the money check below mirrors this rule.
    if (!location && (ownLayout || moneyElsewhere))
        return failed(Fault::StartDataNotFound,
                      "cannot find the table that holds the start location in this image");
    if (!moneyCode.value() && (ownLayout || locationElsewhere))
        return failed(Fault::StartDataNotFound,
                      "cannot find the code that sets the starting money in this image");

    const std::uint64_t code = moneyCode.value().value_or(fixedMoneyCode);
    const StartPlaces places{location.value_or(layout::kLocationOffset), code + layout::kMoneyHighInCode,
                             code + layout::kMoneyLowInCode};
    // end is one past the last byte any write touches; if the file has fewer bytes than that, the
    // result is TooShort.
    const std::uint64_t end =
        std::max({places.location + layout::kLocationSize, places.moneyHigh + 1, places.moneyLow + 1});
    if (fileSize < end)
        return failed(Fault::TooShort, "the file is too short to hold the start data ("
                                           + std::to_string(fileSize) + " bytes)");
    return places;
}

// Gold and Silver are told apart by the tag alone, while a Crystal title also has to pass
// readCrystal. Any other file is Unsupported rather than Failed.
Result<RomKind> readKind(ByteSpan image)
{
    const std::string_view tag = textAt(image, layout::kTagOffset, layout::kTagSize);
    if (tag == layout::kGoldTag)
        return RomKind::Gold;
    if (tag == layout::kSilverTag)
        return RomKind::Silver;
    if (textAt(image, layout::kTitleOffset, layout::kCrystalTitle.size()) == layout::kCrystalTitle)
        return readCrystal(image);
    return Failure{Outcome::Unsupported, Fault::NotGoldSilver, "it is not a Gold/Silver image"};
}

} // namespace startdata

ReadResult startDataIn(std::span<const std::uint8_t> firstBytes, std::uint64_t fileSize)
{
    const auto kind = readKind(firstBytes);
    if (!kind.ok()) {
        // The file size is kept only on this refusal; a failure to find the places returns without
        // it.
        auto result = refusal<ReadResult>(kind.error());
        result.fileSize = fileSize;
        return result;
    }
    const auto places = findPlaces(firstBytes, fileSize, kind.value());
    if (!places.ok())
        return refusal<ReadResult>(places.error());
    // The four location bytes are read as bank, number, x, y, matching the order startDataWrites
    // uses.
    const std::uint8_t *location = firstBytes.data() + places.value().location;
    ReadResult result;
    result.outcome = Outcome::Ok;
    result.fault = Fault::None;
    result.kind = kind.value();
    result.location = {location[0], location[1], location[2], location[3]};
    result.places = places.value();
    result.fileSize = fileSize;
    return result;
}

ReadResult readStartData(const std::string &path)
{
    image::ImageFile file;
    // Opened read-only, with no lock: only a save takes the lock.
    if (const auto opened = file.open(path, O_RDONLY); !opened.ok())
        return refusal<ReadResult>(fileFailure(opened.error()));
    // One byte more than the largest cartridge: enough for everything read, and for the maps to tell a
    // larger file.
    auto bytes = file.read(0, image::kLargestCartridge + 1);
    if (!bytes.ok())
        return refusal<ReadResult>(fileFailure(bytes.error()));

    // file.size() lets findPlaces and the map code tell how long the whole file is, beyond the
    // bytes read.
    ReadResult result = startDataIn(bytes.value().all(), file.size());
    if (result.outcome != Outcome::Ok)
        return result;
    // The identity covers only the first kStartDataReach bytes, the same span writeStartData
    // compares against.
    const auto identity = file.identity(slice(bytes.value().all(), 0, layout::kStartDataReach));
    if (!identity.ok())
        return refusal<ReadResult>(fileFailure(identity.error()));
    result.identity = identity.value();
    // The bytes move into the result, so the maps reuse them instead of reading the file again.
    result.image = image::ImageBytes(std::move(bytes.value()));
    return result;
}

std::optional<std::uint64_t> spawnCodeFor(std::span<const std::uint8_t> image, const StartPlaces &places)
{
    // The patterns are searched again on every call; no earlier search result is kept.
    const std::vector<std::uint64_t> codes = findPatterns(image).spawnCodes;
    const auto code = std::ranges::find_if(codes, [&](std::uint64_t at) {
        // A code counts only when its operand names exactly this table and maps wholly into the
        // spawn bank.
        return spawnTablesByCode(image, {at}) == std::vector{places.location};
    });
    return code == codes.end() ? std::nullopt : std::optional(*code);
}

std::vector<StartLocation> readSpawnPoints(std::span<const std::uint8_t> image, std::uint64_t table)
{
    std::vector<StartLocation> points;
    // The end of the bank that holds the table: a table two and a half banks in gets an end at the
    // start of the fourth bank.
    const std::uint64_t bankEnd = (table / layout::kBankSize + 1) * layout::kBankSize;
    const std::uint64_t end = std::min<std::uint64_t>(bankEnd, image.size());
    constexpr std::uint8_t last = layout::kSpawnTableEnd;
    // The game numbers its spawn points with one byte.
    for (std::uint64_t at = table; at + layout::kLocationSize <= end && points.size() < 256;
         at += layout::kLocationSize) {
        const StartLocation point{image[at], image[at + 1], image[at + 2], image[at + 3]};
        // The end marker has all four bytes equal to kSpawnTableEnd and is not returned.
        if (point == StartLocation{last, last, last, last})
            break;
        points.push_back(point);
    }
    return points;
}

} // namespace rom
