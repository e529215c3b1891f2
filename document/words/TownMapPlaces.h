#pragma once

#include "MapCatalogue.h"
#include "MapNote.h"
#include "MapReader.h"
#include "RomPatcher.h"

#include <QString>

#include <optional>
#include <vector>

// What the Town Map says in words: where the start in the boxes lies on it, which maps a landmark holds, and
// the game's spawn points with what a new game does on each.
namespace doc {

// Where the map in the boxes lies on the Town Map, and the status line that says so.
struct TownMapStart {
    std::optional<maps::TownMapScreen> screen; // none: the map has no place on it
    QString status;
};
TownMapStart townMapStart(const std::optional<NamedMap> &map, const maps::MapReader &reader,
                          const maps::TownMap &town);

struct LandmarkMap {
    int group;
    int number;
    QString name;
};
// The image's maps of a landmark, those in the open first, each kind in the image's order.
std::vector<LandmarkMap> landmarkMaps(const maps::MapReader &reader, const maps::MapCatalogue &catalogue,
                                      int landmark);

struct SpawnPoint {
    rom::StartLocation location;
    QString map;
    std::optional<int> landmark; // none where the map cannot be read
    QString judgement;           // what the Starts overlay says of its step at the hour
};
std::vector<SpawnPoint> spawnPoints(const std::vector<rom::StartLocation> &points,
                                    const maps::MapReader &reader, const maps::MapCatalogue &catalogue,
                                    maps::TimeOfDay time);

} // namespace doc
