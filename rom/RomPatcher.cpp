#include "RomPatcher.h"

#include "Result.h"
#include "RomLayout.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <span>
#include <sys/file.h>
#include <sys/stat.h>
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

struct Failure {
    Outcome outcome = Outcome::Failed;
    Fault fault = Fault::CannotRead;
    std::string reason; // for the user
};

template <typename T> using Result = rom::Result<T, Failure>;

struct Done {};
using Status = Result<Done>;

Failure failed(Fault fault, std::string reason)
{
    return {Outcome::Failed, fault, std::move(reason)};
}

Failure systemFailure(Fault fault, const char *what, int error)
{
    return failed(fault, std::string(what) + ": " + std::strerror(error));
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

// FNV-1a: enough to tell a changed file from the one loaded, which is all it is for.
std::uint64_t digestOf(ByteSpan bytes)
{
    std::uint64_t digest = 0xCBF29CE484222325;
    for (const std::uint8_t byte : bytes)
        digest = (digest ^ byte) * 0x100000001B3;
    return digest;
}

// Another save of the same file, from this program or another, gets this long to finish.
constexpr int kLockAttempts = 50;
constexpr auto kLockPause = std::chrono::milliseconds(20);

class ImageFile {
public:
    explicit ImageFile(FileCalls &calls = systemFileCalls()) : m_calls(calls) {}
    ImageFile(const ImageFile &) = delete;
    ImageFile &operator=(const ImageFile &) = delete;
    ~ImageFile()
    {
        if (m_fd >= 0)
            m_calls.close(m_fd);
    }

    // Looks at the path before opening it, since opening a device can have side effects.
    Status open(const std::string &path, int access)
    {
        struct stat named {};
        if (::stat(path.c_str(), &named) != 0)
            return systemFailure(Fault::CannotOpen, "cannot open the file", errno);
        if (S_ISDIR(named.st_mode))
            return failed(Fault::NotARegularFile, "it is a folder, not a file");
        if (!S_ISREG(named.st_mode))
            return failed(Fault::NotARegularFile, "it is not a regular file");
        // O_NONBLOCK: should the path become a FIFO after the look, opening it still does not hang.
        m_fd = ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0)
            return systemFailure(Fault::CannotOpen, "cannot open the file", errno);
        if (::fstat(m_fd, &m_status) != 0)
            return systemFailure(Fault::CannotRead, "cannot read the file", errno);
        if (m_status.st_dev != named.st_dev || m_status.st_ino != named.st_ino)
            return failed(Fault::ChangedOnDisk, "the file was replaced while it was being opened");
        return Done{};
    }

    std::uint64_t size() const { return static_cast<std::uint64_t>(m_status.st_size); }
    bool markedReadOnly() const { return (m_status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0; }
    bool sameFileAs(const ImageFile &other) const
    {
        return m_status.st_dev == other.m_status.st_dev && m_status.st_ino == other.m_status.st_ino;
    }

    // As the file is now, which a write changes.
    Result<FileIdentity> identity() const
    {
        const auto checked = read(0, layout::kStartDataReach);
        if (!checked.ok())
            return checked.error();
        return identity(checked.value());
    }

    // With the file's first bytes as they were just read, up to kStartDataReach or more.
    Result<FileIdentity> identity(ByteSpan read) const
    {
        struct stat status {};
        if (::fstat(m_fd, &status) != 0)
            return systemFailure(Fault::CannotRead, "cannot read the file", errno);
        return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                            static_cast<std::uint64_t>(status.st_ino),
                            static_cast<std::uint64_t>(status.st_size),
                            status.st_mtim.tv_sec,
                            status.st_mtim.tv_nsec,
                            digestOf(slice(read, 0, layout::kStartDataReach))};
    }

    Status lock() const
    {
        for (int attempt = 1;; ++attempt) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return Done{};
            if (errno != EWOULDBLOCK && errno != EINTR)
                return systemFailure(Fault::Busy, "cannot lock the file", errno);
            if (attempt == kLockAttempts)
                return failed(Fault::Busy, "another save of this image is under way; please try again");
            std::this_thread::sleep_for(kLockPause);
        }
    }

    // Up to count bytes at offset; fewer where the file ends.
    Result<Bytes> read(std::uint64_t offset, std::uint64_t count) const
    {
        Bytes bytes;
        if (offset >= size())
            return bytes;
        bytes.resize(static_cast<std::size_t>(std::min(count, size() - offset)));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t got =
                ::pread(m_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                return systemFailure(Fault::CannotRead, "cannot read the file", errno);
            if (got == 0)
                return failed(Fault::CannotRead, "cannot read the file: it ended early");
            done += static_cast<std::size_t>(got);
        }
        return bytes;
    }

    // written counts the bytes that reached the file, also when the write fails part way.
    Status write(std::uint64_t offset, const Bytes &bytes, std::size_t &written) const
    {
        written = 0;
        while (written < bytes.size()) {
            const ssize_t put = m_calls.write(m_fd, bytes.data() + written, bytes.size() - written,
                                              static_cast<off_t>(offset + written));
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
        if (m_calls.sync(m_fd) != 0)
            return systemFailure(Fault::MaybeChanged, "cannot flush the file to disk", errno);
        return Done{};
    }

    // The descriptor is gone afterwards, also when closing fails.
    Status close()
    {
        const int fd = std::exchange(m_fd, -1);
        if (m_calls.close(fd) != 0)
            return systemFailure(Fault::MaybeChanged, "cannot close the file", errno);
        return Done{};
    }

private:
    FileCalls &m_calls;
    int m_fd = -1;
    struct stat m_status {};
};

template <std::size_t N> bool matches(const std::uint8_t *bytes, const std::array<int, N> &pattern)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (pattern[i] != layout::kAny && bytes[i] != pattern[i])
            return false;
    }
    return true;
}

std::uint16_t wordAt(const std::uint8_t *bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

// The file offsets that the pattern's matches in bank name; name gives a match's place, or none when the
// place would not lie wholly inside the bank.
template <std::size_t N, typename Name>
std::vector<std::uint64_t> placesNamed(ByteSpan bank, std::uint64_t bankOffset,
                                       const std::array<int, N> &pattern, Name name)
{
    std::vector<std::uint64_t> places;
    for (std::size_t at = 0; at + N <= bank.size(); ++at) {
        if (!matches(bank.data() + at, pattern))
            continue;
        if (const std::optional<std::uint64_t> place = name(bank.data() + at, at))
            places.push_back(bankOffset + *place);
    }
    return places;
}

std::vector<std::uint64_t> spawnTablesByTail(ByteSpan bank)
{
    return placesNamed(bank, layout::kSpawnBankOffset, layout::kSpawnTail,
                       [](const std::uint8_t *, std::size_t at) -> std::optional<std::uint64_t> {
                           if (at < layout::kLocationSize)
                               return std::nullopt;
                           return at - layout::kLocationSize;
                       });
}

std::vector<std::uint64_t> spawnTablesByCode(ByteSpan bank)
{
    return placesNamed(bank, layout::kSpawnBankOffset, layout::kSpawnCode,
                       [](const std::uint8_t *code, std::size_t) -> std::optional<std::uint64_t> {
                           const std::uint64_t address = wordAt(code + layout::kSpawnTableOperand);
                           if (address < layout::kBankWindow
                               || address + layout::kLocationSize > layout::kBankWindow + layout::kBankSize)
                               return std::nullopt;
                           return address - layout::kBankWindow;
                       });
}

std::vector<std::uint64_t> moneyCodes(ByteSpan bank)
{
    return placesNamed(bank, layout::kMoneyCodeBankOffset, layout::kMoneyCode,
                       [](const std::uint8_t *code, std::size_t at) -> std::optional<std::uint64_t> {
                           const auto &stores = layout::kMoneyStoreAddresses;
                           const std::uint16_t money = wordAt(code + stores[0]);
                           if (wordAt(code + stores[1]) != static_cast<std::uint16_t>(money + 1)
                               || wordAt(code + stores[2]) != static_cast<std::uint16_t>(money + 2))
                               return std::nullopt;
                           return at;
                       });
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

bool keepsItsOwnLayout(ByteSpan image)
{
    if (image.size() < layout::kGameCodeOffset + layout::kGameCodeSize)
        return false;
    const std::string_view code(reinterpret_cast<const char *>(image.data() + layout::kGameCodeOffset),
                                layout::kGameCodeSize);
    return std::ranges::find(layout::kReleasesWithOwnLayout, code) != layout::kReleasesWithOwnLayout.end();
}

// Where this image keeps its start data, checked to lie inside the file; image holds at least the file's
// first kStartDataReach bytes. The fixed places stand in for a pattern found nowhere only while nothing says
// that this image keeps its data elsewhere.
Result<StartPlaces> findPlaces(ByteSpan image, std::uint64_t fileSize)
{
    const ByteSpan spawnBank = slice(image, layout::kSpawnBankOffset, layout::kBankSize);
    const auto byTail =
        placeNamedBy(spawnTablesByTail(spawnBank), layout::kLocationOffset, "the start location");
    if (!byTail.ok())
        return byTail.error();
    const auto byCode = placeNamedBy(spawnTablesByCode(spawnBank), layout::kLocationOffset,
                                     "the code that reads the start location");
    if (!byCode.ok())
        return byCode.error();
    if (byTail.value() && byCode.value() && *byTail.value() != *byCode.value())
        return ambiguity("the start location's table and the code that reads it name different places");
    const std::optional<std::uint64_t> location = byTail.value() ? byTail.value() : byCode.value();

    const std::uint64_t fixedMoneyCode = layout::kMoneyHighOffset - layout::kMoneyHighInCode;
    const auto moneyCode =
        placeNamedBy(moneyCodes(slice(image, layout::kMoneyCodeBankOffset, layout::kBankSize)),
                     fixedMoneyCode, "the code that sets the starting money");
    if (!moneyCode.ok())
        return moneyCode.error();

    const bool ownLayout = keepsItsOwnLayout(image);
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

Result<RomKind> readKind(ByteSpan image, std::string &tag)
{
    const ByteSpan bytes = slice(image, layout::kTagOffset, layout::kTagSize);
    tag.assign(bytes.begin(), bytes.end());
    if (tag == layout::kGoldTag)
        return RomKind::Gold;
    if (tag == layout::kSilverTag)
        return RomKind::Silver;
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
std::string undo(const ImageFile &file, const std::vector<Change> &changes)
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
Failure undoAfterClose(const std::string &path, const ImageFile &closed, const std::vector<Change> &changes,
                       FileCalls &calls, const Failure &failure, std::optional<FileIdentity> &identity)
{
    ImageFile file(calls);
    if (!file.open(path, O_RDWR).ok() || !file.sameFileAs(closed) || !file.lock().ok())
        return afterUndo(failure, "the start data");
    const std::string unrestored = undo(file, changes);
    if (const auto now = file.identity(); now.ok())
        identity = now.value();
    if (const auto reclosed = file.close(); !reclosed.ok())
        return afterUndo(failure, "the start data");
    return afterUndo(failure, unrestored);
}

} // namespace

ReadResult readStartData(const std::string &path)
{
    ImageFile file;
    if (const auto opened = file.open(path, O_RDONLY); !opened.ok())
        return refusal<ReadResult>(opened.error());
    // One byte more than the largest cartridge: enough for everything read, and for the maps to tell a
    // larger file.
    auto bytes = file.read(0, layout::kLargestCartridge + 1);
    if (!bytes.ok())
        return refusal<ReadResult>(bytes.error());
    const ByteSpan image = bytes.value();

    std::string tag;
    const auto kind = readKind(image, tag);
    if (!kind.ok()) {
        auto result = refusal<ReadResult>(kind.error());
        result.romTag = tag;
        result.fileSize = file.size();
        return result;
    }
    const auto places = findPlaces(image, file.size());
    if (!places.ok())
        return refusal<ReadResult>(places.error());
    const auto identity = file.identity(image);
    if (!identity.ok())
        return refusal<ReadResult>(identity.error());

    const std::uint8_t *location = image.data() + places.value().location;
    return {Outcome::Ok,
            Fault::None,
            {},
            tag,
            kind.value(),
            {location[0], location[1], location[2], location[3]},
            places.value(),
            file.size(),
            identity.value(),
            std::move(bytes.value())};
}

WriteResult writeStartData(const std::string &path, StartLocation location, std::uint16_t amount,
                           const std::optional<FileIdentity> &loaded, FileCalls &calls)
{
    ImageFile file(calls);
    if (const auto opened = file.open(path, O_RDWR); !opened.ok())
        return refusal<WriteResult>(opened.error());
    if (file.markedReadOnly())
        return refusal<WriteResult>(failed(Fault::ReadOnly, "the file is read-only"));
    if (const auto locked = file.lock(); !locked.ok())
        return refusal<WriteResult>(locked.error());
    // What the file holds now decides where the bytes go.
    const auto read = file.read(0, layout::kStartDataReach);
    if (!read.ok())
        return refusal<WriteResult>(read.error());
    const ByteSpan image = read.value();
    if (loaded) {
        const auto now = file.identity(image);
        if (!now.ok())
            return refusal<WriteResult>(now.error());
        if (now.value() != *loaded)
            return refusal<WriteResult>(failed(Fault::ChangedOnDisk,
                                               "the image changed on disk after it was opened, "
                                               "so nothing was written; please open it again"));
    }
    std::string tag;
    if (const auto kind = readKind(image, tag); !kind.ok())
        return refusal<WriteResult>(
            failed(Fault::NotGoldSilver, "the file is no longer a Gold/Silver image"));
    const auto places = findPlaces(image, file.size());
    if (!places.ok())
        return refusal<WriteResult>(places.error());

    const MoneyBytes money = splitMoney(amount);
    std::vector<Change> changes = {
        {places.value().location, {}, {location.bank, location.number, location.x, location.y}},
        {places.value().moneyHigh, {}, {money.high}},
        {places.value().moneyLow, {}, {money.low}},
    };
    for (Change &change : changes) {
        const auto at = image.subspan(static_cast<std::size_t>(change.offset), change.after.size());
        change.before.assign(at.begin(), at.end());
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

MoneyBytes splitMoney(std::uint16_t amount)
{
    return {static_cast<std::uint8_t>(amount / 256), static_cast<std::uint8_t>(amount % 256)};
}

} // namespace rom
