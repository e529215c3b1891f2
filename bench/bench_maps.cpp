// Measures drawing a map against reading the whole image once, in the same run: the time per map for every
// map of a synthetic image of a retail image's size, and what finding the map tables costs. Ratios below 1
// mean cheaper than the whole-file read. Usage: bench_maps [FOLDER]  (the image is written there)

#include "MapReader.h"
#include "RomPatcher.h"
#include "SyntheticMaps.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

double microseconds(const std::function<void()> &work, int rounds)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i)
        work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::micro>(elapsed).count() / rounds;
}

} // namespace

int main(int argc, char *argv[])
{
    const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
    const std::string path = (folder / "bench-maps.gbc").string();
    synthetic::maps::Bytes image = synthetic::maps::mapImage();
    image.resize(2 * 1024 * 1024); // as large as a US image
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    const int rounds = 200;

    const double baseline = microseconds(
        [&] {
            std::ifstream file(path, std::ios::binary | std::ios::ate);
            std::string whole(static_cast<std::size_t>(file.tellg()), '\0');
            file.seekg(0).read(whole.data(), static_cast<std::streamsize>(whole.size()));
        },
        rounds);
    // What a load does: one read of the file, then the maps found in what it read.
    const auto open = [&] { return maps::MapReader::fromImage(rom::readStartData(path).bytes); };
    const double opening = microseconds([&] { static_cast<void>(open()); }, 20);

    auto opened = open();
    if (!opened.ok()) {
        std::fprintf(stderr, "%s\n", opened.error().reason.c_str());
        return 1;
    }
    const maps::MapReader &reader = opened.value();
    int count = 0;
    const double everyMap = microseconds(
        [&] {
            count = 0;
            for (int group = 1; group <= maps::layout::kGroupCount; ++group) {
                for (int number = 1; number <= reader.mapCount(group); ++number, ++count) {
                    if (!reader.draw(group, number).ok())
                        std::abort();
                }
            }
        },
        rounds);
    std::filesystem::remove(path);

    std::printf("baseline: reading the whole 2 MiB image once (%.1f us); ratios are cost / baseline\n",
                baseline);
    std::printf("%-36s %6.3f  (%.1f us, %d maps)\n", "drawing a map", everyMap / count / baseline,
                everyMap / count, count);
    std::printf("%-36s %6.3f  (%.1f us)\n", "opening: reading and finding tables", opening / baseline,
                opening);
    return 0;
}
