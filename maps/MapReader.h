#pragma once

#include "FirstFrame.h"
#include "ImageBytes.h"
#include "MapCatalogue.h"
#include "MapData.h"
#include "MapError.h"
#include "MapPainter.h"
#include "MapTables.h"
#include "NewGameFlags.h"
#include "Tileset.h"
#include "TimeOfDay.h"
#include "TownMap.h"
#include "Walk.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Reads the maps of a Gold, Silver or Crystal image out of the image itself: sizes, location names, where the
// player can stand, events, the first frame of a new game, and pictures drawn the way the game draws them at
// an hour. Every read is bounded by the image. Each map is decoded once while it is among the last few asked
// for.
namespace maps {

// What a new game does with a start: its first frame, and where the player can walk from it.
struct StartView {
    FirstFrame frame;
    Walk walk;
};

// The map as the game holds it once a scene on arrival is over: where the player stands, the blocks with
// their margin (none: the map's own), and who stands where, each by his place in the map's objects.
struct HeldPerson {
    std::size_t object;
    Step step;
    std::optional<Facing> facing; // none: as the map sets him up
};
struct HeldMap {
    Step standing;
    std::vector<std::uint8_t> cells;
    std::vector<HeldPerson> people;
};

// Where a map lies on the Town Map: its landmark, and whether it lies in the open (a town or a route).
struct MapPlace {
    std::uint8_t landmark;
    bool outdoors;
};

class MapReader {
public:
    using Fault = MapFault;
    using Error = MapError;
    template <typename T> using Result = MapResult<T>;

    // The image's bytes as read from the file, which may be longer than any cartridge.
    [[nodiscard]] static Result<MapReader> fromImage(image::ImageBytes image,
                                                     const Release &release = Release::goldSilver());

    // How many maps the image holds in a group: 0 for no group.
    int mapCount(int group) const;
    // Groups are numbered from 1.
    int groupCount() const { return static_cast<int>(m_mapCounts.size()) - 1; }
    bool contains(int group, int number) const;
    // Whether the location names are in the Japanese releases' letters.
    bool japaneseNames() const { return m_tables.japanese; }
    [[nodiscard]] Result<MapSize> size(int group, int number) const;
    // The map's location name as the game shows it; empty where the game names it after the map before.
    [[nodiscard]] Result<std::string> locationName(int group, int number) const;
    [[nodiscard]] Result<MapPlace> place(int group, int number) const;
    // Read when first asked for, then kept.
    const Result<TownMap> &townMap() const;
    [[nodiscard]] Result<Ground> ground(int group, int number, int x, int y) const;
    [[nodiscard]] Result<MapEvents> events(int group, int number) const;
    // Whether a step is a door, a staircase or a cave entrance, that a start walks the player off.
    [[nodiscard]] Result<Entrance> entrance(int group, int number, Step step) const;
    [[nodiscard]] Result<StartView> start(int group, int number, Step start, TimeOfDay time) const;
    // The map's blocks with their margin, as a new game loads them.
    [[nodiscard]] Result<std::vector<std::uint8_t>> heldCells(int group, int number) const;
    // Where the player can walk from where the game holds him, by the same rules as from a start; standing
    // must be a step of the map.
    [[nodiscard]] Result<Walk> walkAsHeld(int group, int number, TimeOfDay time, const HeldMap &held) const;
    // Every step of the map judged as a start at an hour; worked out once while the map is kept.
    [[nodiscard]] Result<Starts> starts(int group, int number, TimeOfDay time) const;
    // The map with its margin; with people, every object the game puts on it, the player left out.
    [[nodiscard]] Result<MapPicture> draw(int group, int number, TimeOfDay time, bool people = false) const;
    [[nodiscard]] Result<SpritePicture> drawPlayer(int group, int number, TimeOfDay time,
                                                   Player player = Player::Boy) const;
    // The 160 × 144 screen the game shows first.
    [[nodiscard]] Result<MapPicture> drawFirstScreen(int group, int number, Step start, TimeOfDay time,
                                                     Player player = Player::Boy) const;

private:
    MapReader(image::ImageBytes image, Tables tables, std::vector<int> counts);
    ImageMaps maps() const { return {m_image, m_tables, m_mapCounts}; }
    struct KeptMap {
        std::shared_ptr<const MapData> map;
        std::array<std::optional<Starts>, 3> starts; // by time of day, once asked for
    };
    // The map, first among the kept ones.
    Result<std::shared_ptr<const MapData>> map(int group, int number) const;

    image::ImageBytes m_image;
    Tables m_tables;
    std::vector<int> m_mapCounts; // by group, from 1
    MapResult<NewGameFlags> m_newGame;
    mutable std::deque<KeptMap> m_recent; // the last asked for first
    mutable std::optional<Result<TownMap>> m_townMap;
};

} // namespace maps
