/*
 * Finds the list a new game runs by following the player's room. Its new-map callback is searched
 * for a call to a standard script, whose table entry gives the list's bank and address. The list's
 * three-byte commands are then read up to the release's end-callback command. The event flags are
 * sorted so sets can search them by halving.
 */
#include "NewGameFlags.h"

#include "MapEvents.h"
#include "MapHeaders.h"
#include "MapLayout.h"

#include <algorithm>

namespace maps {

using namespace layout;

namespace {

// The room's callback finds the list within its first few commands.
constexpr std::size_t kCallbackSearch = 64;

MapError badList()
{
    return MapError(MapFault::BadScript, "the new game's flag list is malformed");
}

} // namespace

// Relies on eventFlags being sorted, as readNewGameFlags leaves it.
bool NewGameFlags::sets(std::uint16_t flag) const
{
    return std::ranges::binary_search(eventFlags, flag);
}

MapResult<NewGameFlags> readNewGameFlags(const ImageMaps &maps)
{
    const image::ImageBytes &image = maps.image;
    VERINDEL_READ(header, readHeader(maps, kPlayersRoomGroup, kPlayersRoomNumber));
    VERINDEL_READ(attributes, readAttributes(maps, header));
    VERINDEL_READ(scripts, readScripts(maps, attributes));
    const auto newMap = std::ranges::find(scripts.callbacks, kNewMapCallback, &Callback::type);
    if (newMap == scripts.callbacks.end())
        return badList();
    VERINDEL_READ(script, image.restOfBank(attributes.scriptsBank, newMap->script));
    // Takes fewer bytes when the bank ends sooner.
    const auto searched = script.first(std::min(script.size(), kCallbackSearch));
    const auto call =
        std::search(searched.begin(), searched.end(), kFlagListCall.begin(), kFlagListCall.end(),
                    [](std::uint8_t byte, int wanted) { return wanted == image::kAny || byte == wanted; });
    if (call == searched.end())
        return badList();
    const std::uint16_t index = image::wordAt(&call[kFlagListCallOperand]);
    VERINDEL_READ(
        entry, image.bytes(maps.tables.standardScripts + kStandardScriptSize * index, kStandardScriptSize));
    // An entry is a bank byte followed by a word address in that bank.
    VERINDEL_READ(list, image.restOfBank(entry[0], image::wordAt(&entry[1])));

    NewGameFlags flags;
    flags.eventFlags.push_back(kRoomCallbackFlag);
    // Fails if the list runs off its bank or reaches kMostFlagCommands commands without the end.
    for (std::size_t at = 0, commands = 0;; at += 3, ++commands) {
        if (at >= list.size() || commands == kMostFlagCommands)
            return badList();
        if (list[at] == maps.tables.release->commands.endCallback)
            break;
        if (at + 3 > list.size())
            return badList();
        // A variable-sprite command whose slot lies past sprites falls through to the last test
        // and fails the list, while engine flags are accepted and dropped.
        const std::uint8_t command = list[at];
        if (command == kSetEventFlag)
            flags.eventFlags.push_back(image::wordAt(&list[at + 1]));
        else if (command == maps.tables.release->commands.variableSprite
                 && list[at + 1] < flags.sprites.size())
            flags.sprites[list[at + 1]] = list[at + 2];
        else if (command != kSetEngineFlag)
            return badList();
    }
    std::ranges::sort(flags.eventFlags);
    return flags;
}

} // namespace maps
