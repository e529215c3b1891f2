#pragma once

#include <cstdint>
#include <initializer_list>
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
// The largest cartridge the console knows, and the five addresses after it.
inline constexpr std::uint32_t kMostImageBytes = 8 * 1024 * 1024;
inline constexpr std::uint32_t kAddressBytes = 10;
inline constexpr std::uint32_t kMostReasonBytes = 200;

enum class Kind : std::uint8_t {
    // To the play program.
    Start = 'S', // the image's bytes, then the addresses of group, number, X, Y and money: 2 bytes each
    Keys = 'K',  // 1 byte: the pad and the buttons held, as the console numbers them
    Pause = 'P', // 1 byte: 1 pauses, 0 goes on
    Sound = 'A', // 1 byte: 1 plays the game's sound, 0 keeps it quiet
    // From it.
    Progress = 'p',  // 4 bytes: the intro's frames so far
    Arrived = 'a',   // group, number, X, Y, then the money's 3 bytes, high first
    TimedOut = 't',  // no bytes: the intro did not reach the start in time
    Silent = 'n',    // no bytes: there is no audio device; the game plays silently
    Frame = 'f',     // kFrameBytes
    CannotStart = 'x', // why, in words (UTF-8); the program ends after it
};

// The lengths a kind of message may have; anything else is not understood.
struct Allowed {
    Kind kind;
    std::uint32_t least, most;
};

inline constexpr Allowed kToPlayer[] = {
    {Kind::Start, kAddressBytes + 1, kMostImageBytes + kAddressBytes},
    {Kind::Keys, 1, 1},
    {Kind::Pause, 1, 1},
    {Kind::Sound, 1, 1},
};
inline constexpr Allowed kFromPlayer[] = {
    {Kind::Progress, 4, 4}, {Kind::Arrived, 7, 7},     {Kind::TimedOut, 0, 0},
    {Kind::Silent, 0, 0},   {Kind::Frame, kFrameBytes, kFrameBytes}, {Kind::CannotStart, 1, kMostReasonBytes},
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
    std::vector<std::uint8_t> whole = {static_cast<std::uint8_t>(kind)};
    appendFourBytes(whole, static_cast<std::uint32_t>(bytes.size()));
    whole.insert(whole.end(), bytes.begin(), bytes.end());
    return whole;
}

// The start's bytes: the image, then the addresses of group, number, X, Y and money, low byte first.
inline std::vector<std::uint8_t> startBytes(std::span<const std::uint8_t> image,
                                            std::initializer_list<std::uint16_t> addresses)
{
    std::vector<std::uint8_t> bytes(image.begin(), image.end());
    for (const std::uint16_t address : addresses)
        bytes.insert(bytes.end(),
                     {static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8)});
    return bytes;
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
