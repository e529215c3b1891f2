/*
 * Writes a new start location and starting money into a Gold, Silver or Crystal image file in
 * place, and puts the old bytes back when a step fails. writeStartData opens the file, refuses a
 * read-only mark, takes an exclusive lock and reads the start of the file. It checks that the file
 * is still the one that was loaded, then finds the start data again from the current bytes. Each
 * write is recorded as a Change that pairs the old bytes with the new ones, so undo can restore
 * them after a failed write or flush. A failed close gives up the descriptor, so undoAfterClose
 * opens the file again to restore it. FileCalls carries the write, flush and close calls so that
 * tests can make them fail.
 */
#include "RomPatcher.h"

#include "ImageFile.h"
#include "RomLayout.h"
#include "StartData.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace rom {

// pwrite writes at the given offset without moving the file position; it may write fewer than
// count bytes, or return -1 with errno set.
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

// Function-local static, built on first use and shared by every save that does not pass its own
// calls.
FileCalls &systemFileCalls()
{
    static FileCalls calls;
    return calls;
}

using namespace startdata;

namespace {

// Another save of the same file, from this program or another, gets this long to finish.
constexpr int kLockAttempts = 50;
// Together these give 50 tries with 49 pauses of 20 ms, a little under a second of sleep before
// giving up.
constexpr auto kLockPause = std::chrono::milliseconds(20);

// The file a save writes into, through calls that tests can make fail.
class SavedFile {
public:
    explicit SavedFile(FileCalls &calls) : m_calls(calls) {}
    SavedFile(const SavedFile &) = delete;
    SavedFile &operator=(const SavedFile &) = delete;
    // Closes through the same calls only while the descriptor is still held, so an early return
    // from a failed step does not leave the file open.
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

    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of blocking, which lets the
    // loop wait in bounded steps. An interrupted call is retried too, and any other error ends the
    // loop. The lock lasts until the descriptor is closed.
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
        // Reads the bytes again instead of reusing those read before the writes, so the identity
        // covers what the writes left.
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
            // pwrite may take only part of the bytes, so each pass resumes where the last stopped:
            // for 4 bytes with 3 put, the next call writes 1 byte at offset + 3.
            const ssize_t put = m_calls.write(file.descriptor(), bytes.data() + written,
                                              bytes.size() - written, static_cast<off_t>(offset + written));
            if (put < 0 && errno == EINTR)
                continue;
            // A zero return sets no errno, so EIO stands in for the message; treating it as
            // failure also keeps the loop from spinning forever.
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
        // release hands the descriptor over, so the destructor will not close it a second time.
        if (m_calls.close(file.release()) != 0)
            return systemFailure(Fault::MaybeChanged, "cannot close the file", errno);
        return Done{};
    }

private:
    FileCalls &m_calls;
};

// One write of a save: the bytes that were at its place, and those that go there.
struct Change {
    std::uint64_t offset;
    // Copied from the start of the file as read under the lock, before any write.
    Bytes before;
    Bytes after;
};

// Puts back what the changes wrote and flushes it; says which bytes may not be back on disk.
std::string undo(const SavedFile &file, const std::vector<Change> &changes)
{
    std::string unrestored;
    // Carries on past a failed restore, so every change still gets its own attempt and the report
    // names each one that failed.
    for (const Change &change : changes) {
        std::size_t count = 0;
        if (file.write(change.offset, change.before, count).ok())
            continue;
        if (!unrestored.empty())
            unrestored += ", ";
        // A change of 4 bytes at 0x1000 is reported as 0x1000-0x1003; a 1-byte change as 0x1000.
        unrestored += hex(change.offset);
        if (change.before.size() > 1) {
            unrestored += '-';
            unrestored += hex(change.offset + change.before.size() - 1);
        }
    }
    // The flush runs only when every write-back succeeded. When it fails, nothing says which bytes
    // reached the disk, so the whole start data is reported.
    if (unrestored.empty() && !file.sync().ok())
        unrestored = "the start data";
    return unrestored;
}

// What the user is told when a step of the save failed and undoing it did or did not work.
Failure afterUndo(const Failure &failure, const std::string &unrestored)
{
    // An empty list means every old byte was written back and flushed.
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
    // Unless the reopened path is the same file as the closed one and is locked again, nothing can
    // be restored, so the whole start data is reported as unknown.
    if (!file.open(path).ok() || !file.file.sameFileAs(closed.file) || !file.lock().ok())
        return afterUndo(failure, "the start data");
    const std::string unrestored = undo(file, changes);
    // Sets the identity even when some bytes could not be restored, because the caller cleared it
    // before this call.
    if (const auto now = file.identity(); now.ok())
        identity = now.value();
    if (const auto reclosed = file.close(); !reclosed.ok())
        return afterUndo(failure, "the start data");
    return afterUndo(failure, unrestored);
}

} // namespace

// The steps run in a fixed order: open, read-only check, lock, read, identity check, find the
// places, write, flush, close. Nothing is written until the lock is held and every check has
// passed.
WriteResult writeStartData(const std::string &path, StartLocation location, std::uint16_t amount,
                           const std::optional<FileIdentity> &loaded, FileCalls &calls)
{
    SavedFile file(calls);
    if (const auto opened = file.open(path); !opened.ok())
        return refusal<WriteResult>(opened.error());
    if (file.file.markedReadOnly())
        return refusal<WriteResult>(failed(Fault::ReadOnly, "the file is read-only"));
    // The lock comes before the read, so no other save can change the bytes between the checks and
    // the writes.
    if (const auto locked = file.lock(); !locked.ok())
        return refusal<WriteResult>(locked.error());

    // What the file holds now decides where the bytes go.
    const auto read = file.readStartOfFile();
    if (!read.ok())
        return refusal<WriteResult>(read.error());
    const ByteSpan image = read.value().all();
    // loaded comes from readStartData, which computes the identity over the same first
    // kStartDataReach bytes, so the two can be compared.
    if (loaded) {
        const auto now = file.file.identity(image);
        if (!now.ok())
            return refusal<WriteResult>(fileFailure(now.error()));
        if (now.value() != *loaded)
            return refusal<WriteResult>(failed(Fault::ChangedOnDisk,
                                               "the image changed on disk after it was opened, "
                                               "so nothing was written; please open it again"));
    }
    // The release and the places are worked out again from the current bytes rather than taken
    // from the earlier load.
    const auto kind = readKind(image);
    if (!kind.ok())
        return refusal<WriteResult>(
            failed(Fault::NotGoldSilver, "the file is no longer a Gold, Silver or Crystal image"));
    const auto places = findPlaces(image, file.file.size(), kind.value());
    if (!places.ok())
        return refusal<WriteResult>(places.error());

    std::vector<Change> changes;
    // startDataWrites returns fresh vectors, so their bytes can be moved into the changes.
    for (StartDataWrite &write : startDataWrites(places.value(), location, amount)) {
        const ByteSpan at = slice(image, write.offset, write.bytes.size());
        changes.push_back({write.offset, Bytes(at.begin(), at.end()), std::move(write.bytes)});
    }

    WriteResult result;
    // Leaves result.identity as it was when the file cannot be read again.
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

    // Taken before the close, because the identity cannot be read once the descriptor is gone.
    refreshIdentity();
    Failure failure;
    // After a failed flush the file is still open, so undo can write to it directly.
    if (const auto synced = file.sync(); !synced.ok()) {
        failure = afterUndo(synced.error(), undo(file, changes));
        refreshIdentity();
    } else if (const auto closed = file.close(); !closed.ok()) {
        // Cleared because the identity taken before the close may no longer hold; undoAfterClose
        // sets it again only if it can reopen and read the file.
        result.identity.reset();
        failure = undoAfterClose(path, file, changes, calls, closed.error(), result.identity);
    } else {
        // Ok is reached only after both the flush and the close succeeded; fault stays None.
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
    // The location's four bytes go in the order bank, number, x, y, which is the same order
    // startDataIn reads them.
    return {
        {places.location, {location.bank, location.number, location.x, location.y}},
        {places.moneyHigh, {money.high}},
        {places.moneyLow, {money.low}},
    };
}

MoneyBytes splitMoney(std::uint16_t amount)
{
    // For 3000 (0x0BB8): high = 3000 / 256 = 11 (0x0B) and low = 3000 % 256 = 184 (0xB8).
    return {static_cast<std::uint8_t>(amount / 256), static_cast<std::uint8_t>(amount % 256)};
}

} // namespace rom
