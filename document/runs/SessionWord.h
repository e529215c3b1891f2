#pragma once

#include "GameStart.h"
#include "GameWord.h"

#include <QString>

#include <functional>
#include <optional>

class PlaySession;
class QObject;

namespace doc {

// What a game says once it is asked for its word, in the words both the Play window and Check in the Game
// take: where it put the player beside the prediction, a scene that holds him, no word in time, an ending.
struct SessionWord {
    enum class Kind { Agrees, Disagrees, NoWord, Ended };
    Kind kind = Kind::NoWord;
    QString sentence;                   // the word for the windows that show the start, or why there is none
    QString shown;                      // the same for the Play window's status line, where the game goes on
    std::optional<GameVerdict> verdict; // where it put the player
};

// Calls said with each word the session gives, judged against start as it stands when the word comes.
void hearWords(PlaySession &session, QObject *context, const GameStart &start,
               const std::function<void(const SessionWord &)> &said);

} // namespace doc
