#pragma once

#include "ImageBytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// What the editor and verindel-play say to each other over the play program's standard input and output;
// the play program keeps its standard output for the messages alone, its libraries printing to its standard
// error. A message is its kind (1 byte), its length (4 bytes, low byte first) and that many bytes.
namespace play {

inline constexpr int kScreenWidth = 160, kScreenHeight = 144;
inline constexpr std::uint32_t kFrameBytes = kScreenWidth * kScreenHeight * 4; // red, green, blue, unused
// The console's frames a second.
inline constexpr double kFramesPerSecond = 59.7275;
// A game that has not put the player on the map by then is shown as it runs.
inline constexpr std::uint32_t kMostIntroFrames = 8000;
inline constexpr std::uint32_t kMostReasonBytes = 200;

// Where the game keeps what the play program reads, as the image's code names them; 0 where the image's code
// was not found, which leaves the game's word unsaid.
enum Address : std::size_t {
    Group,
    Number,
    X,
    Y,
    Money, // the place and the money
    MapStatus,
    MapEventStatus,
    ScriptRunning,
    ScriptMode,
    ScriptFlags,
    StateFlags,
    StepFlags, // control
    Blocks,
    WidthBlocks,
    HeightBlocks,
    ObjectStructs,
    MapObjects,
    HiddenMasks, // the map as the game holds it
    kAddressCount
};
using Addresses = std::array<std::uint16_t, kAddressCount>;

// How a game is run: shown and heard; or unseen as fast as the core goes, only asked for its word, or only
// for the state kept before the spawn, at the lowest priority, so that a game asked later starts at once.
enum class Mode : std::uint8_t { Play = 0, Check = 1, Prepare = 2 };

// Whom the intro chooses, where the game offers a choice.
enum class Player : std::uint8_t { Boy = 0, Girl = 1 };
// After the image, the start message carries the addresses, the money a new game starts with (2 bytes each,
// low byte first), the mode and the player.
inline constexpr std::uint32_t kStartTrailerBytes = 2 * kAddressCount + 2 + 1 + 1;

// The game's word carries the blocks of the map as the game holds them (with their 3-block border), at most
// as many as its buffer holds, and the people it shows: 4 bytes each.
inline constexpr std::uint32_t kBorderBlocks = 3;
inline constexpr std::uint32_t kMostHeldBlocks = 1300;
inline constexpr std::uint32_t kMostPeople = 15;
inline constexpr std::uint32_t kPlaceBytes = 7, kPersonBytes = 4;
inline constexpr std::uint32_t kLeastArrivalBytes = kPlaceBytes + 2;
inline constexpr std::uint32_t kMostArrivalBytes =
    kLeastArrivalBytes + kMostHeldBlocks + kMostPeople * kPersonBytes;
// A scene that has not given the player control by then, frozen or not, is left to run as it will.
inline constexpr std::uint32_t kMostSceneFrames = 3600;

enum class Kind : std::uint8_t {
    // To the play program.
    Start = 'S', // the image's bytes, then kStartTrailerBytes; another one starts a new game in its place
    Keys = 'K',  // 1 byte: the pad and the buttons held, as the console numbers them
    Pause = 'P', // 1 byte: 1 pauses, 0 goes on
    Sound = 'A', // 1 byte: 1 plays the game's sound, 0 keeps it quiet
    // From it.
    Begun = 'b',       // no bytes: the game before gave way to a new start; what follows is the new game's
    Progress = 'p',    // 4 bytes: the intro's frames so far
    Arrived = 'a',     // the player has control: the game's arrival, below
    Frozen = 'z',      // no bytes: a scene holds the player, and nothing moves
    Undecided = 'u',   // no bytes: no control after kMostSceneFrames, and no freeze either
    TimedOut = 't',    // no bytes: the intro did not reach the start in time
    Prepared = 'k',    // no bytes: a game to prepare has reached the spawn, its state kept
    Silent = 'n',      // no bytes: there is no audio device; the game plays silently
    Frame = 'f',       // kFrameBytes
    CannotStart = 'x', // why, in words (UTF-8); the program ends after it
};

// The lengths a kind of message may have; anything else is not understood.
struct Allowed {
    Kind kind;
    std::uint32_t least, most;
};

inline constexpr Allowed kToPlayer[] = {
    {Kind::Start, kStartTrailerBytes + 1,
     static_cast<std::uint32_t>(image::kLargestCartridge) + kStartTrailerBytes},
    {Kind::Keys, 1, 1},
    {Kind::Pause, 1, 1},
    {Kind::Sound, 1, 1},
};
inline constexpr Allowed kFromPlayer[] = {
    {Kind::Begun, 0, 0},
    {Kind::Progress, 4, 4},
    {Kind::Arrived, kLeastArrivalBytes, kMostArrivalBytes},
    {Kind::Frozen, 0, 0},
    {Kind::Undecided, 0, 0},
    {Kind::TimedOut, 0, 0},
    {Kind::Prepared, 0, 0},
    {Kind::Silent, 0, 0},
    {Kind::Frame, kFrameBytes, kFrameBytes},
    {Kind::CannotStart, 1, kMostReasonBytes},
};

inline constexpr std::size_t kHeadSize = 5;

// A number of 4 bytes, low byte first, as lengths and frame counts are sent.
inline std::uint32_t fourBytes(const std::uint8_t *at)
{
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline void appendFourBytes(std::vector<std::uint8_t> &to, std::uint32_t number)
{
    to.insert(to.end(), {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8),
                         static_cast<std::uint8_t>(number >> 16), static_cast<std::uint8_t>(number >> 24)});
}

// A whole message: its head, then its bytes.
inline std::vector<std::uint8_t> message(Kind kind, std::span<const std::uint8_t> bytes)
{
    std::vector<std::uint8_t> whole;
    whole.reserve(kHeadSize + bytes.size());
    whole.push_back(static_cast<std::uint8_t>(kind));
    appendFourBytes(whole, static_cast<std::uint32_t>(bytes.size()));
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    return whole;
}

inline void appendTwoBytes(std::vector<std::uint8_t> &to, std::uint16_t number)
{
    to.insert(to.end(), {static_cast<std::uint8_t>(number), static_cast<std::uint8_t>(number >> 8)});
}

struct Start {
    std::span<const std::uint8_t> image;
    Addresses at{};
    std::uint16_t money = 0;
    Mode mode = Mode::Play;
    Player player = Player::Boy;
};

inline std::vector<std::uint8_t> startBytes(const Start &start)
{
    std::vector<std::uint8_t> bytes(start.image.begin(), start.image.end());
    for (const std::uint16_t address : start.at)
        appendTwoBytes(bytes, address);
    appendTwoBytes(bytes, start.money);
    bytes.push_back(static_cast<std::uint8_t>(start.mode));
    bytes.push_back(static_cast<std::uint8_t>(start.player));
    return bytes;
}

// The start in a start message's bytes, which the reader has checked are long enough; none for an unknown
// mode or player.
inline std::optional<Start> startOf(std::span<const std::uint8_t> bytes)
{
    Start start;
    start.image = bytes.first(bytes.size() - kStartTrailerBytes);
    const std::uint8_t *trailer = bytes.data() + start.image.size();
    for (std::size_t i = 0; i < kAddressCount; ++i)
        start.at[i] = static_cast<std::uint16_t>(trailer[2 * i] | trailer[2 * i + 1] << 8);
    trailer += 2 * kAddressCount;
    start.money = static_cast<std::uint16_t>(trailer[0] | trailer[1] << 8);
    if (trailer[2] > static_cast<std::uint8_t>(Mode::Prepare)
        || trailer[3] > static_cast<std::uint8_t>(Player::Girl))
        return std::nullopt;
    start.mode = static_cast<Mode>(trailer[2]);
    start.player = static_cast<Player>(trailer[3]);
    return start;
}

// Someone the game shows on the map: his map object (1 and up; 0 is the player), his step, and the way he
// faces as the game numbers it, or kFacingUnknown for one whose struct the game has not made yet.
struct Person {
    std::uint8_t object = 0, x = 0, y = 0, facing = 0;
};
inline constexpr std::uint8_t kFacingUnknown = 0xFF;

// Where the game put the player and what the map is like there, once he has control.
struct Arrival {
    std::uint8_t group = 0, number = 0, x = 0, y = 0;
    std::uint32_t money = 0;
    std::uint8_t widthBlocks = 0, heightBlocks = 0; // none: the blocks could not be read
    std::vector<std::uint8_t> blocks;               // with the border, row by row
    std::vector<Person> people;
};

inline std::uint32_t heldBlockCount(std::uint32_t widthBlocks, std::uint32_t heightBlocks)
{
    return widthBlocks == 0 || heightBlocks == 0
               ? 0
               : (widthBlocks + 2 * kBorderBlocks) * (heightBlocks + 2 * kBorderBlocks);
}

// Group, number, X, Y, the money's 3 bytes high first, the width and height in blocks, the blocks, then
// the people.
inline std::vector<std::uint8_t> arrivalBytes(const Arrival &arrival)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kLeastArrivalBytes + arrival.blocks.size() + kPersonBytes * arrival.people.size());
    for (const std::uint8_t byte :
         {arrival.group, arrival.number, arrival.x, arrival.y, static_cast<std::uint8_t>(arrival.money >> 16),
          static_cast<std::uint8_t>(arrival.money >> 8), static_cast<std::uint8_t>(arrival.money),
          arrival.widthBlocks, arrival.heightBlocks})
        bytes.push_back(byte);
    bytes.insert(bytes.end(), arrival.blocks.begin(), arrival.blocks.end());
    for (const Person &person : arrival.people) {
        for (const std::uint8_t byte : {person.object, person.x, person.y, person.facing})
            bytes.push_back(byte);
    }
    return bytes;
}

// None where the blocks' count does not follow from the size or a person is cut short.
inline std::optional<Arrival> arrivalOf(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kLeastArrivalBytes)
        return std::nullopt;
    Arrival arrival{bytes[0],
                    bytes[1],
                    bytes[2],
                    bytes[3],
                    static_cast<std::uint32_t>(bytes[4] << 16 | bytes[5] << 8 | bytes[6]),
                    bytes[7],
                    bytes[8],
                    {},
                    {}};
    const std::uint32_t blockCount = heldBlockCount(arrival.widthBlocks, arrival.heightBlocks);
    const std::size_t rest = bytes.size() - kLeastArrivalBytes;
    if (blockCount > kMostHeldBlocks || rest < blockCount || (rest - blockCount) % kPersonBytes != 0
        || (rest - blockCount) / kPersonBytes > kMostPeople)
        return std::nullopt;
    const auto blocks = bytes.subspan(kLeastArrivalBytes, blockCount);
    arrival.blocks.assign(blocks.begin(), blocks.end());
    for (std::size_t at = kLeastArrivalBytes + blockCount; at < bytes.size(); at += kPersonBytes)
        arrival.people.push_back({bytes[at], bytes[at + 1], bytes[at + 2], bytes[at + 3]});
    return arrival;
}

// The console's buttons, by their bit.
enum Button : std::uint8_t {
    A = 1,
    B = 2,
    Select = 4,
    Start = 8,
    Right = 16,
    Left = 32,
    Up = 64,
    Down = 128
};

} // namespace play
