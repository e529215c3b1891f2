#include "RomPatcher.h"

#include "ImageFile.h"
#include "Patterns.h"
#include "Result.h"
#include "RomLayout.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rom {

ssize_t FileCalls::write(int fd, const void *bytes, std::size_t count, off_t offset)
{
    return ::pwrite(fd, bytes, count, offset);
}

int FileCalls::sync(int fd)
{
    return ::fsync(fd);
}

int FileCalls::close(int fd)
{
    return ::close(fd);
}

FileCalls &systemFileCalls()
{
    static FileCalls calls;
    return calls;
}

namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;
using image::Done;

struct Failure {
    Outcome outcome = Outcome::Failed;
    Fault fault = Fault::CannotRead;
    std::string reason; // for the user
};

template <typename T> using Result = image::Result<T, Failure>;
using Status = Result<Done>;

Failure failed(Fault fault, std::string reason)
{
    return {Outcome::Failed, fault, std::move(reason)};
}

Failure systemFailure(Fault fault, const char *what, int error)
{
    return failed(fault, std::string(what) + ": " + std::strerror(error));
}

Failure fileFailure(const image::FileError &error)
{
    switch (error.fault) {
    case image::FileFault::CannotOpen:
        return failed(Fault::CannotOpen, error.reason);
    case image::FileFault::NotARegularFile:
        return failed(Fault::NotARegularFile, error.reason);
    case image::FileFault::Replaced:
        return failed(Fault::ChangedOnDisk, error.reason);
    case image::FileFault::CannotRead:
        break;
    }
    return failed(Fault::CannotRead, error.reason);
}

std::string hex(std::uint64_t offset)
{
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(offset));
    return text;
}

// The bytes from offset on, count at most, cut short where the image ends.
ByteSpan slice(ByteSpan image, std::uint64_t offset, std::uint64_t count)
{
    if (offset >= image.size())
        return {};
    return image.subspan(static_cast<std::size_t>(offset),
                         static_cast<std::size_t>(std::min<std::uint64_t>(count, image.size() - offset)));
}

// Another save of the same file, from this program or another, gets this long to finish.
constexpr int kLockAttempts = 50;
constexpr auto kLockPause = std::chrono::milliseconds(20);

// The file a save writes into, through calls that tests can make fail.
class SavedFile {
public:
    explicit SavedFile(FileCalls &calls) : m_calls(calls) {}
    SavedFile(const SavedFile &) = delete;
    SavedFile &operator=(const SavedFile &) = delete;
    ~SavedFile()
    {
        if (file.descriptor() >= 0)
            m_calls.close(file.release());
    }

    image::ImageFile file;

    Status open(const std::string &path)
    {
        if (const auto opened = file.open(path, O_RDWR); !opened.ok())
            return fileFailure(opened.error());
        return Done{};
    }

    Status lock() const
    {
        for (int attempt = 1;; ++attempt) {
            if (::flock(file.descriptor(), LOCK_EX | LOCK_NB) == 0)
                return Done{};
            if (errno != EWOULDBLOCK && errno != EINTR)
                return systemFailure(Fault::Busy, "cannot lock the file", errno);
            if (attempt == kLockAttempts)
                return failed(Fault::Busy, "another save of this image is under way; please try again");
            std::this_thread::sleep_for(kLockPause);
        }
    }

    Result<image::FileBytes> readStartOfFile() const
    {
        auto read = file.read(0, layout::kStartDataReach);
        if (!read.ok())
            return fileFailure(read.error());
        return std::move(read.value());
    }

    // As the file is now, which a write changes.
    Result<FileIdentity> identity() const
    {
        const auto read = readStartOfFile();
        if (!read.ok())
            return read.error();
        const auto identity = file.identity(read.value().all());
        if (!identity.ok())
            return fileFailure(identity.error());
        return identity.value();
    }

    // written counts the bytes that reached the file, also when the write fails part way.
    Status write(std::uint64_t offset, const Bytes &bytes, std::size_t &written) const
    {
        written = 0;
        while (written < bytes.size()) {
            const ssize_t put = m_calls.write(file.descriptor(), bytes.data() + written,
                                              bytes.size() - written, static_cast<off_t>(offset + written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return systemFailure(Fault::MaybeChanged, "cannot write the file", put < 0 ? errno : EIO);
            written += static_cast<std::size_t>(put);
        }
        return Done{};
    }

    Status sync() const
    {
        if (m_calls.sync(file.descriptor()) != 0)
            return systemFailure(Fault::MaybeChanged, "cannot flush the file to disk", errno);
        return Done{};
    }

    // The descriptor is gone afterwards, also when closing fails.
    Status close()
    {
        if (m_calls.close(file.release()) != 0)
            return systemFailure(Fault::MaybeChanged, "cannot close the file", errno);
        return Done{};
    }

private:
    FileCalls &m_calls;
};

// The start data's patterns, in one pass over the banks that hold them.
struct Found {
    std::vector<std::uint64_t> tails, spawnCodes, moneyCodes;
};

Found findPatterns(ByteSpan image)
{
    const ByteSpan banks = slice(image, layout::kMoneyCodeBankOffset, layout::kStartDataReach);
    const std::array<image::Pattern, 3> patterns = {layout::kSpawnTail, layout::kSpawnCode,
                                                    layout::kMoneyCode};
    auto found = image::findAll(banks, patterns);
    // Each pattern counts only in its own bank, as the code that reads it runs there.
    const auto inBank = [](const std::vector<std::uint64_t> &offsets, std::uint64_t bank,
                           std::size_t length) {
        std::vector<std::uint64_t> kept;
        for (const std::uint64_t offset : offsets) {
            const std::uint64_t at = layout::kMoneyCodeBankOffset + offset;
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
    if (found.empty())
        return std::optional<std::uint64_t>{};
    if (found.size() == 1)
        return std::optional{found.front()};
    if (std::ranges::find(found, fixed) != found.end())
        return std::optional{fixed};
    return ambiguity(std::string(what) + " appears " + std::to_string(found.size()) + " times");
}

std::string_view textAt(ByteSpan image, std::uint64_t offset, std::size_t size)
{
    const ByteSpan bytes = slice(image, offset, size);
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

bool keepsItsOwnLayout(ByteSpan image, RomKind kind)
{
    return kind == RomKind::Crystal
           || std::ranges::find(layout::kReleasesWithOwnLayout,
                                textAt(image, layout::kGameCodeOffset, layout::kGameCodeSize))
                  != layout::kReleasesWithOwnLayout.end();
}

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
    if (byTail.value() && byCode.value() && *byTail.value() != *byCode.value())
        return ambiguity("the start location's table and the code that reads it name different places");
    const std::optional<std::uint64_t> location = byTail.value() ? byTail.value() : byCode.value();

    const std::uint64_t fixedMoneyCode = layout::kMoneyHighOffset - layout::kMoneyHighInCode;
    const auto moneyCode = placeNamedBy(storingMoney(image, found.moneyCodes), fixedMoneyCode,
                                        "the code that sets the starting money");
    if (!moneyCode.ok())
        return moneyCode.error();

    const bool ownLayout = keepsItsOwnLayout(image, kind);
    const bool moneyElsewhere = moneyCode.value() && *moneyCode.value() != fixedMoneyCode;
    const bool locationElsewhere = location && *location != layout::kLocationOffset;
    if (!location && (ownLayout || moneyElsewhere))
        return failed(Fault::StartDataNotFound,
                      "cannot find the table that holds the start location in this image");
    if (!moneyCode.value() && (ownLayout || locationElsewhere))
        return failed(Fault::StartDataNotFound,
                      "cannot find the code that sets the starting money in this image");

    const std::uint64_t code = moneyCode.value().value_or(fixedMoneyCode);
    const StartPlaces places{location.value_or(layout::kLocationOffset), code + layout::kMoneyHighInCode,
                             code + layout::kMoneyLowInCode};
    const std::uint64_t end =
        std::max({places.location + layout::kLocationSize, places.moneyHigh + 1, places.moneyLow + 1});
    if (fileSize < end)
        return failed(Fault::TooShort, "the file is too short to hold the start data ("
                                           + std::to_string(fileSize) + " bytes)");
    return places;
}

// The header names Crystal: the rest of it and the code must agree.
Result<RomKind> readCrystal(ByteSpan image)
{
    const auto refuse = [](const std::string &why) {
        return Failure{Outcome::Failed, Fault::NotCrystal, "its header names Pokémon Crystal, but " + why};
    };
    if (!textAt(image, layout::kGameCodeOffset, layout::kGameCodeSize)
             .starts_with(layout::kCrystalGameCodePrefix))
        return refuse("its game code is not Crystal's");
    if (const ByteSpan flag = slice(image, layout::kColourFlagOffset, 1);
        flag.empty() || flag.front() != layout::kColourOnly)
        return refuse("it says it also runs on the original Game Boy, which Crystal does not");
    const std::array<image::Pattern, 1> tiles = {layout::kCrystalTilesCode};
    if (image::findAll(slice(image, 0, layout::kBankSize), tiles).front().size() != 1)
        return refuse("its code is not Crystal's");
    return RomKind::Crystal;
}

Result<RomKind> readKind(ByteSpan image, std::string &tag)
{
    tag = textAt(image, layout::kTagOffset, layout::kTagSize);
    if (tag == layout::kGoldTag)
        return RomKind::Gold;
    if (tag == layout::kSilverTag)
        return RomKind::Silver;
    if (textAt(image, layout::kTitleOffset, layout::kCrystalTitle.size()) == layout::kCrystalTitle)
        return readCrystal(image);
    return Failure{Outcome::Unsupported, Fault::NotGoldSilver, "it is not a Gold/Silver image"};
}

template <typename Answer> Answer refusal(const Failure &failure)
{
    Answer answer;
    answer.outcome = failure.outcome;
    answer.fault = failure.fault;
    answer.reason = failure.reason;
    return answer;
}

// One write of a save: the bytes that were at its place, and those that go there.
struct Change {
    std::uint64_t offset;
    Bytes before;
    Bytes after;
};

// Puts back what the changes wrote and flushes it; says which bytes may not be back on disk.
std::string undo(const SavedFile &file, const std::vector<Change> &changes)
{
    std::string unrestored;
    for (const Change &change : changes) {
        std::size_t count = 0;
        if (file.write(change.offset, change.before, count).ok())
            continue;
        if (!unrestored.empty())
            unrestored += ", ";
        unrestored += hex(change.offset);
        if (change.before.size() > 1) {
            unrestored += '-';
            unrestored += hex(change.offset + change.before.size() - 1);
        }
    }
    if (unrestored.empty() && !file.sync().ok())
        unrestored = "the start data";
    return unrestored;
}

// What the user is told when a step of the save failed and undoing it did or did not work.
Failure afterUndo(const Failure &failure, const std::string &unrestored)
{
    if (unrestored.empty())
        return failed(Fault::NothingSaved,
                      failure.reason
                          + "; the old bytes were put back and flushed to disk, so nothing "
                            "was saved and the image is as it was");
    return failed(
        Fault::MaybeChanged,
        failure.reason + ", and putting the old bytes back failed too (at " + unrestored
            + "): the image may now hold the new values, the old ones or a mix of them. Please check "
              "it against your copy");
}

// The close failed, which released the file: open it again to put the old bytes back.
Failure undoAfterClose(const std::string &path, const SavedFile &closed, const std::vector<Change> &changes,
                       FileCalls &calls, const Failure &failure, std::optional<FileIdentity> &identity)
{
    SavedFile file(calls);
    if (!file.open(path).ok() || !file.file.sameFileAs(closed.file) || !file.lock().ok())
        return afterUndo(failure, "the start data");
    const std::string unrestored = undo(file, changes);
    if (const auto now = file.identity(); now.ok())
        identity = now.value();
    if (const auto reclosed = file.close(); !reclosed.ok())
        return afterUndo(failure, "the start data");
    return afterUndo(failure, unrestored);
}

} // namespace

ReadResult startDataIn(std::span<const std::uint8_t> firstBytes, std::uint64_t fileSize)
{
    std::string tag;
    const auto kind = readKind(firstBytes, tag);
    if (!kind.ok()) {
        auto result = refusal<ReadResult>(kind.error());
        result.romTag = tag;
        result.fileSize = fileSize;
        return result;
    }
    const auto places = findPlaces(firstBytes, fileSize, kind.value());
    if (!places.ok())
        return refusal<ReadResult>(places.error());
    const std::uint8_t *location = firstBytes.data() + places.value().location;
    ReadResult result;
    result.outcome = Outcome::Ok;
    result.fault = Fault::None;
    result.romTag = tag;
    result.kind = kind.value();
    result.location = {location[0], location[1], location[2], location[3]};
    result.places = places.value();
    result.fileSize = fileSize;
    return result;
}

ReadResult readStartData(const std::string &path)
{
    image::ImageFile file;
    if (const auto opened = file.open(path, O_RDONLY); !opened.ok())
        return refusal<ReadResult>(fileFailure(opened.error()));
    // One byte more than the largest cartridge: enough for everything read, and for the maps to tell a
    // larger file.
    auto bytes = file.read(0, image::kLargestCartridge + 1);
    if (!bytes.ok())
        return refusal<ReadResult>(fileFailure(bytes.error()));

    ReadResult result = startDataIn(bytes.value().all(), file.size());
    if (result.outcome != Outcome::Ok)
        return result;
    const auto identity = file.identity(slice(bytes.value().all(), 0, layout::kStartDataReach));
    if (!identity.ok())
        return refusal<ReadResult>(fileFailure(identity.error()));
    result.identity = identity.value();
    result.image = image::ImageBytes(std::move(bytes.value()));
    return result;
}

WriteResult writeStartData(const std::string &path, StartLocation location, std::uint16_t amount,
                           const std::optional<FileIdentity> &loaded, FileCalls &calls)
{
    SavedFile file(calls);
    if (const auto opened = file.open(path); !opened.ok())
        return refusal<WriteResult>(opened.error());
    if (file.file.markedReadOnly())
        return refusal<WriteResult>(failed(Fault::ReadOnly, "the file is read-only"));
    if (const auto locked = file.lock(); !locked.ok())
        return refusal<WriteResult>(locked.error());

    // What the file holds now decides where the bytes go.
    const auto read = file.readStartOfFile();
    if (!read.ok())
        return refusal<WriteResult>(read.error());
    const ByteSpan image = read.value().all();
    if (loaded) {
        const auto now = file.file.identity(image);
        if (!now.ok())
            return refusal<WriteResult>(fileFailure(now.error()));
        if (now.value() != *loaded)
            return refusal<WriteResult>(failed(Fault::ChangedOnDisk,
                                               "the image changed on disk after it was opened, "
                                               "so nothing was written; please open it again"));
    }
    std::string tag;
    const auto kind = readKind(image, tag);
    if (!kind.ok())
        return refusal<WriteResult>(
            failed(Fault::NotGoldSilver, "the file is no longer a Gold, Silver or Crystal image"));
    const auto places = findPlaces(image, file.file.size(), kind.value());
    if (!places.ok())
        return refusal<WriteResult>(places.error());

    std::vector<Change> changes;
    for (StartDataWrite &write : startDataWrites(places.value(), location, amount)) {
        const ByteSpan at = slice(image, write.offset, write.bytes.size());
        changes.push_back({write.offset, Bytes(at.begin(), at.end()), std::move(write.bytes)});
    }

    WriteResult result;
    const auto refreshIdentity = [&] {
        if (const auto now = file.identity(); now.ok())
            result.identity = now.value();
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        std::size_t written = 0;
        const auto put = file.write(changes[i].offset, changes[i].after, written);
        if (put.ok())
            continue;
        // Undo the writes done so far, and the failed one where part of it reached the file.
        changes.resize(written > 0 ? i + 1 : i);
        const Failure failure = afterUndo(put.error(), undo(file, changes));
        refreshIdentity();
        result.fault = failure.fault;
        result.reason = failure.reason;
        return result;
    }

    refreshIdentity();
    Failure failure;
    if (const auto synced = file.sync(); !synced.ok()) {
        failure = afterUndo(synced.error(), undo(file, changes));
        refreshIdentity();
    } else if (const auto closed = file.close(); !closed.ok()) {
        result.identity.reset();
        failure = undoAfterClose(path, file, changes, calls, closed.error(), result.identity);
    } else {
        result.outcome = Outcome::Ok;
        return result;
    }
    result.fault = failure.fault;
    result.reason = failure.reason;
    return result;
}

std::vector<StartDataWrite> startDataWrites(const StartPlaces &places, StartLocation location,
                                            std::uint16_t amount)
{
    const MoneyBytes money = splitMoney(amount);
    return {
        {places.location, {location.bank, location.number, location.x, location.y}},
        {places.moneyHigh, {money.high}},
        {places.moneyLow, {money.low}},
    };
}

std::optional<std::uint64_t> spawnCodeFor(std::span<const std::uint8_t> image, const StartPlaces &places)
{
    const std::vector<std::uint64_t> codes = findPatterns(image).spawnCodes;
    const auto code = std::ranges::find_if(codes, [&](std::uint64_t at) {
        return spawnTablesByCode(image, {at}) == std::vector{places.location};
    });
    return code == codes.end() ? std::nullopt : std::optional(*code);
}

MoneyBytes splitMoney(std::uint16_t amount)
{
    return {static_cast<std::uint8_t>(amount / 256), static_cast<std::uint8_t>(amount % 256)};
}

} // namespace rom
