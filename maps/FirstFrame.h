#pragma once

#include "MapData.h"
#include "MapError.h"
#include "MapEvents.h"
#include "MapTables.h"
#include "NewGameFlags.h"
#include "Sprites.h"
#include "TimeOfDay.h"

#include <cstdint>
#include <vector>

// What the first frame of a new game shows, started on a step of a map at an hour: who stands where, as the
// game loads them; where the player stands; and what the tool cannot know because scripts decide it.
namespace maps {

// The game's screen, and how it draws a step: 16 pixels square, every object 4 pixels above its own.
inline constexpr int kScreenWidth = 160, kScreenHeight = 144;
inline constexpr int kStepSize = 16;
inline constexpr int kSpriteLift = 4;

// A start on these walks the player one step down right after the first frame.
enum class Entrance { None, Door, Staircase, Cave };

// An object the game puts on the map at the start, drawn as the game draws it.
struct Figure {
    std::size_t object; // in the map's objects
    Step step;
    std::uint8_t sprite; // whose graphics: the player's where the game has not loaded the object's own
    Facing facing;
    std::uint8_t palette;
    bool onFirstScreen;
};

struct FirstFrame {
    MapEvents events;
    TimeOfDay time = TimeOfDay::Day;
    int colourRow = 0;
    Step start; // where the first frame shows the player
    Entrance entrance = Entrance::None;
    Step standing;                // where he stands once the game has walked him off an entrance
    std::vector<Figure> people;   // in event order
    bool scriptsMayMove = false;  // the map's scripts may show, hide or move objects as it loads
    bool blocksMayChange = false; // they may change some of its blocks beyond what the tool follows
    bool sceneOnArrival = false;  // a scene starts as the player arrives: it may move him or hold him still
    std::vector<std::uint8_t> unusedCollisions; // ledges and walls of the map's that no released map uses
    bool storyHides = false; // the first screen shows someone a new game's story would hide at this point
};

Entrance entranceOf(std::uint8_t collision);
// Where a start on the map leaves the player once the game has walked him off an entrance.
Step standingAfter(const MapData &map, Step start);
MapResult<FirstFrame> readFirstFrame(const ImageMaps &maps, const MapData &map, Step start, TimeOfDay time,
                                     const MapResult<NewGameFlags> &newGame);

} // namespace maps
