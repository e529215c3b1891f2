#pragma once

#include "FirstFrame.h"
#include "MapData.h"
#include "MapError.h"
#include "MapEvents.h"
#include "MapTables.h"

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
};

// From where the first frame leaves the player; people who stand still block their step, people who walk
// may make way.
MapResult<Walk> readWalk(const ImageMaps &maps, const MapData &map, const FirstFrame &frame);

} // namespace maps
