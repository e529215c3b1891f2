// Measures opening an image, drawing its maps and their first frames, walking away on the largest map, and
// judging every step of a map as a start against one walk over it, the Town Map and the spawn points'
// judgements, against reading the whole image once, in the same run. Opening is what a load does: one read of
// the file, the start data, and every map table found in one pass. Ratios below 1 mean cheaper than the
// whole-file read. Usage: bench_maps [--image FILE] [FOLDER]  (without an image, a synthetic one as large as
// a US image is written into FOLDER, by default the temp folder)

#include "MapReader.h"
#include "Measure.h"
#include "OpenedImage.h"
#include "SyntheticMaps.h"
#include "SyntheticTownMap.h"
#include "TownMapPlaces.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

OpenedImage::Opening open(const std::string &path)
{
    return OpenedImage::open(QString::fromStdString(path));
}

} // namespace

int main(int argc, char *argv[])
{
    std::string path;
    bool synthetic = true;
    std::filesystem::path folder = std::filesystem::temp_directory_path();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--image") == 0 && i + 1 < argc) {
            path = argv[++i];
            synthetic = false;
        } else {
            folder = argv[i];
        }
    }
    if (synthetic) {
        path = (folder / "bench-maps.gbc").string();
        synthetic::maps::Bytes image = synthetic::town::withTownMap(synthetic::maps::peopleImage());
        image.resize(2 * 1024 * 1024);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
    }
    const int rounds = 200;

    const double baseline = bench::microseconds([&] { bench::readWholeFile(path); }, rounds);
    const double opening = bench::microseconds([&] { static_cast<void>(open(path)); }, rounds);

    const OpenedImage::Opening opened = open(path);
    if (!opened.document || !opened.document->maps()) {
        std::fprintf(stderr, "%s\n",
                     opened.document ? qPrintable(opened.document->mapsFailure()) : opened.reason.c_str());
        return 1;
    }
    const maps::MapReader &reader = *opened.document->maps();
    int count = 0, largestGroup = 0, largestNumber = 0, largestBlocks = 0;
    for (int group = 1; group <= maps::layout::kGroupCount; ++group) {
        for (int number = 1; number <= reader.mapCount(group); ++number, ++count) {
            const auto size = reader.size(group, number);
            if (size.ok() && size.value().widthBlocks * size.value().heightBlocks > largestBlocks) {
                largestBlocks = size.value().widthBlocks * size.value().heightBlocks;
                largestGroup = group;
                largestNumber = number;
            }
        }
    }
    const double everyMap = bench::microseconds(
        [&] {
            for (int group = 1; group <= maps::layout::kGroupCount; ++group) {
                for (int number = 1; number <= reader.mapCount(group); ++number)
                    static_cast<void>(reader.draw(group, number, maps::TimeOfDay::Day));
            }
        },
        20);
    // Each map's first frame at its middle step: the map, its events, sprites and flags, and the people.
    const double firstFrames = bench::microseconds(
        [&] {
            for (int group = 1; group <= maps::layout::kGroupCount; ++group) {
                for (int number = 1; number <= reader.mapCount(group); ++number) {
                    const auto size = reader.size(group, number);
                    if (size.ok())
                        static_cast<void>(reader.drawFirstScreen(
                            group, number, {size.value().widthBlocks, size.value().heightBlocks},
                            maps::TimeOfDay::Day));
                }
            }
        },
        20);
    const double largest = bench::microseconds(
        [&] { static_cast<void>(reader.draw(largestGroup, largestNumber, maps::TimeOfDay::Day)); }, rounds);
    // From the first land step in its reading order: a start the player can walk from.
    maps::Step land{0, 0};
    for (int y = 0, found = 0; !found && y < 2 * largestBlocks; ++y) {
        for (int x = 0; !found && x < 2 * largestBlocks; ++x) {
            const auto ground = reader.ground(largestGroup, largestNumber, x, y);
            if (ground.ok() && ground.value() == maps::Ground::Land) {
                land = {x, y};
                found = 1;
            }
        }
    }
    const double walking = bench::microseconds(
        [&] { static_cast<void>(reader.start(largestGroup, largestNumber, land, maps::TimeOfDay::Day)); },
        rounds);
    // Every step judged at once, against one walk: on the map with the most steps to stand on, from the start
    // that walks over most of it; both from the decoded map and its people.
    const image::ImageBytes &image = opened.document->image();
    const auto tables = maps::findTables(image, opened.document->release());
    const auto counts = maps::countMaps(image, tables.value());
    const maps::ImageMaps imageMaps{image, tables.value(), counts.value()};
    const auto newGame = maps::readNewGameFlags(imageMaps);
    int walkGroup = 0, walkNumber = 0, mostStanding = -1;
    for (int group = 1; group <= maps::layout::kGroupCount; ++group) {
        for (int number = 1; number <= reader.mapCount(group); ++number) {
            const auto starts = reader.starts(group, number, maps::TimeOfDay::Day);
            const auto standing =
                starts.ok() ? std::ranges::count_if(
                    starts.value().steps, [](auto step) { return step.kind != maps::StartKind::CannotStand; })
                            : 0;
            if (standing > mostStanding) {
                mostStanding = static_cast<int>(standing);
                walkGroup = group;
                walkNumber = number;
            }
        }
    }
    const auto walkMap = maps::readMapData(imageMaps, walkGroup, walkNumber, newGame);
    const auto setUp = maps::readFirstFrame(imageMaps, walkMap.value(), {}, maps::TimeOfDay::Day, newGame);
    maps::FirstFrame widest = setUp.value();
    int widestReach = 0;
    const maps::MapSize walkSize = walkMap.value().attributes.size;
    for (int y = 0; y <= walkSize.lastY(); ++y) {
        for (int x = 0; x <= walkSize.lastX(); ++x) {
            maps::FirstFrame from = setUp.value();
            from.standing = {x, y};
            const auto walk = maps::readWalk(imageMaps, walkMap.value(), from);
            if (walk.ok() && walk.value().reachedCount > widestReach) {
                widestReach = walk.value().reachedCount;
                widest = from;
            }
        }
    }
    const double oneWalk = bench::microseconds(
        [&] { static_cast<void>(maps::readWalk(imageMaps, walkMap.value(), widest)); }, rounds);
    const double everyStep = bench::microseconds(
        [&] { static_cast<void>(maps::readStarts(imageMaps, walkMap.value(), widest)); }, rounds);
    // The Town Map is found and read when its window first shows it, then only drawn.
    const double townMap = bench::microseconds(
        [&] {
            const auto town = maps::TownMap::read(imageMaps);
            if (town.ok())
                static_cast<void>(town.value().draw(*town.value().screenOf(1), maps::Player::Boy));
        },
        rounds);
    const auto &town = reader.townMap();
    const double townScreen = bench::microseconds(
        [&] {
            if (town.ok())
                static_cast<void>(town.value().draw(*town.value().screenOf(1), maps::Player::Boy));
        },
        rounds);
    const auto spawns = opened.document->spawnPoints();
    // The reader keeps the last few maps: 28 spawn points on as many maps are judged afresh.
    const double spawnJudgements = bench::microseconds(
        [&] {
            static_cast<void>(
                doc::spawnPoints(spawns, reader, opened.document->release().catalogue, maps::TimeOfDay::Day));
        },
        10);
    if (synthetic)
        std::filesystem::remove(path);

    std::printf("baseline: reading the whole image once (%.1f us); ratios are cost / baseline\n", baseline);
    std::printf("%-44s %6.3f  (%.1f us)\n", "opening: one read, start data, every table", opening / baseline,
                opening);
    std::printf("%-44s %6.3f  (%.1f us, %d maps)\n", "drawing a map", everyMap / count / baseline,
                everyMap / count, count);
    std::printf("%-44s %6.3f  (%.1f us, %d maps)\n", "the first frame of a map",
                firstFrames / count / baseline, firstFrames / count, count);
    std::printf("%-44s %6.3f  (%.1f us, map %d/%d, %d blocks)\n", "drawing the largest map",
                largest / baseline, largest, largestGroup, largestNumber, largestBlocks);
    std::printf("%-44s %6.3f  (%.1f us, %.2f of drawing it)\n", "walking away on the largest map",
                walking / baseline, walking, walking / largest);
    std::printf("%-44s %6.3f  (%.1f us, map %d/%d, %d steps to stand on)\n", "one walk over most of a map",
                oneWalk / baseline, oneWalk, walkGroup, walkNumber, mostStanding);
    std::printf("%-44s %6.3f  (%.1f us, %.2f of that walk from X %d, Y %d, which reaches %d steps)\n",
                "every step of that map judged as a start", everyStep / baseline, everyStep,
                everyStep / oneWalk, widest.standing.x, widest.standing.y, widestReach);
    std::printf("%-44s %6.3f  (%.1f us)\n", "the Town Map: found, read and drawn", townMap / baseline,
                townMap);
    std::printf("%-44s %6.3f  (%.1f us)\n", "the Town Map drawn again", townScreen / baseline, townScreen);
    std::printf("%-44s %6.3f  (%.1f us, %zu spawn points)\n", "the spawn points judged",
                spawnJudgements / baseline, spawnJudgements, spawns.size());
    return 0;
}
