/*
 * Answers queries about the maps of one image. fromImage rejects an oversized file, finds the
 * tables and counts each group's maps before the private constructor reads the new-game flags.
 * Most queries go through map(), which decodes a map once and keeps it in a deque of up to
 * kRecentMaps, most recent first; starts() then caches per-hour results on that front entry. size,
 * locationName and place read only the header, each time. The drawing methods paint the map and
 * then the people of a first frame built from the same map.
 */
#include "MapReader.h"

#include "MapHeaders.h"
#include "MapLayout.h"

#include <algorithm>

namespace maps {

using namespace layout;

namespace {

// Typing X and Y, or going back and forth between a map and its neighbours, decodes nothing again.
constexpr std::size_t kRecentMaps = 4;

} // namespace

// m_newGame comes from maps(), which reads m_image, m_tables and m_mapCounts, so those members
// must stay declared before m_newGame. A failure here does not stop construction: it is kept and
// handed to every read that takes the flags.
MapReader::MapReader(image::ImageBytes image, Tables tables, std::vector<int> counts)
    : m_image(std::move(image)), m_tables(tables), m_mapCounts(std::move(counts)),
      m_newGame(readNewGameFlags(maps()))
{
}

MapReader::Result<MapReader> MapReader::fromImage(image::ImageBytes image, const Release &release)
{
    if (image.size() > image::kLargestCartridge)
        return Error(Fault::TooLarge, "the file is larger than any cartridge");
    VERINDEL_READ(tables, findTables(image, release));
    VERINDEL_READ(counts, countMaps(image, tables));
    return MapReader(std::move(image), tables, counts);
}

int MapReader::mapCount(int group) const
{
    // m_mapCounts has kGroupCount + 1 slots, and slot 0 is unused, so group 0 or a group past
    // kGroupCount gives 0 rather than indexing out of range.
    return group >= 1 && group <= kGroupCount ? m_mapCounts[static_cast<std::size_t>(group)] : 0;
}

bool MapReader::contains(int group, int number) const
{
    return number >= 1 && number <= mapCount(group);
}

MapReader::Result<std::shared_ptr<const MapData>> MapReader::map(int group, int number) const
{
    // On a hit, the entry moves to the front together with its cached starts. For example, kept A,
    // B, C and a request for C gives C, A, B.
    const auto recent = std::ranges::find_if(m_recent, [&](const KeptMap &kept) {
        return kept.map->group == group && kept.map->number == number;
    });
    if (recent != m_recent.end()) {
        KeptMap found = std::move(*recent);
        m_recent.erase(recent);
        m_recent.push_front(std::move(found));
        return m_recent.front().map;
    }
    // A failed decode leaves the deque untouched, so a later request tries again. A new map goes
    // first; with four kept, the one asked for longest ago is dropped along with its starts.
    VERINDEL_READ(decoded, readMapData(maps(), group, number, m_newGame));
    m_recent.push_front({std::make_shared<const MapData>(std::move(decoded)), {}});
    if (m_recent.size() > kRecentMaps)
        m_recent.pop_back();
    return m_recent.front().map;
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

MapReader::Result<MapPlace> MapReader::place(int group, int number) const
{
    VERINDEL_READ(header, readHeader(maps(), group, number));
    // Only the low three bits of environment are compared.
    const int environment = header.environment & 7;
    return MapPlace{header.landmark, environment == kTown || environment == kRoute};
}

const MapReader::Result<TownMap> &MapReader::townMap() const
{
    // The first result is kept even when it is an error, so that error is returned again without
    // rereading.
    if (!m_townMap)
        m_townMap = TownMap::read(maps());
    return *m_townMap;
}

MapReader::Result<Ground> MapReader::ground(int group, int number, int x, int y) const
{
    VERINDEL_READ(map, this->map(group, number));
    // The bounds check must come first, because blockAt and collisionAt are given the step
    // unchecked.
    if (!map->attributes.size.contains(x, y))
        return Error(Fault::OutsideTheMap, "the step lies outside the map");
    return readGround(maps(), map->tileset, map->blockAt({x, y}), x, y);
}

MapReader::Result<Entrance> MapReader::entrance(int group, int number, Step step) const
{
    VERINDEL_READ(map, this->map(group, number));
    if (!map->attributes.size.contains(step.x, step.y))
        return Error(Fault::OutsideTheMap, "the step lies outside the map");
    return entranceOf(map->collisionAt(step));
}

MapReader::Result<MapEvents> MapReader::events(int group, int number) const
{
    VERINDEL_READ(map, this->map(group, number));
    return map->events;
}

MapReader::Result<StartView> MapReader::start(int group, int number, Step start, TimeOfDay time) const
{
    VERINDEL_READ(map, this->map(group, number));
    VERINDEL_READ(frame, readFirstFrame(maps(), *map, start, time, m_newGame));
    VERINDEL_READ(walk, readWalk(maps(), *map, frame));
    return StartView{frame, walk};
}

MapReader::Result<std::vector<std::uint8_t>> MapReader::heldCells(int group, int number) const
{
    VERINDEL_READ(map, this->map(group, number));
    return map->buffer.cells;
}

MapReader::Result<Walk> MapReader::walkAsHeld(int group, int number, TimeOfDay time,
                                              const HeldMap &held) const
{
    VERINDEL_READ(map, this->map(group, number));
    VERINDEL_READ(setUp, readFirstFrame(maps(), *map, held.standing, time, m_newGame));
    FirstFrame frame = setUp;
    frame.standing = held.standing;
    std::vector<Figure> people;
    // A held object past the map's objects is skipped. The facing is Down, or the start frame's
    // facing for the same object, and a held facing overrides both. Frame people absent from held
    // are dropped.
    for (const HeldPerson &person : held.people) {
        if (person.object >= frame.events.objects.size())
            continue;
        Figure figure{person.object, person.step, 0, Facing::Down, 0, false};
        const auto shown = std::ranges::find(frame.people, person.object, &Figure::object);
        if (shown != frame.people.end())
            figure.facing = shown->facing;
        figure.facing = person.facing.value_or(figure.facing);
        people.push_back(figure);
    }
    frame.people = std::move(people);
    // Cells whose length differs from the map's buffer are ignored, and the walk runs over the
    // map's own blocks.
    if (held.cells.size() != map->buffer.cells.size())
        return readWalk(maps(), *map, frame);
    VERINDEL_READ(heldMap, withHeldBlocks(maps(), *map, held.cells));
    return readWalk(maps(), heldMap, frame);
}

MapReader::Result<Starts> MapReader::starts(int group, int number, TimeOfDay time) const
{
    VERINDEL_READ(map, this->map(group, number));
    // This relies on map() having just put this map at the front of m_recent. The TimeOfDay value
    // indexes a 3-slot array.
    std::optional<Starts> &kept = m_recent.front().starts[static_cast<std::size_t>(time)];
    if (!kept) {
        // Who is on the map does not depend on where the player starts on it.
        VERINDEL_READ(frame, readFirstFrame(maps(), *map, Step{}, time, m_newGame));
        VERINDEL_READ(starts, readStarts(maps(), *map, frame));
        kept = starts;
    }
    return *kept;
}

MapReader::Result<MapPicture> MapReader::draw(int group, int number, TimeOfDay time, bool people) const
{
    VERINDEL_READ(map, this->map(group, number));
    // A failed picture, or one without people, is returned as is. People::Present leaves out the
    // player, so the frame is built at Step{}.
    auto picture = paintMap(maps(), *map, time);
    if (!picture.ok() || !people)
        return picture;
    // Who is on the map does not depend on where the player starts on it.
    VERINDEL_READ(frame, readFirstFrame(maps(), *map, Step{}, time, m_newGame));
    VERINDEL_READ(painted, paintPeople(maps(), picture.value(), frame, People::Present));
    static_cast<void>(painted);
    return picture;
}

MapReader::Result<SpritePicture> MapReader::drawPlayer(int group, int number, TimeOfDay time,
                                                       Player player) const
{
    VERINDEL_READ(map, this->map(group, number));
    return paintPlayer(maps(), *map, time, player);
}

MapReader::Result<MapPicture> MapReader::drawFirstScreen(int group, int number, Step start, TimeOfDay time,
                                                         Player player) const
{
    VERINDEL_READ(map, this->map(group, number));
    // The frame is read before painting, so its failure is reported first.
    VERINDEL_READ(frame, readFirstFrame(maps(), *map, start, time, m_newGame));
    auto picture = paintMap(maps(), *map, time, firstScreenArea(start));
    if (!picture.ok())
        return picture;
    VERINDEL_READ(painted, paintPeople(maps(), picture.value(), frame, People::FirstScreen, player));
    static_cast<void>(painted);
    return picture;
}

} // namespace maps
