#pragma once

#include "MapReader.h"

#include <QString>
#include <QStringList>

// What the windows say of a start in words: where it is, and what the game does there that a picture
// alone does not tell. Plain text, no widgets.
namespace fields {

QString stepName(maps::Step step);
QString entranceName(maps::Entrance entrance);
// A map's name in the released games' list, or its numbers.
QString catalogueName(int group, int number);

// In the order the game meets them: the first frame, then the walk away.
QStringList startSentences(const maps::MapResult<maps::StartView> &start);

} // namespace fields
