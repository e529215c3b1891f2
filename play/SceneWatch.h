#pragma once

// When the game gives the player control after a new game's spawn, read from its memory frame by frame: a
// scene on arrival runs first, text waits for a button, and a scene that can never end looks like one that
// stands still waiting for a movement.
#include <cstdint>
#include <vector>

namespace play {

// The bytes the game holds after a frame.
struct SceneBytes {
    std::uint8_t mapStatus = 0, mapEventStatus = 0, scriptRunning = 0, scriptMode = 0, scriptFlags = 0,
                 stateFlags = 0, stepFlags = 0;
    // The script's position and everyone's place on the map and on the screen: what moves while a scene
    // goes on.
    std::vector<std::uint8_t> motion;
};

// What the game's memory says after a frame, and whether to hold a button through the next one.
enum class SceneStep { Wait, Press, Control, Frozen };

class SceneWatch {
public:
    static constexpr std::uint8_t kMapRunning = 2;
    static constexpr std::uint8_t kWaitingForMovement = 2;
    static constexpr std::uint8_t kScriptThisFrame = 0x04;  // of the script flags
    static constexpr std::uint8_t kScriptedMovement = 0x80; // of the state flags
    // The longest such wait seen in a scene that ended was 27 frames.
    static constexpr int kFrozenFrames = 300;

    SceneStep afterFrame(const SceneBytes &bytes)
    {
        const bool control = bytes.mapStatus == kMapRunning && bytes.mapEventStatus == 0
                             && bytes.scriptRunning == 0 && bytes.scriptMode == 0
                             && (bytes.scriptFlags & kScriptThisFrame) == 0
                             && (bytes.stateFlags & kScriptedMovement) == 0 && bytes.stepFlags == 0;
        m_motionless =
            bytes.scriptMode == kWaitingForMovement && bytes.motion == m_lastMotion ? m_motionless + 1 : 0;
        m_lastMotion = bytes.motion;
        const int frame = m_frame++;
        if (control)
            return SceneStep::Control;
        if (m_motionless >= kFrozenFrames)
            return SceneStep::Frozen;
        // Text waits for a button; a button while the player has control would talk to whoever he faces.
        if ((bytes.scriptRunning != 0 || bytes.scriptMode != 0) && frame % 8 < 4)
            return SceneStep::Press;
        return SceneStep::Wait;
    }

private:
    int m_frame = 0;
    int m_motionless = 0;
    std::vector<std::uint8_t> m_lastMotion;
};

} // namespace play
