// Measures Play: from asking to the game's word through verindel-play, against the same intro run by the bare
// emulator core in this process; how many frames the intro took, and how much faster than the console the
// core ran them; a second start in the same program from the state the first one kept; the state prepared
// before it is asked for, and what that took of the processor; Play's first word in a program of its own once
// the state is prepared, and once it took over a preparation halfway; a check of another X by the program
// that checked the values before, as checking as you go asks for it; then how the game keeps the console's
// pace after the editor stalls for 3 s, and what a paused game costs. The start is the image's own, or the
// one given. Usage: bench_play --image FILE PLAY_PROGRAM [GROUP NUMBER X Y MONEY HOUR]
#include "GameCore.h"
#include "MessageReader.h"
#include "PlayCopy.h"
#include "PlaySession.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The intro as verindel-play presses through it, in this process; the frames it took.
std::uint32_t bareIntro(const rom::PlayCopy &copy)
{
    std::vector<std::uint32_t> screen(play::kScreenWidth * play::kScreenHeight);
    auto started = play::startCore(copy.bytes, screen.data());
    if (!std::holds_alternative<play::Core>(started))
        return 0;
    mCore *core = std::get<play::Core>(started).get();
    play::Intro intro(copy.addresses.group);
    while (!intro.over(core))
        intro.runFrame(core);
    return intro.frame();
}

// The seconds of processor time a process has used so far.
double processorSeconds(qint64 pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int i = 1; i <= 15 && stat >> field; ++i) {
        if (i == 14)
            user = std::stoull(field);
        if (i == 15)
            system = std::stoull(field);
    }
    return static_cast<double>(user + system) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

class Player {
public:
    Player(const QString &program, const QString &statePath) { m_process.start(program, {statePath}); }
    ~Player()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    void send(play::Kind kind, std::span<const std::uint8_t> bytes)
    {
        const auto whole = play::message(kind, bytes);
        m_process.write(reinterpret_cast<const char *>(whole.data()), static_cast<qint64>(whole.size()));
    }

    // The frames that come in for that long; false at the first sign of a fault.
    bool countFrames(double seconds, int &frames)
    {
        const auto start = Clock::now();
        while (secondsSince(start) < seconds) {
            if (!m_process.waitForReadyRead(50)) {
                if (m_process.state() != QProcess::Running)
                    return false;
                continue;
            }
            const QByteArray got = m_process.readAllStandardOutput();
            std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(got.constData()),
                                                static_cast<std::size_t>(got.size()));
            while (!bytes.empty()) {
                bytes = bytes.subspan(m_reader.take(bytes));
                if (m_reader.refused())
                    return false;
                const auto message = m_reader.complete();
                if (message && message->kind == play::Kind::Begun)
                    --m_givingWay;
                if (!message || m_givingWay > 0)
                    continue;
                if (message->kind == play::Kind::Frame)
                    ++frames;
                if (message->kind == play::Kind::Arrived || message->kind == play::Kind::Frozen
                    || message->kind == play::Kind::Undecided || message->kind == play::Kind::TimedOut
                    || message->kind == play::Kind::Prepared)
                    m_word.emplace(message->kind,
                                   std::vector<std::uint8_t>(message->bytes.begin(), message->bytes.end()));
            }
        }
        return true;
    }

    // A new game in place of the one running.
    void startAgain(std::span<const std::uint8_t> start)
    {
        ++m_givingWay;
        m_word.reset();
        send(play::Kind::Start, start);
    }

    // Closes its end, as the editor ends a game: the program keeps how far it got, and ends.
    void end()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

    // Until the game's word, or its state kept where it was asked to prepare it, for at most 20 s.
    bool word()
    {
        int frames = 0;
        const auto start = Clock::now();
        while (!m_word && secondsSince(start) < 20)
            if (!countFrames(0.001, frames))
                return false;
        return m_word.has_value();
    }

    // What the word said.
    void print() const
    {
        if (m_word->first != play::Kind::Arrived) {
            std::printf("the game's word: %c\n", static_cast<char>(m_word->first));
            return;
        }
        const auto arrival = play::arrivalOf(m_word->second);
        std::printf("the game's word: map %d/%d, X %d, Y %d, %u money, %zu blocks, %zu people\n",
                    arrival->group, arrival->number, arrival->x, arrival->y, arrival->money,
                    arrival->blocks.size(), arrival->people.size());
    }

    double processorSeconds() const { return ::processorSeconds(m_process.processId()); }

private:
    QProcess m_process;
    std::optional<std::pair<play::Kind, std::vector<std::uint8_t>>> m_word;
    int m_givingWay = 0;
    play::MessageReader m_reader{play::kFromPlayer};
};

} // namespace

int main(int argc, char *argv[])
{
    if ((argc != 4 && argc != 10) || std::strcmp(argv[1], "--image") != 0) {
        std::fprintf(stderr, "usage: bench_play --image FILE PLAY_PROGRAM [GROUP NUMBER X Y MONEY HOUR]\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), {});
    rom::PlayStart given;
    if (argc == 10) {
        const auto number = [&](int at) { return std::atoi(argv[at]); };
        given = {std::uint8_t(number(4)), std::uint8_t(number(5)),  std::uint8_t(number(6)),
                 std::uint8_t(number(7)), std::uint16_t(number(8)), number(9)};
    }
    const auto copy = rom::playCopy(image, given);
    if (!copy.ok()) {
        std::fprintf(stderr, "%s\n", copy.error().c_str());
        return 1;
    }
    auto start = Clock::now();
    const std::uint32_t frames = bareIntro(copy.value());
    const double bare = secondsSince(start);

    const auto startBytes = startMessage(copy.value(), play::Mode::Play);
    const QString program = QString::fromLocal8Bit(argv[3]);
    const QString statePath = QStringLiteral("/tmp/bench_play-%1.state").arg(::getpid());
    QFile::remove(statePath);
    start = Clock::now();
    Player player(program, statePath);
    player.send(play::Kind::Start, startBytes);
    if (!player.word()) {
        std::fprintf(stderr, "verindel-play gave no word\n");
        return 1;
    }
    const double played = secondsSince(start);
    player.print();
    // Restart, as the Play window asks for it: the same program, from the state it kept.
    start = Clock::now();
    player.startAgain(startBytes);
    if (!player.word()) {
        std::fprintf(stderr, "verindel-play gave no word from the kept state\n");
        return 1;
    }
    const double again = secondsSince(start);
    player.print();

    // Prepared before it is asked for, as after opening an image; then Play in a program of its own.
    QFile::remove(statePath);
    const auto prepareBytes = startMessage(copy.value(), play::Mode::Prepare);
    double preparing = 0, preparingProcessor = 0;
    {
        Player preparation(program, statePath);
        start = Clock::now();
        preparation.send(play::Kind::Start, prepareBytes);
        if (!preparation.word()) {
            std::fprintf(stderr, "verindel-play prepared no state\n");
            return 1;
        }
        preparing = secondsSince(start);
        preparingProcessor = preparation.processorSeconds();
    }
    const auto firstWord = [&] {
        const auto asked = Clock::now();
        Player fresh(program, statePath);
        fresh.send(play::Kind::Start, startBytes);
        return fresh.word() ? secondsSince(asked) : -1.0;
    };
    const double afterPreparing = firstWord();
    // Asked halfway through the preparation, which ends keeping how far it got.
    QFile::remove(statePath);
    {
        Player preparation(program, statePath);
        preparation.send(play::Kind::Start, prepareBytes);
        QThread::usleep(static_cast<unsigned long>(bare / 2 * 1e6));
        preparation.end();
    }
    const double takenOver = firstWord();

    // Checking as you go: another X, checked by the program that checked the values before.
    double asYouGo = -1;
    {
        Player check(program, statePath);
        check.send(play::Kind::Start, startMessage(copy.value(), play::Mode::Check));
        rom::PlayStart changed = given;
        changed.x = static_cast<std::uint8_t>(given.x.value_or(0) + 1);
        const auto other = rom::playCopy(image, changed);
        if (check.word() && other.ok()) {
            start = Clock::now();
            check.startAgain(startMessage(other.value(), play::Mode::Check));
            if (check.word())
                asYouGo = secondsSince(start);
        }
    }
    QFile::remove(statePath);
    if (afterPreparing < 0 || takenOver < 0 || asYouGo < 0) {
        std::fprintf(stderr, "verindel-play gave no word after the preparation or for another X\n");
        return 1;
    }

    // The editor stalls: nothing is read for 3 s, and the player's writes wait.
    QThread::sleep(3);
    int afterStall = 0;
    double used = player.processorSeconds();
    if (!player.countFrames(1.5, afterStall))
        return 1;
    const double stallShare = (player.processorSeconds() - used) / 1.5;

    player.send(play::Kind::Pause, std::array{std::uint8_t(1)});
    int whilePaused = 0;
    player.countFrames(0.5, whilePaused);
    used = player.processorSeconds();
    player.countFrames(2, whilePaused);
    const double pausedShare = (player.processorSeconds() - used) / 2;

    std::printf("baseline: the intro run by the bare core in this process (%.3f s)\n", bare);
    std::printf("%-46s %6u\n", "frames the intro took", frames);
    std::printf("%-46s %6.1f× the console\n", "emulated speed", frames / play::kFramesPerSecond / bare);
    std::printf("%-46s %6.3f  (%.3f s)\n", "asking to the game's word, through Play", played / bare, played);
    std::printf("%-46s %6.3f  (%.3f s)\n", "the same from the kept state", again / bare, again);
    std::printf("%-46s %6.3f  (%.3f s)\n", "preparing the state, unseen", preparing / bare, preparing);
    std::printf("%-46s %6.3f  (%.3f s)\n", "the processor the preparation took", preparingProcessor / bare,
                preparingProcessor);
    std::printf("%-46s %6.3f  (%.3f s)\n", "Play's first word once it is prepared", afterPreparing / bare,
                afterPreparing);
    std::printf("%-46s %6.3f  (%.3f s)\n", "the same, taking over halfway", takenOver / bare, takenOver);
    std::printf("%-46s %6.3f  (%.3f s)\n", "the word of another X, checking as you go", asYouGo / bare,
                asYouGo);
    std::printf("%-46s %6d  (the console: %.0f)\n", "frames in the 1.5 s after a 3 s stall", afterStall,
                1.5 * play::kFramesPerSecond);
    std::printf("%-46s %6.2f of a core\n", "the player's processor, those 1.5 s", stallShare);
    std::printf("%-46s %6.3f of a core\n", "the player's processor, paused", pausedShare);
    return 0;
}
