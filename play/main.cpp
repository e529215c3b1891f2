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

using play::Kind;
using play::toEditor::Input;
using play::toEditor::send;
using play::toEditor::sendText;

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

// On where the editor heard what was sent; else the editor has gone.
int goOnIf(bool sent)
{
    return sent ? static_cast<int>(GoOn) : static_cast<int>(EditorGone);
}

// One game's run in the core, and what it has told the editor.
class Game {
public:
    Game(Input &input, const struct play::Start &start, mCore *core)
        : m_input(input), m_start(start), m_core(core)
    {
    }

    // The intro, as fast as the core goes, from a state kept of it where there is one; then on until the
    // player has control. GoOn once the game's word is said, else what ended it.
    int reachSpawn(const StateFile &state);
    // Asked only for the word or the state: nothing more to do until the editor ends it.
    int waitForEnd();
    // At the console's speed with the editor's keys, each frame handed over and its sound played.
    int play(std::vector<std::uint32_t> &screen);

private:
    const play::Addresses &at() const { return m_start.at; }
    // What the editor said: go on, end, or a new game.
    int listen(bool wait);
    bool sayIfSilent();
    bool sayProgress();
    // On, as fast, until the game gives the player control; pressing A where text waits for it.
    int watchScene();

    Input &m_input;
    const struct play::Start &m_start;
    mCore *m_core;
    // Heard only once shown; made where nobody hears it, the sound up to then is dropped.
    std::optional<Speaker> m_speaker;
    bool m_toldSilent = false, m_toldProgress = false;
    std::uint32_t m_frames = 0;
};

int Game::listen(bool wait)
{
    if (!m_input.pump(wait))
        return m_input.misunderstood ? NotUnderstood : Asked;
    return m_input.startWaiting() ? NextGame : GoOn;
}

bool Game::sayIfSilent()
{
    if (m_toldSilent || !m_speaker || m_speaker->state() != Speaker::Missing)
        return true;
    m_toldSilent = true;
    return send(Kind::Silent);
}

bool Game::sayProgress()
{
    if (m_frames++ % 100 != 0 && m_toldProgress)
        return true;
    m_toldProgress = true;
    std::vector<std::uint8_t> count;
    play::appendFourBytes(count, m_frames - 1);
    return send(Kind::Progress, count) && sayIfSilent();
}

int Game::reachSpawn(const StateFile &state)
{
    // From a kept state, with this game's money put where the game keeps it.
    play::KeptState kept(m_core, state.path, state.image);
    auto keptFrame = kept.load(at()[play::Group]);
    if (keptFrame) {
        const std::uint8_t money[] = {0, static_cast<std::uint8_t>(m_start.money >> 8),
                                      static_cast<std::uint8_t>(m_start.money)};
        for (std::uint32_t i = 0; i < 3; ++i)
            m_core->busWrite8(m_core, at()[play::Money] + i, money[i]);
    }
    play::Intro intro(at()[play::Group], keptFrame.value_or(0), m_start.player);
    for (;;) {
        m_frames = intro.frame();
        while (!intro.over(m_core)) {
            // A preparation waits while the editor's user types, whom it must never slow down.
            const bool waiting = m_start.mode == play::Mode::Prepare && m_input.paused;
            if (const int next = waiting         ? listen(true)
                                 : sayProgress() ? listen(false)
                                                 : EditorGone;
                next != GoOn) {
                kept.keepHowFar();
                return next;
            }
            if (waiting)
                continue;
            intro.runFrame(m_core);
            kept.frameDone(intro.frame());
        }
        // A kept state from which the game never reaches the spawn (its frame count spoilt, say) is
        // forgotten, and the same game goes on from reset.
        if (intro.arrived(m_core) || !keptFrame)
            break;
        kept.forget();
        keptFrame.reset();
        m_core->reset(m_core);
        intro = play::Intro(at()[play::Group], 0, m_start.player);
    }
    if (!intro.arrived(m_core))
        return goOnIf(send(Kind::TimedOut));
    kept.keepNearSpawn();
    if (m_start.mode == play::Mode::Prepare)
        return goOnIf(send(Kind::Prepared));
    return knowsScenes(at()) ? watchScene() : GoOn;
}

int Game::watchScene()
{
    const auto memory = [this](std::uint32_t address) {
        return static_cast<std::uint8_t>(m_core->busRead8(m_core, address));
    };
    play::SceneWatch watch;
    play::SceneStep step = play::SceneStep::Wait;
    for (std::uint32_t sceneFrame = 0; sceneFrame < play::kMostSceneFrames; ++sceneFrame) {
        if (!sayProgress())
            return EditorGone;
        if (const int next = listen(false); next != GoOn)
            return next;
        m_core->setKeys(m_core, step == play::SceneStep::Press ? play::A : 0);
        m_core->runFrame(m_core);
        m_core->setKeys(m_core, 0);
        step = watch.afterFrame(play::sceneBytes(memory, at()));
        if (step == play::SceneStep::Control)
            return goOnIf(send(Kind::Arrived, play::arrivalBytes(play::arrivalOf(memory, at()))));
        if (step == play::SceneStep::Frozen)
            return goOnIf(send(Kind::Frozen));
    }
    return goOnIf(send(Kind::Undecided));
}

int Game::waitForEnd()
{
    for (;;) {
        if (const int next = listen(true); next != GoOn)
            return next;
    }
}

int Game::play(std::vector<std::uint32_t> &screen)
{
    m_speaker.emplace(m_core);
    Pace pace;
    for (;;) {
        // Paused, or hidden, it waits on what the editor says next and nothing else.
        if (m_input.paused) {
            if (const int next = listen(true); next != GoOn)
                return next;
            pace.restart();
            continue;
        }
        if (const int next = listen(false); next != GoOn)
            return next;
        if (!sayIfSilent())
            return EditorGone;
        m_core->setKeys(m_core, m_input.keys);
        m_core->runFrame(m_core);
        m_speaker->play(m_input.sound);
        if (!send(Kind::Frame, {reinterpret_cast<const std::uint8_t *>(screen.data()), play::kFrameBytes}))
            return EditorGone;
        pace.waitForNextFrame();
    }
}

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
    const auto start = play::startOf(startMessage);
    if (!start) {
        sendText(Kind::CannotStart, "the start message is wrong");
        return BadStart;
    }
    if (start->mode == play::Mode::Prepare)
        yieldToEverythingElse();

    std::vector<std::uint32_t> screen(play::kScreenWidth * play::kScreenHeight);
    auto started = play::startCore(start->image, screen.data());
    if (const auto *fault = std::get_if<play::CoreFault>(&started)) {
        sendText(Kind::CannotStart, play::reasonOf(*fault));
        return *fault == play::CoreFault::CannotStart ? NoCore : ImageRefused;
    }
    Game game(input, *start, std::get<play::Core>(started).get());
    if (const int next = game.reachSpawn(state); next != GoOn)
        return next;
    return start->mode == play::Mode::Play ? game.play(screen) : game.waitForEnd();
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
    play::toEditor::descriptor = ::dup(STDOUT_FILENO);
    if (play::toEditor::descriptor < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return EditorGone;
    // An editor that has gone is seen as a failed write, not as a signal that ends the program unreleased.
    std::signal(SIGPIPE, SIG_IGN);
    Input input;
    return run(input, {argc > 1 ? argv[1] : "", argc > 2 ? argv[2] : ""});
}
