#pragma once

#include "FieldRules.h"
#include "MapCatalogue.h"
#include "MapReader.h"
#include "ProjectSources.h"

#include <QString>

#include <optional>
#include <vector>

namespace doc {

// The map that the location boxes name, as the image has it where its maps can be read (hacks change maps)
// and as the built-in list has it otherwise.
struct NamedMap {
    int group = 0;
    int number = 0;
    QString name;
    std::optional<maps::MapSize> size; // none: no such map
};

// "X 3, Y 4".
QString stepName(maps::Step step);
// A map's name in the released game's list, or its numbers.
QString catalogueName(const maps::MapCatalogue &catalogue, int group, int number);
inline const QString kNoSuchMap = QStringLiteral("No such map");
inline const QString kCannotLeaveOnFoot = QStringLiteral("The player cannot leave from here on foot.");

// The step the X and Y boxes name, or none while either holds no number.
std::optional<maps::Step> startStep(const fields::FieldTexts &texts);

// Nothing while the map bank or number box holds no number.
std::optional<NamedMap> namedMap(const fields::FieldTexts &texts, const maps::MapCatalogue &catalogue,
                                 const maps::MapReader *image);

inline const QString kSceneOnArrival =
    QStringLiteral("A scene starts as soon as the player arrives: it may move him or hold him still.");

// What a new game does with the start the boxes hold, at an hour: nothing while they hold no step of a map
// of the image.
std::optional<maps::MapResult<maps::StartView>>
judgedStart(const fields::FieldTexts &texts, const maps::MapReader *image, maps::TimeOfDay time);

// Where the player cannot walk away from the start: the nearest step of the map from which he can, if any.
struct NearestStart {
    std::optional<maps::Step> step;
};
// None where he can walk away, or where the start or the map cannot be judged.
std::optional<NearestStart> nearestStart(const fields::FieldTexts &texts, const maps::MapReader *image,
                                         maps::TimeOfDay time,
                                         const std::optional<maps::MapResult<maps::StartView>> &start);
QString nearestSentence(const NearestStart &nearest);

// Where the start goes on a map picked by name or from the Town Map: the map's spawn point (entries from 1 of
// the spawn table) where it has one that works as a start, else the start nearest to the old step from which
// he can walk away; none where the map cannot be judged or he cannot walk away from any step of it.
std::optional<maps::Step> startOnPickedMap(const maps::MapReader *image,
                                           const std::vector<rom::StartLocation> &spawnPoints, int group,
                                           int number, maps::Step from, maps::TimeOfDay time);

// What the window says of that map: its name, or "No such map"; a line when a scene starts on arrival, one
// when X or Y lies outside it, and one when the player cannot walk away from the start, with the nearest
// start that does.
QString mapNote(const fields::FieldTexts &texts, const maps::MapCatalogue &catalogue,
                const maps::MapReader *image, const std::optional<maps::MapResult<maps::StartView>> &start,
                const std::optional<NearestStart> &nearest = std::nullopt);
// What it says of a project's start while no built image shows its maps: the map as the sources name it, or
// "No such map", and why no more is known.
QString projectNote(const fields::FieldTexts &texts, const sources::Project &project, const QString &noImage);

} // namespace doc
