#pragma once

#include <cstdint>

// What the editor and verindel-play say to each other over the play program's standard input and output.
// A message is its kind (1 byte), its length (4 bytes, low byte first) and that many bytes.
namespace play {

inline constexpr int kScreenWidth = 160, kScreenHeight = 144;
inline constexpr std::uint32_t kFrameBytes = kScreenWidth * kScreenHeight * 4; // red, green, blue, unused
// The console's frames a second.
inline constexpr double kFramesPerSecond = 59.7275;
// A game that has not put the player on the map by then is shown as it runs.
inline constexpr std::uint32_t kMostIntroFrames = 8000;

enum class Kind : std::uint8_t {
    // To the play program.
    Start = 'S', // the image's bytes, then the addresses of group, number, X, Y and money: 2 bytes each
    Keys = 'K',  // 1 byte: the pad and the buttons held, as the console numbers them
    Pause = 'P', // 1 byte: 1 pauses, 0 goes on
    Sound = 'A', // 1 byte: 1 plays the game's sound, 0 keeps it quiet
    // From it.
    Progress = 'p', // 4 bytes: the intro's frames so far
    Arrived = 'a',  // group, number, X, Y, then the money's 3 bytes, high first
    TimedOut = 't', // no bytes: the intro did not reach the start in time
    Silent = 'n',   // no bytes: there is no audio device; the game plays silently
    Frame = 'f',    // kFrameBytes
};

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
