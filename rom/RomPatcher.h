#pragma once

#include <cstdint>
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

enum class Outcome { Ok, Unsupported, Failed };

struct ReadResult {
    Outcome outcome = Outcome::Failed;
    std::string reason; // for the user, whenever outcome is not Ok
    std::string romTag;
    RomKind kind = RomKind::Gold;
    StartLocation location;
    std::uint64_t fileSize = 0;
};

struct WriteResult {
    Outcome outcome = Outcome::Failed;
    std::string reason; // for the user, whenever outcome is not Ok
};

ReadResult readStartData(const std::string &path);

// Writes nothing unless the file is still a Gold/Silver image long enough for every byte written.
// Reports Ok only once the bytes are on stable storage and the file is closed.
WriteResult writeStartData(const std::string &path, StartLocation location, std::uint16_t amount);

MoneyBytes splitMoney(std::uint16_t amount);

} // namespace rom
