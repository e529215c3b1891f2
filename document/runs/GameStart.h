#pragma once

#include "KeptStates.h"
#include "MapReader.h"
#include "PlayCopy.h"

#include <QString>
#include <QStringList>

#include <memory>

// A game to start from the boxes' values, and what Verindel predicts of it. Plain data, no widgets.
namespace doc {

// Where Verindel predicts the game puts the player: the step where the first frame leaves him, with the
// money he was given, and the maps he reaches from there.
struct Prediction {
    int group = 0, number = 0, x = 0, y = 0;
    QString name; // the map's, as the main window's note gives it
    bool known = false;
    int money = 0;
    QStringList reaches;
    QString scene; // what the first frame says of a scene on arrival; empty where none starts
};

// A game to start, and what its word is judged against: the prediction, the image's maps, the hour.
struct GameStart {
    rom::PlayCopy copy;
    Prediction prediction;
    std::shared_ptr<const maps::MapReader> maps;
    const maps::Release *release = &maps::Release::goldSilver(); // the image's
    maps::TimeOfDay time = maps::TimeOfDay::Day;
    KeptState state;
    maps::Player player = maps::Player::Boy;
    QString imagePath; // beside which the screen's pictures are proposed
};

} // namespace doc
