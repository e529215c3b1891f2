#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Reads and writes the start data of a Gold/Silver image in place. Each call opens the file and closes it
// before it returns; nothing is kept between calls.
namespace rom {

enum class RomKind { Gold, Silver };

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

// Tells whether the file at a path is still the one that was read: another program may have replaced or
// changed it since.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity &) const = default;
};

enum class Outcome { Ok, Unsupported, Failed };

struct ReadResult {
    Outcome outcome = Outcome::Failed;
    std::string reason; // for the user, whenever outcome is not Ok
    std::string romTag;
    RomKind kind = RomKind::Gold;
    StartLocation location;
    StartPlaces places;
    std::uint64_t fileSize = 0;
    FileIdentity identity;
};

struct WriteResult {
    Outcome outcome = Outcome::Failed;
    std::string reason; // for the user, whenever outcome is not Ok
    // The file's identity after this save touched it, so the next save knows it as the same file.
    std::optional<FileIdentity> identity;
};

ReadResult readStartData(const std::string &path);

// Writes nothing unless the file is still a Gold/Silver image long enough for every byte written and, when
// loaded is given, still that file. Holds an exclusive lock on the file meanwhile. A failed write puts back
// what was there. Reports Ok only once the bytes are on stable storage and the file is closed.
WriteResult writeStartData(const std::string &path, StartLocation location, std::uint16_t amount,
                           const std::optional<FileIdentity> &loaded = std::nullopt);

MoneyBytes splitMoney(std::uint16_t amount);

} // namespace rom
