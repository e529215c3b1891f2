#pragma once

#include "KeptStates.h"
#include "MessageReader.h"
#include "PlayCopy.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

// The start message's bytes for a game of this copy.
std::vector<std::uint8_t> startMessage(const rom::PlayCopy &copy, play::Mode mode,
                                       play::Player player = play::Player::Boy);

// One game run by the play program: it owns the program's lifetime, writes what the editor asks for and
// frames what the program says, refusing what it does not understand. No widgets: a window, or none, listens
// to its signals.
class PlaySession : public QObject {
    Q_OBJECT

public:
    enum class Ending {
        CouldNotStart,       // with the reason: the program's own words, its exit code, or the system's
        StoppedUnexpectedly, // after it had begun: a crash, a kill, an exit
        NotUnderstood,       // it said something out of the format; the session stopped it
    };
    Q_ENUM(Ending)

    explicit PlaySession(QObject *parent = nullptr);
    ~PlaySession() override;

    // A new game of these bytes by that program, shown or only asked for its word, in place of the one
    // running. A state from shortly before the spawn is kept where state says, if anywhere, and taken from
    // there by the next game of the same image, hour and player.
    void start(const QString &program, const rom::PlayCopy &copy, play::Mode mode = play::Mode::Play,
               const doc::KeptState &state = {}, play::Player player = play::Player::Boy);
    // Ends the game and its program without a word: asked for, not a fault.
    void stop();

    void setKeys(std::uint8_t keys);
    void setPaused(bool paused);
    void setSound(bool on);

signals:
    void progressed(int frames);
    // One screen, kScreenWidth × kScreenHeight, red, green, blue and an unused byte a pixel.
    void framed(const QByteArray &screen);
    // The game has given the player control: where it put him, his money, and the map as it holds it.
    void arrived(const play::Arrival &arrival);
    // A scene holds the player and nothing moves: the game never gives him control.
    void frozen();
    // The game has not given him control after kMostSceneFrames.
    void undecided();
    void timedOut();
    // A game to prepare has kept its state at the spawn.
    void prepared();
    void silent();
    // The game ended without being asked; the session has stopped.
    void ended(PlaySession::Ending ending, const QString &reason);

private:
    void send(play::Kind kind, std::span<const std::uint8_t> bytes);
    void readMessages();
    void handle(const play::Message &message);
    void processEnded(int code, QProcess::ExitStatus status);
    void end(Ending ending, const QString &reason);

    QProcess *m_process = nullptr;
    play::MessageReader m_reader{play::kFromPlayer};
    QString m_program; // of the program running
    doc::KeptState m_state;
    int m_givingWay = 0;  // games it was asked to replace that have not yet given way
    bool m_shown = false; // a frame or the game's word has come: the game was running
};
