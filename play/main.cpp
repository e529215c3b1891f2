// verindel-play: runs a game with the emulator core, apart from the editor so that neither the core's
// libraries nor a fault in the game can touch it. It reads the bytes to play from its standard input,
// presses through the intro as fast as it can, says where the game put the player, then runs the game at the
// console's speed with the keys the editor sends, handing over each frame and playing its sound.
#include "PlayProtocol.h"

extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/blip_buf.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>
}

#include <pulse/simple.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The core's notes on what the game does with the hardware mean nothing to the user.
void keepQuiet(mLogger *, int, mLogLevel, const char *, va_list) {}
mLogger quiet{keepQuiet, nullptr};

using play::Kind;

bool readAll(void *to, std::size_t count)
{
    auto *bytes = static_cast<std::uint8_t *>(to);
    while (count > 0) {
        const ssize_t got = ::read(STDIN_FILENO, bytes, count);
        if (got <= 0)
            return false;
        bytes += got;
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool writeAll(const void *from, std::size_t count)
{
    const auto *bytes = static_cast<const std::uint8_t *>(from);
    while (count > 0) {
        const ssize_t put = ::write(STDOUT_FILENO, bytes, count);
        if (put <= 0)
            return false;
        bytes += put;
        count -= static_cast<std::size_t>(put);
    }
    return true;
}

bool send(Kind kind, const void *bytes, std::uint32_t count)
{
    const auto whole = play::message(kind, {static_cast<const std::uint8_t *>(bytes), count});
    return writeAll(whole.data(), whole.size());
}

struct Message {
    Kind kind;
    std::vector<std::uint8_t> bytes;
};

bool receive(Message &message)
{
    std::uint8_t head[play::kHeadSize];
    if (!readAll(head, sizeof head))
        return false;
    const std::uint32_t count = play::fourBytes(head + 1);
    // Larger than any cartridge and its addresses: not from the editor.
    if (count > 8 * 1024 * 1024 + 16)
        return false;
    message.kind = static_cast<Kind>(head[0]);
    message.bytes.resize(count);
    return readAll(message.bytes.data(), count);
}

// The game's sound through the desktop's audio, 16-bit stereo; nothing where there is no audio device.
class Speaker {
public:
    static constexpr int kSampleRate = 48000;

    explicit Speaker(mCore *core)
        : m_left(core->getAudioChannel(core, 0)), m_right(core->getAudioChannel(core, 1))
    {
        core->setAudioBufferSize(core, 2048);
        blip_set_rates(m_left, core->frequency(core), kSampleRate);
        blip_set_rates(m_right, core->frequency(core), kSampleRate);
    }
    ~Speaker()
    {
        if (m_output)
            pa_simple_free(m_output);
    }

    // Connecting to the desktop's audio may take a while: it runs beside the intro.
    void open()
    {
        const pa_sample_spec format{PA_SAMPLE_S16LE, kSampleRate, 2};
        // About three frames buffered: enough to ride out the pacing, little enough to stay with the picture.
        const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), kSampleRate * 4 / 20,
                                    static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                    static_cast<std::uint32_t>(-1)};
        m_output = pa_simple_new(nullptr, "Verindel", PA_STREAM_PLAYBACK, nullptr, "Play", &format, nullptr,
                                 &buffer, nullptr);
    }

    bool present() const { return m_output != nullptr; }

    // What the last frame made; dropped while quiet.
    void play(bool on)
    {
        const int count = std::min(blip_samples_avail(m_left), static_cast<int>(m_samples.size() / 2));
        blip_read_samples(m_left, m_samples.data(), count, 1);
        blip_read_samples(m_right, m_samples.data() + 1, count, 1);
        if (on && m_output)
            pa_simple_write(m_output, m_samples.data(), static_cast<std::size_t>(count) * 4, nullptr);
    }

private:
    blip_t *m_left;
    blip_t *m_right;
    pa_simple *m_output = nullptr;
    std::array<short, 2 * 4096> m_samples{};
};

bool inputWaiting()
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0;
}

} // namespace

int main()
{
    Message start;
    if (!receive(start) || start.kind != Kind::Start || start.bytes.size() < 10)
        return 2;
    const std::size_t imageSize = start.bytes.size() - 10;
    const auto address = [&](int i) {
        return static_cast<std::uint32_t>(start.bytes[imageSize + 2 * i]
                                          | start.bytes[imageSize + 2 * i + 1] << 8);
    };
    const std::array<std::uint32_t, 4> place = {address(0), address(1), address(2), address(3)};
    const std::uint32_t money = address(4);

    mLogSetDefaultLogger(&quiet);
    mCore *core = GBCoreCreate();
    if (!core || !core->init(core))
        return 3;
    mCoreInitConfig(core, nullptr);
    std::vector<std::uint32_t> screen(play::kScreenWidth * play::kScreenHeight);
    core->setVideoBuffer(core, reinterpret_cast<color_t *>(screen.data()), play::kScreenWidth);
    // The core reads the bytes where they lie; no save file is attached, so nothing is written anywhere.
    if (!core->loadROM(core, VFileFromConstMemory(start.bytes.data(), imageSize)))
        return 4;
    core->reset(core);
    Speaker speaker(core);
    std::jthread opening([&speaker] { speaker.open(); });

    // Through the intro: A held for 6 frames in every 30 from frame 600 on, until the spawn loader has run.
    std::uint32_t frame = 0;
    for (; frame < play::kMostIntroFrames && core->busRead8(core, place[0]) == 0; ++frame) {
        core->setKeys(core, frame >= 600 && frame % 30 < 6 ? play::A : 0);
        core->runFrame(core);
        speaker.play(false);
        if (frame % 100 == 0 && !send(Kind::Progress, &frame, 4))
            return 0;
    }
    core->setKeys(core, 0);
    opening.join();
    if (!speaker.present() && !send(Kind::Silent, nullptr, 0))
        return 0;
    const bool arrived = core->busRead8(core, place[0]) != 0;
    if (!arrived && !send(Kind::TimedOut, nullptr, 0))
        return 0;

    // At the console's speed from here; the place is said once the player has stood still for half a second.
    std::array<std::uint8_t, 4> last{};
    int still = 0;
    bool told = !arrived, paused = false, sound = true;
    std::uint32_t keys = 0;
    const auto period = std::chrono::duration<double>(1.0 / play::kFramesPerSecond);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        while (inputWaiting()) {
            Message message;
            if (!receive(message))
                return 0;
            if (message.kind == Kind::Keys && message.bytes.size() == 1)
                keys = message.bytes[0];
            else if (message.kind == Kind::Pause && message.bytes.size() == 1)
                paused = message.bytes[0] != 0;
            else if (message.kind == Kind::Sound && message.bytes.size() == 1)
                sound = message.bytes[0] != 0;
        }
        if (!paused) {
            core->setKeys(core, keys);
            core->runFrame(core);
            speaker.play(sound);
            if (!told) {
                std::array<std::uint8_t, 4> now{};
                for (std::size_t i = 0; i < now.size(); ++i)
                    now[i] = static_cast<std::uint8_t>(core->busRead8(core, place[i]));
                still = now == last ? still + 1 : 0;
                last = now;
                if (still >= play::kFramesPerSecond / 2) {
                    told = true;
                    std::array<std::uint8_t, 7> arrival{};
                    std::copy(now.begin(), now.end(), arrival.begin());
                    for (std::uint32_t i = 0; i < 3; ++i)
                        arrival[4 + i] = static_cast<std::uint8_t>(core->busRead8(core, money + i));
                    if (!send(Kind::Arrived, arrival.data(), arrival.size()))
                        return 0;
                }
            }
            if (!send(Kind::Frame, screen.data(), play::kFrameBytes))
                return 0;
        }
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        std::this_thread::sleep_until(next);
    }
}
