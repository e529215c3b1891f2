#pragma once

#include "GameStart.h"
#include "MapReader.h"
#include "PlayProtocol.h"
#include "PlaySession.h"
#include "StartSentences.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// What the game says once a scene on arrival is over, judged as the Map window judges a start: where it
// put the player, and where he can walk from there over the map as the game holds it. Plain text, no
// widgets.
namespace doc {

struct GameVerdict {
    play::Arrival arrival;
    QString mapName;
    bool onMap = false;
    // Where he can walk; none where the map cannot be read.
    std::optional<maps::MapResult<maps::Walk>> walk;
    QStringList reaches;        // the maps that walk reaches
    bool blocksChanged = false; // the game holds other blocks than the map's own
};

// The play program's word for the player.
play::Player playerInGame(maps::Player player);

// The walk from where the game put the player, over its blocks and people.
GameVerdict judgeArrival(const play::Arrival &arrival, const maps::MapReader *image,
                         const maps::Release &release, maps::TimeOfDay time);

// The Play window's line: where the game put the player, beside where Verindel predicted, and the walk away.
QString arrivalSentence(const GameVerdict &verdict, const Prediction &prediction);
// The game puts him where predicted, with the money predicted, and he reaches the maps predicted.
bool agrees(const GameVerdict &verdict, const Prediction &prediction);
// What a scene on arrival did by the game's word: moved the player, changed the map; empty where it did
// neither.
QString sceneSentence(const GameVerdict &verdict, const Prediction &prediction);
// The game's word beside the prediction, for the windows that show the start: the game's first.
QString checkSentence(const GameVerdict &verdict, const Prediction &prediction);

QString checkingSentence(int frames);
// The intro ran out; in the Play window the game goes on as it runs.
QString notReachedSentence(bool stillShown = false);
QString frozenSentence();
QString undecidedSentence();
QString wordMissingSentence();
// The game gave no word by the deadline and was ended.
QString noAnswerSentence(std::chrono::milliseconds deadline);
// Why a game ended that was not asked to.
QString endingSentence(PlaySession::Ending ending, const QString &reason);

} // namespace doc
