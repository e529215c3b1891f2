// verindel-play: runs a game with the emulator core, apart from the editor so that neither the core's
// libraries nor a fault in the game can touch it. It reads the bytes to play from its standard input,
// presses through the intro and any scene on arrival as fast as it can, says where the game put the player
// once he has control, then runs the game at the console's speed with the keys the editor sends, handing over
// each frame and playing its sound.
#include "GameCore.h"
#include "GameReads.h"
#include "KeptState.h"
#include "MessageReader.h"
#include "PlayProtocol.h"

#include <pulse/simple.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace {

using play::Kind;

enum ExitCode { Asked = 0, EditorGone = 1, BadStart = 2, NoCore = 3, ImageRefused = 4, NotUnderstood = 5 };
// Within a game: what the editor said lets it go on, or a new game takes its place.
enum Next { GoOn = -1, NextGame = -2 };

// The descriptor the messages go out on, made from the standard output before anything else can print there.
int channel = -1;

bool send(Kind kind, std::span<const std::uint8_t> bytes = {})
{
    const auto whole = play::message(kind, bytes);
    std::span<const std::uint8_t> left = whole;
    while (!left.empty()) {
        const ssize_t put = ::write(channel, left.data(), left.size());
        if (put <= 0)
            return false;
        left = left.subspan(static_cast<std::size_t>(put));
    }
    return true;
}

bool sendText(Kind kind, std::string_view text)
{
    return send(kind, {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()});
}

// What the editor asks for, as it comes.
class Input {
public:
    std::uint8_t keys = 0;
    bool paused = false, sound = true;
    bool misunderstood = false; // a message refused, or another before the first start

    // Handles all that has come in, waiting for something when asked to; false once the editor has closed its
    // end or said something not understood. A message under way is waited for to its end, so that a new
    // start's image is read at once, not a pipe's worth a frame.
    bool pump(bool wait)
    {
        for (int timeout = wait ? -1 : 0;; timeout = underWay() ? -1 : 0) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            const int ready = ::poll(&input, 1, timeout);
            if (ready < 0)
                return errno == EINTR;
            if (ready == 0)
                return true;
            const ssize_t got = ::read(STDIN_FILENO, m_chunk.data(), m_chunk.size());
            if (got <= 0)
                return false;
            std::span<const std::uint8_t> bytes(m_chunk.data(), static_cast<std::size_t>(got));
            while (!bytes.empty() && !misunderstood) {
                bytes = bytes.subspan(m_reader.take(bytes));
                misunderstood = m_reader.refused();
                if (const auto message = m_reader.complete())
                    handle(*message);
            }
            if (misunderstood)
                return false;
        }
    }

    // A start has come that no game has taken yet: the game running gives way to it.
    bool startWaiting() const { return !m_start.empty(); }
    // Whether a game has been played before this one.
    bool playedBefore() const { return m_playedBefore; }
    std::vector<std::uint8_t> takeStart()
    {
        m_playedBefore = m_taken;
        m_taken = true;
        return std::exchange(m_start, {});
    }

private:
    bool underWay() const { return m_reader.held() > 0 && !m_reader.complete(); }

    void handle(const play::Message &message)
    {
        if (message.kind != Kind::Start && !m_taken && m_start.empty()) {
            misunderstood = true;
            return;
        }
        switch (message.kind) {
        case Kind::Start:
            // A new game: nothing held or paused from the one before.
            m_start.assign(message.bytes.begin(), message.bytes.end());
            keys = 0;
            paused = false;
            break;
        case Kind::Keys:
            keys = message.bytes[0];
            break;
        case Kind::Pause:
            paused = message.bytes[0] != 0;
            break;
        case Kind::Sound:
            sound = message.bytes[0] != 0;
            break;
        default:
            break;
        }
    }

    std::vector<std::uint8_t> m_start;
    bool m_taken = false, m_playedBefore = false;
    play::MessageReader m_reader{play::kToPlayer};
    std::array<std::uint8_t, 64 * 1024> m_chunk{};
};

// The game's sound through the desktop's audio, 16-bit stereo. The connection is made beside the game, so
// that a sound server that is slow or never answers holds nothing up: the game plays silently until it is
// ready, and for good where there is none.
class Speaker {
public:
    static constexpr int kSampleRate = 48000;
    enum State { Connecting, Ready, Missing, Abandoned };

    explicit Speaker(mCore *core)
        : m_left(core->getAudioChannel(core, 0)), m_right(core->getAudioChannel(core, 1))
    {
        core->setAudioBufferSize(core, 2048);
        blip_set_rates(m_left, core->frequency(core), kSampleRate);
        blip_set_rates(m_right, core->frequency(core), kSampleRate);
        blip_clear(m_left);
        blip_clear(m_right);
        std::thread([connection = m_connection] {
            const pa_sample_spec format{PA_SAMPLE_S16LE, kSampleRate, 2};
            // About three frames buffered: enough to ride out the pacing, little enough to stay with the
            // picture.
            const pa_buffer_attr buffer{static_cast<std::uint32_t>(-1), kSampleRate * 4 / 20,
                                        static_cast<std::uint32_t>(-1), static_cast<std::uint32_t>(-1),
                                        static_cast<std::uint32_t>(-1)};
            pa_simple *output = pa_simple_new(nullptr, "Verindel", PA_STREAM_PLAYBACK, nullptr, "Play",
                                              &format, nullptr, &buffer, nullptr);
            connection->output = output;
            int connecting = Connecting;
            if (!connection->state.compare_exchange_strong(connecting, output ? Ready : Missing) && output)
                pa_simple_free(output); // the game ended first
        }).detach();
    }
    ~Speaker()
    {
        int connecting = Connecting;
        if (!m_connection->state.compare_exchange_strong(connecting, Abandoned) && m_connection->output)
            pa_simple_free(m_connection->output);
    }
    Speaker(const Speaker &) = delete;
    Speaker &operator=(const Speaker &) = delete;

    State state() const { return static_cast<State>(m_connection->state.load()); }

    // What the last frame made; dropped while quiet or not connected.
    void play(bool on)
    {
        const int count = std::min(blip_samples_avail(m_left), static_cast<int>(m_samples.size() / 2));
        blip_read_samples(m_left, m_samples.data(), count, 1);
        blip_read_samples(m_right, m_samples.data() + 1, count, 1);
        if (on && state() == Ready)
            pa_simple_write(m_connection->output, m_samples.data(), static_cast<std::size_t>(count) * 4,
                            nullptr);
    }

private:
    struct Connection {
        std::atomic<int> state{Connecting};
        pa_simple *output = nullptr;
    };

    blip_t *m_left;
    blip_t *m_right;
    std::shared_ptr<Connection> m_connection = std::make_shared<Connection>();
    std::array<short, 2 * 4096> m_samples{};
};

// The game at the console's speed: one frame a period, never more than two behind the clock. After a stall
// (the editor busy, the process stopped) the missed frames are dropped, not raced through.
class Pace {
public:
    void restart() { m_next = Clock::now(); }
    void waitForNextFrame()
    {
        m_next += kPeriod;
        if (Clock::now() > m_next + 2 * kPeriod)
            m_next = Clock::now();
        std::this_thread::sleep_until(m_next);
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr auto kPeriod = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1.0 / play::kFramesPerSecond));
    Clock::time_point m_next = Clock::now();
};

bool knowsScenes(const play::Addresses &at)
{
    return std::ranges::find(at.begin() + play::MapStatus, at.end(), 0) == at.end();
}

// One game, from its start message to the editor's end or the next start.
int playGame(Input &input, const std::string &statePath)
{
    while (!input.startWaiting()) {
        if (input.pump(true))
            continue;
        if (!input.misunderstood)
            return Asked;
        sendText(Kind::CannotStart, "the start message is wrong");
        return BadStart;
    }
    // The bytes stay with this game: the core reads the image where it lies.
    const std::vector<std::uint8_t> startMessage = input.takeStart();
    if (input.playedBefore() && !send(Kind::Begun))
        return EditorGone;
    // What the editor said: go on, end, or a new game.
    const auto listen = [&input](bool wait) {
        if (!input.pump(wait))
            return static_cast<int>(input.misunderstood ? NotUnderstood : Asked);
        return static_cast<int>(input.startWaiting() ? NextGame : GoOn);
    };
    const auto start = play::startOf(startMessage);
    if (!start) {
        sendText(Kind::CannotStart, "the start message is wrong");
        return BadStart;
    }
    const play::Addresses &at = start->at;

    std::vector<std::uint32_t> screen(play::kScreenWidth * play::kScreenHeight);
    auto started = play::startCore(start->image, screen.data());
    if (const auto *fault = std::get_if<play::CoreFault>(&started)) {
        sendText(Kind::CannotStart, play::reasonOf(*fault));
        return *fault == play::CoreFault::CannotStart ? NoCore : ImageRefused;
    }
    mCore *core = std::get<play::Core>(started).get();
    // Heard only once shown; made where nobody hears it, the sound up to then is dropped.
    std::optional<Speaker> speaker;
    bool toldSilent = false;
    const auto sayIfSilent = [&] {
        if (toldSilent || !speaker || speaker->state() != Speaker::Missing)
            return true;
        toldSilent = true;
        return send(Kind::Silent);
    };
    std::uint32_t frames = 0;
    bool toldProgress = false;
    const auto sayProgress = [&] {
        if (frames++ % 100 != 0 && toldProgress)
            return true;
        toldProgress = true;
        std::vector<std::uint8_t> count;
        play::appendFourBytes(count, frames - 1);
        return send(Kind::Progress, count) && sayIfSilent();
    };

    // As fast as the core goes, saying how far it has come; from a state kept before the spawn where there is
    // one, with this game's money put where the game has already read it.
    play::KeptState kept(core, statePath);
    const auto keptFrame = kept.load(at[play::Group]);
    if (keptFrame) {
        const std::uint8_t money[] = {0, static_cast<std::uint8_t>(start->money >> 8),
                                      static_cast<std::uint8_t>(start->money)};
        for (std::uint32_t i = 0; i < 3; ++i)
            core->busWrite8(core, at[play::Money] + i, money[i]);
    }
    play::Intro intro(at[play::Group], keptFrame.value_or(0), start->player);
    frames = intro.frame();
    while (!intro.over(core)) {
        if (!sayProgress())
            return EditorGone;
        if (const int next = listen(false); next != GoOn)
            return next;
        intro.runFrame(core);
        kept.frameDone(intro.frame());
    }
    if (!intro.arrived(core) && !send(Kind::TimedOut))
        return EditorGone;
    if (intro.arrived(core)) {
        kept.keep();
        // On, as fast, until the game gives the player control; pressing A where text waits for it.
        if (knowsScenes(at)) {
            const auto memory = [core](std::uint32_t address) {
                return static_cast<std::uint8_t>(core->busRead8(core, address));
            };
            play::SceneWatch watch;
            play::SceneStep step = play::SceneStep::Wait;
            for (std::uint32_t sceneFrame = 0;; ++sceneFrame) {
                if (sceneFrame == play::kMostSceneFrames) {
                    if (!send(Kind::Undecided))
                        return EditorGone;
                    break;
                }
                if (!sayProgress())
                    return EditorGone;
                if (const int next = listen(false); next != GoOn)
                    return next;
                core->setKeys(core, step == play::SceneStep::Press ? play::A : 0);
                core->runFrame(core);
                core->setKeys(core, 0);
                step = watch.afterFrame(play::sceneBytes(memory, at));
                if (step == play::SceneStep::Control) {
                    if (!send(Kind::Arrived, play::wordBytes(play::wordOf(memory, at))))
                        return EditorGone;
                    break;
                }
                if (step == play::SceneStep::Frozen) {
                    if (!send(Kind::Frozen))
                        return EditorGone;
                    break;
                }
            }
        }
    }
    // Asked only for the word: nothing more to do until the editor ends it.
    if (start->mode == play::Mode::Check) {
        for (;;) {
            if (const int next = listen(true); next != GoOn)
                return next;
        }
    }

    speaker.emplace(core);
    Pace pace;
    for (;;) {
        // Paused, or hidden, it waits on what the editor says next and nothing else.
        if (input.paused) {
            if (const int next = listen(true); next != GoOn)
                return next;
            pace.restart();
            continue;
        }
        if (const int next = listen(false); next != GoOn)
            return next;
        if (!sayIfSilent())
            return EditorGone;
        core->setKeys(core, input.keys);
        core->runFrame(core);
        speaker->play(input.sound);
        if (!send(Kind::Frame, {reinterpret_cast<const std::uint8_t *>(screen.data()), play::kFrameBytes}))
            return EditorGone;
        pace.waitForNextFrame();
    }
}

int run(Input &input, const std::string &statePath)
{
    for (;;) {
        if (const int code = playGame(input, statePath); code != NextGame)
            return code;
    }
}

} // namespace

// The one argument, where there is one: the file a state from before the spawn is kept in.
int main(int argc, char **argv)
{
    // The messages get a descriptor of their own; the standard output, where libraries print, goes to the
    // standard error.
    channel = ::dup(STDOUT_FILENO);
    if (channel < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return EditorGone;
    // An editor that has gone is seen as a failed write, not as a signal that ends the program unreleased.
    std::signal(SIGPIPE, SIG_IGN);
    Input input;
    return run(input, argc > 1 ? argv[1] : "");
}
