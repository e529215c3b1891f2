#pragma once

#include "GameWord.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <optional>

class QTimer;

class PlaySession;

// Check in the Game: the game of a start run unseen for its word alone, judged against the prediction. Its
// word stands for what it was asked for (its key: the values, the hour, the player) and goes with a change.
class GameCheck : public QObject {
    Q_OBJECT

public:
    enum class Outcome { Agrees, Disagrees, NoWord };
    Q_ENUM(Outcome)

    // Its word said, the game waits for the next check for so long, then its program ends.
    static constexpr std::chrono::milliseconds kIdleEnd{30'000};
    // A game that has given no word by then has stopped answering (stopped by the system or a debugger, its
    // core frozen) and is ended: the intro and a scene on arrival at their longest, at the console's speed,
    // which the game outruns, and a margin.
    static constexpr std::chrono::milliseconds kDeadline{
        static_cast<int>((play::kMostIntroFrames + play::kMostSceneFrames) / play::kFramesPerSecond * 1000)
        + 30'000};

    explicit GameCheck(QObject *parent = nullptr, std::chrono::milliseconds deadline = kDeadline);

    // In place of the check under way.
    void start(const QString &program, doc::GameStart start, const QString &key = {});
    // Ends the check and drops its word, unless it was asked for key.
    void dropUnless(const QString &key = {});
    // What there is to say of it: under way, the game's word beside the prediction, or why there is none.
    const QString &sentence() const { return m_sentence; }
    // What the game's word was judged against, and the word, once it is given.
    const doc::Prediction &prediction() const { return m_start.prediction; }
    const std::optional<doc::GameVerdict> &verdict() const { return m_verdict; }
    // Whether its word, said or to come, is of what key names.
    bool standsFor(const QString &key) const { return !m_sentence.isEmpty() && key == m_key; }

signals:
    void sentenceChanged(const QString &sentence);
    // The game gave its word or will give none; arrival is the Play window's line of the word.
    void finished(GameCheck::Outcome outcome, const QString &arrival);

private:
    void say(const QString &sentence);
    void finish(Outcome outcome, const QString &sentence, const QString &arrival = {});

    PlaySession *m_session;
    QTimer *m_idle;
    QTimer *m_deadline;
    doc::GameStart m_start; // without the bytes, which are with the game
    std::optional<doc::GameVerdict> m_verdict;
    QString m_sentence;
    QString m_key;
};

namespace doc {

// What a check's word is asked for.
QString gameKey(const fields::FieldTexts &texts, maps::TimeOfDay time, maps::Player player);

} // namespace doc
