#pragma once

#include "FirstFrame.h"
#include "MapData.h"
#include "MapError.h"
#include "MapEvents.h"
#include "MapTables.h"

#include <cstdint>
#include <optional>
#include <vector>

// Where the player can go on foot from the step a new game puts him on, with no badge, no Pokémon and no
// bicycle: the steps he reaches, and the warps and map edges that take him elsewhere.
namespace maps {

struct WayOut {
    Step from; // the warp's step, or the last step before the edge
    int group;
    int number;
};

struct Walk {
    int width = 0; // steps
    int height = 0;
    std::vector<bool> reached; // row by row
    int reachedCount = 0;
    std::vector<WayOut> warps;     // in the order of the map's warps
    std::vector<WayOut> edges;     // in the order of its connections
    bool passesCoordEvent = false; // a reached step runs a script when walked on
    bool seenByTrainer = false;    // a reached step lies in a trainer's sight

    bool reaches(Step step) const;
    // Whether a warp or an edge takes him off the map.
    bool leaves() const { return !warps.empty() || !edges.empty(); }
};

// From where the first frame leaves the player; people who stand still block their step, people who walk
// may make way.
MapResult<Walk> readWalk(const ImageMaps &maps, const MapData &map, const FirstFrame &frame);

// What a new game started on a step does, by the walk's own rules.
enum class StartKind : std::uint8_t { WalksAway, CannotLeave, CannotStand };
struct StepStart {
    StartKind kind = StartKind::CannotStand;
    bool walkedOff = false; // a door, a staircase: the game walks him one step down first
    bool scripted = false;  // a scene on arrival, a trainer or a coordinate event on the way may change it

    bool worksAsStart() const { return kind == StartKind::WalksAway && !walkedOff; }
};

// Every step of a map judged as a start at once, at the frame's hour, with its people.
struct Starts {
    int width = 0; // steps
    int height = 0;
    std::vector<StepStart> steps; // row by row

    const StepStart &at(Step step) const;
    // The step that works as a start with the fewest steps |dx| + |dy| from this one; among equals the
    // smaller Y, then the smaller X. None where no step works.
    std::optional<Step> nearestStart(Step from) const;
};

// One search backwards from the ways off over the walk's moves reversed, rather than a walk from every step.
MapResult<Starts> readStarts(const ImageMaps &maps, const MapData &map, const FirstFrame &frame);

} // namespace maps
