#pragma once

#include "MapReader.h"
#include "PlaySession.h"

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

// Where Verindel predicts the game puts the player: the step where the first frame leaves him.
struct Prediction {
    int group = 0, number = 0, x = 0, y = 0;
    QString name; // the map's, as the main window's note gives it
    bool known = false;
};

// Where the game put the player, beside where Verindel predicted.
QString arrivalSentence(const Arrival &arrival, const Prediction &prediction);
// Why a game ended that was not asked to.
QString endingSentence(PlaySession::Ending ending, const QString &reason);
QString timedOutSentence();

} // namespace fields
