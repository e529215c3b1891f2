// The map tables and the map data: a few changes to the synthetic image with maps and people, whose tables,
// maps, events, sprites, flag list and walks must then read, or fail with a typed failure; the map, its
// people, the first screen and the player are painted. Built with libFuzzer (tools/fuzz.sh) and the standard
// library's checks; an abort is a finding. The first input byte picks the map, the step and the hour.
#include "FirstFrame.h"
#include "FuzzInput.h"
#include "MapHeaders.h"
#include "MapLayout.h"
#include "MapPainter.h"
#include "MapTables.h"
#include "Margin.h"
#include "NewGameFlags.h"
#include "SyntheticMaps.h"
#include "Tileset.h"
#include "Walk.h"

#include <optional>

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const fuzzing::Bytes base = synthetic::maps::peopleImage();
    fuzzing::Bytes bytes = base;
    fuzzing::applyChanges(bytes, {data + 1, size - 1});
    const image::ImageBytes image(std::move(bytes));

    const auto tables = maps::findTables(image);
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
    const auto frame = maps::readFirstFrame(maps, group, number, start, time);
    if (frame.ok()) {
        require(frame.value().events.objects.size() <= maps::layout::kMostObjects,
                "too many objects were read");
        for (const maps::Figure &figure : frame.value().people) {
            require(figure.object < frame.value().events.objects.size(), "a figure of no object");
            require(figure.palette < 8, "a palette past the eight");
            static_cast<void>(maps::readSpriteFrame(maps, figure.sprite, figure.facing));
            static_cast<void>(maps::readObjectPalette(maps, frame.value().colourRow, figure.palette));
        }
    }
    static_cast<void>(maps::readNewGameFlags(maps));
    const auto walk = maps::readWalk(maps, group, number, start, maps::TimeOfDay::Day);
    if (walk.ok())
        require(walk.value().reachedCount <= walk.value().width * walk.value().height,
                "more steps reached than exist");
    const auto header = maps::readHeader(maps, group, number);
    if (!header.ok())
        return 0;
    static_cast<void>(maps::readLocationName(maps, header.value()));
    const auto attributes = maps::readAttributes(maps, header.value());
    const auto tileset = maps::readTileset(maps, header.value());
    if (!attributes.ok() || !tileset.ok())
        return 0;
    require(attributes.value().size.widthBlocks > 0 && attributes.value().size.heightBlocks > 0,
            "a map without a size was read");
    const auto blocks = maps::readBlocks(maps, attributes.value());
    if (!blocks.ok())
        return 0;
    require(blocks.value().size()
                == static_cast<std::size_t>(attributes.value().size.widthBlocks
                                            * attributes.value().size.heightBlocks),
            "a map's blocks do not fill it");
    const auto buffer = maps::readBlockBuffer(maps, attributes.value(), blocks.value());
    if (buffer.ok()) {
        for (const std::uint8_t block : buffer.value().cells)
            static_cast<void>(maps::readMetatile(maps, tileset.value(), block));
    }
    if (frame.ok()) {
        const auto paint = [&](std::optional<maps::Area> area, maps::People people) {
            auto picture = maps::paintMap(maps, group, number, time, area);
            if (!picture.ok())
                return;
            require(picture.value().rgb.size()
                        == static_cast<std::size_t>(picture.value().width * picture.value().height * 3),
                    "a picture of the wrong size");
            static_cast<void>(maps::paintPeople(maps, picture.value(), frame.value(), people));
        };
        // A large map painted whole would slow the search a hundredfold; the first screen paints its edges.
        constexpr std::size_t kMostBlocksPaintedWhole = 400;
        if (buffer.ok() && buffer.value().cells.size() <= kMostBlocksPaintedWhole)
            paint(std::nullopt, maps::People::Present);
        paint(maps::firstScreenArea(start), maps::People::FirstScreen);
        static_cast<void>(maps::paintPlayer(maps, group, number, time));
    }
    static_cast<void>(maps::readTilePixels(maps, header.value(), tileset.value(), 1));
    static_cast<void>(maps::readTilePalettes(maps, tileset.value()));
    static_cast<void>(
        maps::readGround(maps, tileset.value(), blocks.value().front(), data[0] >> 1 & 1, data[0] >> 2 & 1));
    return 0;
}
