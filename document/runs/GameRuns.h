#pragma once

#include "GameStart.h"
#include "Result.h"
#include "SessionWord.h"

#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class Document;
class GameCheck;
class GamePlaces;
class PlaySession;
class QTimer;

// Every run of the game for a document: the state prepared unseen for the next game, Check in the Game, Check
// as You Go, and Play. The game's word stands for the values, hour and player it was asked for, and goes with
// a change of any of them; another image ends them all.
class GameRuns : public QObject {
    Q_OBJECT

public:
    // The document is the parent.
    GameRuns(Document &document, GamePlaces &places);

    // Play and Check in the Game need an image, a start in the location values, and the program that plays.
    bool playable() const;
    // Why no game can be played at all, the program missing; empty where it is there.
    QString missingProgram() const;
    // Values that stand still for a moment are checked as Check in the Game does.
    void setCheckingAsYouGo(bool on);

    // The game of the values, saved or not, at the hour, for the player, to be played: the preparation ends,
    // and the game goes on from the state it got to; the sentence why not where the image cannot be played.
    image::Result<doc::GameStart, QString> gameToPlay();
    // Check in the Game of the values; the sentence why not where the image cannot be played.
    std::optional<QString> checkInGame();
    // What the game said of the values, or how far it has come; empty for nothing.
    const QString &word() const { return m_word; }

    // Play: a game from gameToPlay, shown in the Play window, which listens to its session and its words.
    void play(doc::GameStart start);
    PlaySession &playSession() { return *m_play; }
    const doc::GameStart &playing() const { return m_playing; }

signals:
    void wordChanged(const QString &word);
    void playStarted(const doc::GameStart &start);
    void playSaid(const doc::SessionWord &word);

private:
    void imageChanged();
    void valuesChanged();
    void valuesSettled();
    void prepareState();
    void endPreparation();
    image::Result<doc::GameStart, std::string> gameStart() const;
    QString gameKey() const;
    void say(const QString &word);

    Document &m_document;
    GamePlaces &m_places;
    GameCheck *m_check;
    QTimer *m_settling; // until the values have stood still for a moment
    // The kept state of the image, hour and player, made before a game asks for it.
    PlaySession *m_preparation;
    QTimer *m_toPrepare;
    std::optional<std::pair<maps::TimeOfDay, maps::Player>> m_preparedFor; // this image's last
    bool m_checkingAsYouGo = false;
    QString m_word;
    PlaySession *m_play;
    doc::GameStart m_playing; // without the bytes, which are with the game
};
