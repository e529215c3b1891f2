// Measures what a load and a save cost against reading the whole image once, in the same run: time, bytes
// read from the file, and the largest heap use during the call. A load reads the image once, for the maps as
// well, so it costs about one whole-file read, a Crystal image's as well; a save reads only the banks that
// hold the start data. Usage:
// bench_rompatcher [FOLDER]  (the image is written there; default: the temp folder)

#include "Measure.h"
#include "RomPatcher.h"
#include "SyntheticImage.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>

namespace {

std::size_t g_heapNow = 0;
std::size_t g_heapPeak = 0;

// Bytes this process has asked the kernel to read so far.
long long bytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value) {
        if (key == "rchar:")
            return value;
    }
    return -1;
}

struct Cost {
    double microseconds;
    double bytesRead;
    double heapPeak;
};

Cost measure(const std::function<void()> &work, int rounds)
{
    const long long readBefore = bytesRead();
    std::size_t peak = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) {
        g_heapPeak = g_heapNow;
        const std::size_t base = g_heapNow;
        work();
        peak = std::max(peak, g_heapPeak - base);
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return {std::chrono::duration<double, std::micro>(elapsed).count() / rounds,
            double(bytesRead() - readBefore) / rounds, double(peak)};
}

void report(const char *name, const Cost &cost, const Cost &baseline)
{
    std::printf("%-28s time %6.3f  bytes read %6.4f  heap peak %6.4f   (%.1f us, %.0f bytes, %.0f bytes)\n",
                name, cost.microseconds / baseline.microseconds, cost.bytesRead / baseline.bytesRead,
                cost.heapPeak / baseline.heapPeak, cost.microseconds, cost.bytesRead, cost.heapPeak);
}

} // namespace

void *operator new(std::size_t size)
{
    auto *block = static_cast<std::size_t *>(std::malloc(size + sizeof(std::size_t)));
    if (!block)
        throw std::bad_alloc();
    *block = size;
    g_heapNow += size;
    g_heapPeak = std::max(g_heapPeak, g_heapNow);
    return block + 1;
}

void operator delete(void *pointer) noexcept
{
    if (!pointer)
        return;
    auto *block = static_cast<std::size_t *>(pointer) - 1;
    g_heapNow -= *block;
    std::free(block);
}

void operator delete(void *pointer, std::size_t) noexcept
{
    operator delete(pointer);
}

int main(int argc, char *argv[])
{
    QTemporaryDir scratch(argc > 1
                              ? QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("bench-XXXXXX"))
                              : QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
    const QString fixedPath = scratch.filePath(QStringLiteral("fixed.gbc"));
    const QString usPath = scratch.filePath(QStringLiteral("us.gbc"));
    const QString crystalPath = scratch.filePath(QStringLiteral("crystal.gbc"));
    if (!synthetic::writeFile(fixedPath, synthetic::randomImage("GLD"))
        || !synthetic::writeFile(usPath, synthetic::usImage("GLD"))
        || !synthetic::writeFile(crystalPath, synthetic::crystalImage())) {
        std::fprintf(stderr, "cannot write the images\n");
        return 1;
    }
    const std::string fixed = fixedPath.toStdString();
    const std::string us = usPath.toStdString();
    const std::string crystal = crystalPath.toStdString();
    const int rounds = 200;

    const Cost baseline = measure([&] { bench::readWholeFile(fixed); }, rounds);
    std::printf("baseline: reading the whole 2 MiB image once; ratios are cost / baseline\n");
    report("load, fixed layout", measure([&] { static_cast<void>(rom::readStartData(fixed)); }, rounds),
           baseline);
    report("load, US layout", measure([&] { static_cast<void>(rom::readStartData(us)); }, rounds), baseline);
    report("load, Crystal", measure([&] { static_cast<void>(rom::readStartData(crystal)); }, rounds),
           baseline);
    report("save, US layout (fsync)",
           measure(
               [&] {
                   static_cast<void>(rom::writeStartData(us, {24, 7, 3, 3}, 3000));
               },
               20),
           baseline);
    return 0;
}
