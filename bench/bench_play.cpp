// Measures Play: from asking to the first frame through verindel-play, against the same intro run by the bare
// emulator core in this process; and how many frames the intro took, and how much faster than the console the
// core ran them. Usage: bench_play --image FILE PLAY_PROGRAM
#include "PlayProtocol.h"
#include "RomPatcher.h"

extern "C" {
#include <mgba-util/vfs.h>
#include <mgba/core/core.h>
#include <mgba/core/log.h>
#include <mgba/gb/core.h>
}

#include <QByteArray>
#include <QProcess>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The core's notes on what the game does with the hardware mean nothing to the user.
void keepQuiet(mLogger *, int, mLogLevel, const char *, va_list) {}
mLogger quiet{keepQuiet, nullptr};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The intro as verindel-play presses through it, in this process; the frames it took.
std::uint32_t bareIntro(const rom::PlayCopy &copy)
{
    mLogSetDefaultLogger(&quiet);
    mCore *core = GBCoreCreate();
    core->init(core);
    mCoreInitConfig(core, nullptr);
    std::vector<std::uint32_t> screen(play::kScreenWidth * play::kScreenHeight);
    core->setVideoBuffer(core, reinterpret_cast<color_t *>(screen.data()), play::kScreenWidth);
    core->loadROM(core, VFileFromConstMemory(copy.bytes.data(), copy.bytes.size()));
    core->reset(core);
    std::uint32_t frame = 0;
    for (; frame < play::kMostIntroFrames && core->busRead8(core, copy.addresses.group) == 0; ++frame) {
        core->setKeys(core, frame >= 600 && frame % 30 < 6 ? play::A : 0);
        core->runFrame(core);
    }
    core->deinit(core);
    return frame;
}

// Until verindel-play hands over its first frame.
bool firstFrameThrough(const QString &program, const rom::PlayCopy &copy)
{
    QProcess process;
    process.start(program, {});
    const rom::GameAddresses &at = copy.addresses;
    const auto start = play::message(
        play::Kind::Start, play::startBytes(copy.bytes, {at.group, at.number, at.x, at.y, at.money}));
    process.write(reinterpret_cast<const char *>(start.data()), static_cast<qint64>(start.size()));
    QByteArray received;
    while (process.waitForReadyRead(10000)) {
        received += process.readAllStandardOutput();
        while (received.size() >= static_cast<qsizetype>(play::kHeadSize)) {
            const std::uint32_t length =
                play::fourBytes(reinterpret_cast<const std::uint8_t *>(received.constData()) + 1);
            if (static_cast<play::Kind>(received[0]) == play::Kind::Frame) {
                process.kill();
                process.waitForFinished();
                return true;
            }
            if (received.size() < static_cast<qsizetype>(play::kHeadSize + length))
                break;
            received.remove(0, static_cast<qsizetype>(play::kHeadSize + length));
        }
    }
    return false;
}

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
    if (!firstFrameThrough(QString::fromLocal8Bit(argv[3]), copy.value())) {
        std::fprintf(stderr, "verindel-play handed over no frame\n");
        return 1;
    }
    const double played = secondsSince(start);
    std::printf("baseline: the intro run by the bare core in this process (%.3f s)\n", bare);
    std::printf("%-40s %6u\n", "frames the intro took", frames);
    std::printf("%-40s %6.1f× the console\n", "emulated speed", frames / play::kFramesPerSecond / bare);
    std::printf("%-40s %6.3f  (%.3f s)\n", "asking to the first frame, through Play", played / bare, played);
    return 0;
}
