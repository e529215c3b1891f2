// The map tables and the map data: a few changes to the synthetic image with maps and people, whose tables,
// maps (their tiles callbacks run), events, sprites, flag list, walks and every step judged as a start (the
// chosen step as the walk from it) must then read, or fail with a typed failure; the map, its people, the
// first screen and the player are painted. Built with libFuzzer (tools/fuzz.sh) and the standard library's
// checks; an abort is a finding. The first input byte picks the map, the step, the hour and the release. The
// Town Map, as costly as all the rest, has a target of its own (fuzz_townmap) on the same image.
#include "FirstFrame.h"
#include "FuzzInput.h"
#include "MapData.h"
#include "MapLayout.h"
#include "MapPainter.h"
#include "MapTables.h"
#include "NewGameFlags.h"
#include "SyntheticMaps.h"
#include "SyntheticTownMap.h"
#include "Tileset.h"
#include "Walk.h"

#include <optional>

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool isCrystal = data[0] & 0x80;
    const image::ImageBytes image = synthetic::town::fuzzedImage({data, size});

    const maps::Release &release = isCrystal ? maps::Release::crystal() : maps::Release::goldSilver();
    const auto tables = maps::findTables(image, release);
    if (!tables.ok())
        return 0;
    const auto counts = maps::countMaps(image, tables.value());
    if (!counts.ok())
        return 0;
    for (const int count : counts.value())
        require(count <= maps::layout::kMostMapsInGroup, "a group holds too many maps");
    const maps::ImageMaps maps{image, tables.value(), counts.value()};
    const bool room = data[0] & 8;
    const int group = room ? maps::layout::kPlayersRoomGroup : 1;
    const int number = room ? maps::layout::kPlayersRoomNumber : 1 + (data[0] & 1);
    const maps::Step start{data[0] >> 4 & 7, data[0] >> 1 & 3};
    const auto time = static_cast<maps::TimeOfDay>(data[0] % 3);
    const auto newGame = maps::readNewGameFlags(maps);
    const auto read = maps::readMapData(maps, group, number, newGame);
    if (!read.ok())
        return 0;
    const maps::MapData &map = read.value();
    require(map.attributes.size.widthBlocks > 0 && map.attributes.size.heightBlocks > 0,
            "a map without a size was read");
    require(
        map.blocks.size()
            == static_cast<std::size_t>(map.attributes.size.widthBlocks * map.attributes.size.heightBlocks),
        "a map's blocks do not fill it");
    require(map.collisions.size() == 4 * map.buffer.cells.size(), "steps without a collision");
    require(map.events.objects.size() <= release.mostObjects, "too many objects were read");
    static_cast<void>(maps::readLocationName(maps, map.header));
    for (const std::uint8_t block : map.buffer.cells)
        static_cast<void>(maps::readMetatile(maps, map.tileset, block));
    static_cast<void>(
        maps::readGround(maps, map.tileset, map.blocks.front(), data[0] >> 1 & 1, data[0] >> 2 & 1));

    const auto frame = maps::readFirstFrame(maps, map, start, time, newGame);
    if (!frame.ok())
        return 0;
    for (const maps::Figure &figure : frame.value().people) {
        require(figure.object < frame.value().events.objects.size(), "a figure of no object");
        require(figure.palette < 8, "a palette past the eight");
        static_cast<void>(maps::readSpriteFrame(maps, figure.sprite, figure.facing));
        static_cast<void>(maps::readObjectPalette(maps, frame.value().colourRow, figure.palette));
    }
    const auto walk = maps::readWalk(maps, map, frame.value());
    if (walk.ok())
        require(walk.value().reachedCount <= walk.value().width * walk.value().height,
                "more steps reached than exist");
    const auto starts = maps::readStarts(maps, map, frame.value());
    if (starts.ok() && walk.ok() && map.attributes.size.contains(start.x, start.y)) {
        const maps::StepStart judged = starts.value().at(start);
        require(judged.kind == maps::StartKind::CannotStand
                    || (judged.kind == maps::StartKind::WalksAway)
                           == !(walk.value().warps.empty() && walk.value().edges.empty()),
                "a step judged otherwise than the walk from it");
    }

    const auto paint = [&](std::optional<maps::Area> area, maps::People people) {
        auto picture = maps::paintMap(maps, map, time, area);
        if (!picture.ok())
            return;
        require(picture.value().rgb.size()
                    == static_cast<std::size_t>(picture.value().width * picture.value().height * 3),
                "a picture of the wrong size");
        static_cast<void>(maps::paintPeople(maps, picture.value(), frame.value(), people));
    };
    // The whole drawing, margin and corners included, a screen at a time: each area's picture stays small
    // enough for the sanitizer's allocator to reuse its memory, where one large picture is mapped afresh for
    // every input.
    constexpr std::size_t kMostBlocksPaintedWhole = 400;
    if (map.buffer.cells.size() <= kMostBlocksPaintedWhole) {
        constexpr int kBlockPixels = 2 * maps::kStepSize;
        for (int top = 0; top < map.buffer.height * kBlockPixels; top += maps::kScreenHeight) {
            for (int left = 0; left < map.buffer.width * kBlockPixels; left += maps::kScreenWidth)
                paint(maps::Area{left, top, maps::kScreenWidth, maps::kScreenHeight}, maps::People::Present);
        }
    }
    paint(maps::firstScreenArea(start), maps::People::FirstScreen);
    static_cast<void>(maps::paintPlayer(maps, map, time));
    return 0;
}
