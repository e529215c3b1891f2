#include "FirstFrame.h"

#include "MapLayout.h"

#include <algorithm>
#include <optional>

namespace maps {

using namespace layout;

namespace {

bool presentAtHour(const ObjectEvent &object, TimeOfDay time)
{
    const int hour = hourOf(time);
    if (object.hour1 == 0xFF)
        return object.hour2 == 0xFF || (object.hour2 & 1 << static_cast<int>(time));
    if (object.hour1 == object.hour2)
        return true;
    if (object.hour1 < object.hour2)
        return hour >= object.hour1 && hour <= object.hour2;
    return hour >= object.hour1 || hour <= object.hour2;
}

// Whether a person this many steps from the player shows on the first screen. The fade-in leaves out those
// whose top-left, before the lift, lies at or past the screen's right or bottom edge, though the bottom ones
// show in part; those left of or above the screen are drawn wholly outside it.
bool shownAtFadeIn(int dx, int dy)
{
    const int left = kPlayerScreenX + kStepSize * dx;
    const int top = kPlayerScreenY + kStepSize * dy; // lifted
    return left < kScreenWidth && top + kSpriteLift < kScreenHeight && left + kFramePixels > 0
           && top + kFramePixels > 0;
}

// A flag FFxx other than FFFF hides the object for good.
bool presentByFlag(const ObjectEvent &object, const std::optional<NewGameFlags> &flags)
{
    if (object.flag == kAlwaysPresent)
        return true;
    return object.flag >> 8 != 0xFF && !(flags && flags->sets(object.flag));
}

// A variable sprite's own sprite; the player's while the new game has not set it.
std::uint8_t realSprite(std::uint8_t sprite, const std::optional<NewGameFlags> &flags)
{
    if (sprite < kFirstVariableSprite)
        return sprite;
    const std::uint8_t set = flags ? flags->sprites[sprite - kFirstVariableSprite] : 0;
    return set != 0 ? set : kPlayerSprite;
}

// The sprites the game loads graphics for, first come first served, within its room for them.
MapResult<std::vector<std::uint8_t>> loadedSprites(const ImageMaps &maps, const Header &header, int group,
                                                   const MapEvents &events,
                                                   const std::optional<NewGameFlags> &flags)
{
    std::vector<std::uint8_t> candidates;
    if (header.environment == kTown || header.environment == kRoute) {
        VERINDEL_READ(list,
                      maps.image.pointer(maps.tables.outdoorSprites + 2u * static_cast<unsigned>(group - 1),
                                         maps.tables.outdoorSpritesBank));
        VERINDEL_READ(ids, maps.image.bytes(list, maps.tables.outdoorSpriteCount));
        candidates.assign(ids.begin(), ids.end());
    } else {
        for (const ObjectEvent &object : events.objects)
            candidates.push_back(realSprite(object.sprite, flags));
    }
    std::vector<std::uint8_t> loaded{kPlayerSprite};
    std::size_t people = 0, still = 0;
    for (const std::uint8_t sprite : candidates) {
        if (!hasGraphics(sprite) || std::ranges::find(loaded, sprite) != loaded.end())
            continue;
        VERINDEL_READ(info, readSpriteInfo(maps, sprite));
        const bool isStill = info.kind == SpriteKind::Still;
        std::size_t &count = isStill ? still : people;
        const Release &release = *maps.tables.release;
        if (count < (isStill ? release.mostLoadedStill : release.mostLoadedPeople)) {
            ++count;
            loaded.push_back(sprite);
        }
    }
    return loaded;
}

} // namespace

Entrance entranceOf(std::uint8_t collision)
{
    switch (collision) {
    case kDoor:
    case kDoorToo:
        return Entrance::Door;
    case kStaircase:
        return Entrance::Staircase;
    case kCaveEntrance:
        return Entrance::Cave;
    default:
        return Entrance::None;
    }
}

Step standingAfter(const MapData &map, Step start)
{
    return entranceOf(map.collisionAt(start)) == Entrance::None ? start : Step{start.x, start.y + 1};
}

MapResult<FirstFrame> readFirstFrame(const ImageMaps &maps, const MapData &map, Step start, TimeOfDay time,
                                     const MapResult<NewGameFlags> &newGame)
{
    VERINDEL_READ(row, readColourRow(maps, map.header.paletteMode, time));
    const MapEvents &events = map.events;

    FirstFrame frame;
    frame.events = events;
    frame.time = time;
    frame.colourRow = row;
    frame.start = start;
    frame.standing = start;
    if (map.attributes.size.contains(start.x, start.y)) {
        frame.entrance = entranceOf(map.collisionAt(start));
        frame.standing = standingAfter(map, start);
    }
    frame.scriptsMayMove = std::ranges::any_of(map.scripts.callbacks, [](const Callback &callback) {
        return callback.type == kObjectsCallback || callback.type == kNewMapCallback;
    });
    frame.blocksMayChange = map.blocksMayChange;
    frame.sceneOnArrival = map.sceneOnArrival;
    frame.unusedCollisions = map.unusedCollisions;

    // Only a start in the player's room runs the new game's list before the first frame; elsewhere it tells
    // who the story would have hidden.
    const bool inPlayersRoom = map.group == kPlayersRoomGroup && map.number == kPlayersRoomNumber;
    std::optional<NewGameFlags> flags;
    if (inPlayersRoom) {
        if (!newGame.ok())
            return newGame.error();
        flags = newGame.value();
    }

    VERINDEL_READ(loaded, loadedSprites(maps, map.header, map.group, events, flags));
    int slots = 0;
    for (std::size_t i = 0; i < events.objects.size(); ++i) {
        const ObjectEvent &object = events.objects[i];
        if (object.sprite == 0 || !presentByFlag(object, flags) || !presentAtHour(object, time))
            continue;
        const int dx = object.step.x - start.x;
        const int dy = object.step.y - start.y;
        const bool slot =
            slots < kMostSlots && dx >= kSlotLeft && dx <= kSlotRight && dy >= kSlotUp && dy <= kSlotDown;
        slots += slot;
        const bool onFirstScreen = slot && shownAtFadeIn(dx, dy);

        const std::uint8_t sprite = realSprite(object.sprite, flags);
        std::uint8_t palette = object.colour & 7;
        if (object.colour == 0 && hasGraphics(sprite)) {
            VERINDEL_READ(info, readSpriteInfo(maps, sprite));
            palette = info.palette;
        }
        VERINDEL_READ(facing, readFacing(maps, object.movement));
        const bool drawnAsItself = std::ranges::find(loaded, sprite) != loaded.end();
        frame.people.push_back(
            {i, object.step, drawnAsItself ? sprite : kPlayerSprite, facing, palette, onFirstScreen});
        if (onFirstScreen && !inPlayersRoom && newGame.ok() && newGame.value().sets(object.flag))
            frame.storyHides = true;
    }
    return frame;
}

} // namespace maps
