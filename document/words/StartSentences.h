#pragma once

#include "MapCatalogue.h"
#include "MapNote.h"
#include "MapReader.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What the windows say of a start in words: where it is, and what the game does there that a picture
// alone does not tell. Plain text, no widgets.
namespace doc {

QString entranceName(maps::Entrance entrance);
// The names of the maps a walk reaches, each once, in the order it reaches them.
QStringList reachedNames(const maps::Walk &walk, const maps::MapCatalogue &catalogue);

// In the order the game meets them: the first frame, then the walk away.
QStringList startSentences(const maps::MapResult<maps::StartView> &start,
                           const maps::MapCatalogue &catalogue);
// How many steps of a map the player can stand on, and from how many of them he walks away.
QString startsCount(const maps::Starts &starts);

// What the Starts overlay says of a start on one step: "a start here walks away".
QString startJudgement(const maps::StepStart &start);

// What the Map window's overlays say of one step: its event while the events are marked (a warp's
// destination, a sign...), what a start there does while Starts is shown, and whether the walk from the start
// reaches it while Reach is shown.
struct StepMarks {
    QString event;
    std::optional<maps::StepStart> start;
    std::optional<bool> reached;
};
// The step under the mouse: where it is, then what each overlay says of it.
QString stepUnderMouse(maps::Step step, const StepMarks &marks);

// What the Map window knows of the map it shows and of the start in the boxes.
struct MapFacts {
    QString underMouse; // the step under the mouse, and what the overlays say of it
    QString name;
    std::optional<QString> location; // the image's name for where the map lies
    maps::MapSize size;
    QString drawFailure, peopleFailure;
    std::vector<maps::Connection> brokenConnections;
    std::optional<maps::Step> start;
    std::optional<maps::Ground> startGround; // where the start lies on the map
    bool namesWithoutFont = false;           // Japanese names, and no font on the system to show them
    QString gameWord; // what the game said of the start in the boxes, or how far it has come
    std::optional<NearestStart> nearest;
};

// The Map window's status line: the game's word where there is one, the map, anything that keeps it from
// being shown whole, where the start lies, then what the game does there.
QString mapStatus(const MapFacts &facts, const std::optional<maps::MapResult<maps::StartView>> &start,
                  const maps::MapCatalogue &catalogue);

} // namespace doc
