// Measures Play: from asking to the first frame through verindel-play, against the same intro run by the bare
// emulator core in this process; how many frames the intro took, and how much faster than the console the
// core ran them; then how the game keeps the console's pace after the editor stalls for 3 s, and what a
// paused game costs. Usage: bench_play --image FILE PLAY_PROGRAM
#include "GameCore.h"
#include "MessageReader.h"
#include "PlayCopy.h"

#include <QByteArray>
#include <QProcess>
#include <QThread>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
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
    explicit Player(const QString &program) { m_process.start(program, {}); }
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
                if (const auto message = m_reader.complete(); message && message->kind == play::Kind::Frame)
                    ++frames;
            }
        }
        return true;
    }

    // Until the first frame, for at most 10 s.
    bool firstFrame()
    {
        int frames = 0;
        const auto start = Clock::now();
        while (frames == 0 && secondsSince(start) < 10)
            if (!countFrames(0.001, frames))
                return false;
        return frames > 0;
    }

    double processorSeconds() const { return ::processorSeconds(m_process.processId()); }

private:
    QProcess m_process;
    play::MessageReader m_reader{play::kFromPlayer};
};

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4 || std::strcmp(argv[1], "--image") != 0) {
        std::fprintf(stderr, "usage: bench_play --image FILE PLAY_PROGRAM\n");
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(file)), {});
    const auto copy = rom::playCopy(image, {});
    if (!copy.ok()) {
        std::fprintf(stderr, "%s\n", copy.error().c_str());
        return 1;
    }
    auto start = Clock::now();
    const std::uint32_t frames = bareIntro(copy.value());
    const double bare = secondsSince(start);

    start = Clock::now();
    Player player(QString::fromLocal8Bit(argv[3]));
    const rom::GameAddresses &at = copy.value().addresses;
    player.send(play::Kind::Start, play::startBytes(copy.value().bytes, {at.group, at.number, at.x, at.y, at.money}));
    if (!player.firstFrame()) {
        std::fprintf(stderr, "verindel-play handed over no frame\n");
        return 1;
    }
    const double played = secondsSince(start);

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
    std::printf("%-46s %6.3f  (%.3f s)\n", "asking to the first frame, through Play", played / bare, played);
    std::printf("%-46s %6d  (the console: %.0f)\n", "frames in the 1.5 s after a 3 s stall", afterStall,
                1.5 * play::kFramesPerSecond);
    std::printf("%-46s %6.2f of a core\n", "the player's processor, those 1.5 s", stallShare);
    std::printf("%-46s %6.3f of a core\n", "the player's processor, paused", pausedShare);
    return 0;
}
