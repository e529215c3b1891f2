#include "MapReader.h"

#include "MapHeaders.h"
#include "MapLayout.h"

namespace maps {

using namespace layout;

MapReader::MapReader(image::ImageBytes image, Tables tables, std::vector<int> counts)
    : m_image(std::move(image)), m_tables(tables), m_mapCounts(std::move(counts))
{
}

MapReader::Result<MapReader> MapReader::fromImage(image::ImageBytes image)
{
    if (image.size() > image::kLargestCartridge)
        return Error(Fault::TooLarge, "the file is larger than any cartridge");
    VERINDEL_READ(tables, findTables(image));
    VERINDEL_READ(counts, countMaps(image, tables));
    return MapReader(std::move(image), tables, counts);
}

int MapReader::mapCount(int group) const
{
    return group >= 1 && group <= kGroupCount ? m_mapCounts[static_cast<std::size_t>(group)] : 0;
}

bool MapReader::contains(int group, int number) const
{
    return number >= 1 && number <= mapCount(group);
}

MapReader::Result<MapSize> MapReader::size(int group, int number) const
{
    VERINDEL_READ(header, readHeader(maps(), group, number));
    VERINDEL_READ(attributes, readAttributes(maps(), header));
    return attributes.size;
}

MapReader::Result<std::string> MapReader::locationName(int group, int number) const
{
    VERINDEL_READ(header, readHeader(maps(), group, number));
    return readLocationName(maps(), header);
}

// The tileset and the block that hold a step of a map.
MapReader::Result<std::pair<Tileset, std::uint8_t>> MapReader::blockAt(int group, int number, int x,
                                                                       int y) const
{
    VERINDEL_READ(header, readHeader(maps(), group, number));
    VERINDEL_READ(attributes, readAttributes(maps(), header));
    if (!attributes.size.contains(x, y))
        return Error(Fault::OutsideTheMap, "the step lies outside the map");
    VERINDEL_READ(blocks, readBlocks(maps(), attributes));
    VERINDEL_READ(tileset, readTileset(maps(), header));
    return std::pair(tileset, blocks[static_cast<std::size_t>(y / 2 * attributes.size.widthBlocks + x / 2)]);
}

MapReader::Result<Ground> MapReader::ground(int group, int number, int x, int y) const
{
    VERINDEL_READ(at, blockAt(group, number, x, y));
    return readGround(maps(), at.first, at.second, x, y);
}

MapReader::Result<Entrance> MapReader::entrance(int group, int number, Step step) const
{
    VERINDEL_READ(at, blockAt(group, number, step.x, step.y));
    VERINDEL_READ(collision, readCollision(maps(), at.first, at.second, step.x, step.y));
    return entranceOf(collision);
}

MapReader::Result<MapEvents> MapReader::events(int group, int number) const
{
    VERINDEL_READ(header, readHeader(maps(), group, number));
    VERINDEL_READ(attributes, readAttributes(maps(), header));
    return readEvents(maps(), attributes);
}

MapReader::Result<FirstFrame> MapReader::firstFrame(int group, int number, Step start, TimeOfDay time) const
{
    return readFirstFrame(maps(), group, number, start, time);
}

MapReader::Result<Walk> MapReader::walk(int group, int number, Step start, TimeOfDay time) const
{
    return readWalk(maps(), group, number, start, time);
}

MapReader::Result<MapPicture> MapReader::draw(int group, int number, TimeOfDay time, bool people) const
{
    auto picture = paintMap(maps(), group, number, time);
    if (!picture.ok() || !people)
        return picture;
    // Who is on the map does not depend on where the player starts on it.
    VERINDEL_READ(frame, readFirstFrame(maps(), group, number, Step{}, time));
    VERINDEL_READ(painted, paintPeople(maps(), picture.value(), frame, People::Present));
    static_cast<void>(painted);
    return picture;
}

MapReader::Result<SpritePicture> MapReader::drawPlayer(int group, int number, TimeOfDay time) const
{
    return paintPlayer(maps(), group, number, time);
}

MapReader::Result<MapPicture> MapReader::drawFirstScreen(int group, int number, Step start,
                                                         TimeOfDay time) const
{
    VERINDEL_READ(frame, readFirstFrame(maps(), group, number, start, time));
    auto picture = paintMap(maps(), group, number, time, firstScreenArea(start));
    if (!picture.ok())
        return picture;
    VERINDEL_READ(painted, paintPeople(maps(), picture.value(), frame, People::FirstScreen));
    static_cast<void>(painted);
    return picture;
}

} // namespace maps
