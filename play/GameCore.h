#pragma once

// The emulator core as Play runs it: made quiet, fed an image from memory, released at every exit; and the
// intro pressed through as a person would. Shared by verindel-play and the benchmark that measures it.
#include "PlayProtocol.h"

extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/blip_buf.h>
#include <mgba/core/config.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>
}

#include <cstdint>
#include <memory>
#include <span>
#include <variant>

namespace play {

struct CoreRelease {
    void operator()(mCore *core) const
    {
        mCoreConfigDeinit(&core->config);
        core->deinit(core);
    }
};
using Core = std::unique_ptr<mCore, CoreRelease>;

// The core's notes on what the game does with the hardware mean nothing to the user.
inline void keepQuiet(mLogger *, int, mLogLevel, const char *, va_list) {}
inline mLogger quietLogger{keepQuiet, nullptr};

enum class CoreFault { CannotStart, ImageRefused };

inline const char *reasonOf(CoreFault fault)
{
    return fault == CoreFault::CannotStart ? "the emulator core cannot start"
                                           : "the emulator core does not accept the image";
}

// A core running the image from reset, drawing into screen (kScreenWidth × kScreenHeight); or why not. The
// core reads the bytes where they lie, which must outlive it; no save file is attached, so nothing is written
// anywhere.
inline std::variant<Core, CoreFault> startCore(std::span<const std::uint8_t> image, std::uint32_t *screen)
{
    mLogSetDefaultLogger(&quietLogger);
    mCore *made = GBCoreCreate();
    if (!made)
        return CoreFault::CannotStart;
    if (!made->init(made)) {
        made->deinit(made);
        return CoreFault::CannotStart;
    }
    mCoreInitConfig(made, nullptr);
    Core core(made);
    core->setVideoBuffer(core.get(), reinterpret_cast<color_t *>(screen), kScreenWidth);
    // The cartridge's clock follows the game's own frames, never the computer's: a state kept for later
    // still holds the hour the intro was given.
    core->rtc.override = RTC_FAKE_EPOCH;
    core->rtc.value = 0;
    // The core keeps the file it is given, taken or not, and closes it when it is released.
    VFile *bytes = VFileFromConstMemory(image.data(), image.size());
    if (!bytes || !core->loadROM(core.get(), bytes))
        return CoreFault::ImageRefused;
    core->reset(core.get());
    return core;
}

// The intro from reset: A held for 6 frames in every 30 from frame 600 on, until the spawn loader has put
// the player on the map (the map group turns non-zero) or kMostIntroFrames have gone by. Where the game asks
// boy or girl, A takes the boy; Down held in place of the A at kChoiceFrame moves to the girl, and the next A
// takes her. A game without the choice never sees the press.
class Intro {
public:
    // From reset, or from a state kept at that frame of the intro.
    explicit Intro(std::uint16_t groupAddress, std::uint32_t fromFrame = 0, Player player = Player::Boy)
        : m_group(groupAddress), m_frame(fromFrame), m_player(player)
    {
    }

    bool over(mCore *core) const { return m_frame >= kMostIntroFrames || arrived(core); }
    bool arrived(mCore *core) const { return core->busRead8(core, m_group) != 0; }
    // One frame of it; no button is left held after it, since a held A on the map talks to whoever stands
    // in front of the player.
    void runFrame(mCore *core)
    {
        core->setKeys(core, keysAt(m_frame));
        core->runFrame(core);
        core->setKeys(core, 0);
        ++m_frame;
    }
    std::uint32_t frame() const { return m_frame; }

private:
    static constexpr std::uint32_t kChoiceFrame = 960, kDownFrom = kChoiceFrame - 2, kDownFrames = 4;

    std::uint32_t keysAt(std::uint32_t frame) const
    {
        if (m_player == Player::Girl && frame >= kDownFrom && frame < kChoiceFrame + 6)
            return frame < kDownFrom + kDownFrames ? Down : 0;
        return frame >= 600 && frame % 30 < 6 ? A : 0;
    }

    std::uint16_t m_group;
    std::uint32_t m_frame;
    Player m_player;
};

} // namespace play
