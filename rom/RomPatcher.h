#pragma once

#include "ImageBytes.h"
#include "ImageFile.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <sys/types.h>
#include <vector>

// Reads and writes the start data of a Gold, Silver or Crystal image in place. Each call opens the file and
// closes it before it returns; nothing is kept between calls.
namespace rom {

enum class RomKind { Gold, Silver, Crystal };

struct StartLocation {
    std::uint8_t bank = 0;
    std::uint8_t number = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    bool operator==(const StartLocation &) const = default;
};

struct MoneyBytes {
    std::uint8_t high = 0;
    std::uint8_t low = 0;
    bool operator==(const MoneyBytes &) const = default;
};

// Where an image keeps its start data: file offsets of location entry 0 and of the two money bytes.
struct StartPlaces {
    std::uint64_t location = 0;
    std::uint64_t moneyHigh = 0;
    std::uint64_t moneyLow = 0;
    bool operator==(const StartPlaces &) const = default;
};

using image::FileIdentity;

enum class Outcome { Ok, Unsupported, Failed };

// Why a load or a save failed, for code; the reason beside it is for the user.
enum class Fault {
    None,
    NotGoldSilver,
    NotCrystal, // a Crystal header over other code
    CannotOpen,
    NotARegularFile,
    CannotRead,
    TooShort,
    AmbiguousLayout,
    StartDataNotFound,
    ReadOnly,
    Busy,          // another save holds the lock
    ChangedOnDisk, // since it was loaded
    NothingSaved,  // a write or flush failed, and the old bytes are back on disk
    MaybeChanged,  // a write or flush failed, and the old bytes could not be put back for sure
};

struct ReadResult {
    Outcome outcome = Outcome::Failed;
    Fault fault = Fault::NotGoldSilver;
    std::string reason; // for the user, whenever outcome is not Ok
    RomKind kind = RomKind::Gold;
    StartLocation location;
    StartPlaces places;
    std::uint64_t fileSize = 0;
    FileIdentity identity;
    // The image as read, up to one byte past the largest cartridge: the maps are read from it, not again.
    image::ImageBytes image;
};

struct WriteResult {
    Outcome outcome = Outcome::Failed;
    Fault fault = Fault::None;
    std::string reason; // for the user, whenever outcome is not Ok
    // The file's identity after this save touched it, so the next save knows it as the same file.
    std::optional<FileIdentity> identity;
};

// The calls by which a save changes the open file. Tests replace them to make any of them fail.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual ssize_t write(int fd, const void *bytes, std::size_t count, off_t offset);
    virtual int sync(int fd);
    virtual int close(int fd);
};

FileCalls &systemFileCalls();

// Reads the file once: its start data, and the bytes that the maps are read from.
[[nodiscard]] ReadResult readStartData(const std::string &path);

// The start data in the first bytes of a file of fileSize bytes: all of them, or at least kStartDataReach.
// Leaves the identity and the image empty.
[[nodiscard]] ReadResult startDataIn(std::span<const std::uint8_t> firstBytes, std::uint64_t fileSize);

// Writes nothing unless the file is still a Gold, Silver or Crystal image long enough for every byte written
// and, when loaded is given, still that file. Holds an exclusive lock on the file meanwhile. When a write,
// the flush or the close fails, puts back what was there and flushes it. Reports Ok only once the bytes are
// on stable storage and the file is closed.
[[nodiscard]] WriteResult writeStartData(const std::string &path, StartLocation location,
                                         std::uint16_t amount,
                                         const std::optional<FileIdentity> &loaded = std::nullopt,
                                         FileCalls &calls = systemFileCalls());

MoneyBytes splitMoney(std::uint16_t amount);

// One write of a save: the bytes that go to an offset of the image.
struct StartDataWrite {
    std::uint64_t offset;
    std::vector<std::uint8_t> bytes;
};

// The bytes a save of these values writes, and where; a copy to play holds the same.
std::vector<StartDataWrite> startDataWrites(const StartPlaces &places, StartLocation location,
                                            std::uint16_t amount);

// The code that loads a new game's start from the table at places.location, or none.
std::optional<std::uint64_t> spawnCodeFor(std::span<const std::uint8_t> image, const StartPlaces &places);

// The spawn points of the table whose entry 0 is the start: where flying and blacking out put the player, up
// to the entry that ends the table, or the end of its bank.
std::vector<StartLocation> readSpawnPoints(std::span<const std::uint8_t> image, std::uint64_t table);

} // namespace rom
