// verindel-play: runs a game with the emulator core, apart from the editor so that neither the core's
// libraries nor a fault in the game can touch it. It reads the bytes to play from its standard input,
// presses through the intro and any scene on arrival as fast as it can, says where the game put the player
// once he has control, then runs the game at the console's speed with the keys the editor sends, handing over
// each frame and playing its sound.
#include "GameCore.h"
#include "GameReads.h"
#include "KeptState.h"
#include "Messages.h"
#include "Speaker.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace {

using editor::Input;
using editor::send;
using editor::sendText;
using play::Kind;

enum ExitCode { Asked = 0, EditorGone = 1, BadStart = 2, NoCore = 3, ImageRefused = 4, NotUnderstood = 5 };
// Within a game: what the editor said lets it go on, or a new game takes its place.
enum Next { GoOn = -1, NextGame = -2 };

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

// Preparing gives way to everything else the computer does, the editor's typing first.
void yieldToEverythingElse()
{
    ::setpriority(PRIO_PROCESS, 0, 19);
    const sched_param none{};
    ::sched_setscheduler(0, SCHED_IDLE, &none);
}

bool knowsScenes(const play::Addresses &at)
{
    return std::ranges::find(at.begin() + play::MapStatus, at.end(), 0) == at.end();
}

// Where a state from before the spawn is kept, and the digest of the image it belongs to.
struct StateFile {
    std::string path, image;
};

// One game, from its start message to the editor's end or the next start.
int playGame(Input &input, const StateFile &state)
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
    if (start->mode == play::Mode::Prepare)
        yieldToEverythingElse();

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

    // As fast as the core goes, saying how far it has come; from a state kept of the intro where there is
    // one, with this game's money put where the game keeps it.
    play::KeptState kept(core, state.path, state.image);
    auto keptFrame = kept.load(at[play::Group]);
    if (keptFrame) {
        const std::uint8_t money[] = {0, static_cast<std::uint8_t>(start->money >> 8),
                                      static_cast<std::uint8_t>(start->money)};
        for (std::uint32_t i = 0; i < 3; ++i)
            core->busWrite8(core, at[play::Money] + i, money[i]);
    }
    play::Intro intro(at[play::Group], keptFrame.value_or(0), start->player);
    for (;;) {
        frames = intro.frame();
        while (!intro.over(core)) {
            // A preparation waits while the editor's user types, whom it must never slow down.
            const bool waiting = start->mode == play::Mode::Prepare && input.paused;
            if (const int next = waiting         ? listen(true)
                                 : sayProgress() ? listen(false)
                                                 : EditorGone;
                next != GoOn) {
                kept.keepHowFar();
                return next;
            }
            if (waiting)
                continue;
            intro.runFrame(core);
            kept.frameDone(intro.frame());
        }
        // A kept state from which the game never reaches the spawn (its frame count spoilt, say) is
        // forgotten, and the same game goes on from reset.
        if (intro.arrived(core) || !keptFrame)
            break;
        kept.forget();
        keptFrame.reset();
        core->reset(core);
        intro = play::Intro(at[play::Group], 0, start->player);
    }
    if (!intro.arrived(core) && !send(Kind::TimedOut))
        return EditorGone;
    if (intro.arrived(core)) {
        kept.keepNearSpawn();
        if (start->mode == play::Mode::Prepare && !send(Kind::Prepared))
            return EditorGone;
        // On, as fast, until the game gives the player control; pressing A where text waits for it.
        if (start->mode != play::Mode::Prepare && knowsScenes(at)) {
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
                    if (!send(Kind::Arrived, play::arrivalBytes(play::arrivalOf(memory, at))))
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
    // Asked only for the word or the state: nothing more to do until the editor ends it.
    if (start->mode != play::Mode::Play) {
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

int run(Input &input, const StateFile &state)
{
    for (;;) {
        if (const int code = playGame(input, state); code != NextGame)
            return code;
    }
}

} // namespace

// The arguments, where there are any: the file a state from before the spawn is kept in, and the digest of
// the image whose state it is.
int main(int argc, char **argv)
{
    // The messages get a descriptor of their own; the standard output, where libraries print, goes to the
    // standard error.
    editor::channel = ::dup(STDOUT_FILENO);
    if (editor::channel < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return EditorGone;
    // An editor that has gone is seen as a failed write, not as a signal that ends the program unreleased.
    std::signal(SIGPIPE, SIG_IGN);
    Input input;
    return run(input, {argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : ""});
}
