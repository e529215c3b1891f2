/*
 * Runs one unseen game in Check mode through a PlaySession and turns its single word into an
 * Outcome and a sentence. start sends the game and arms the deadline. Either the game's word,
 * heard through hearWords, or the deadline firing leads to finish. finish stops the deadline, arms
 * the idle timer and emits finished. dropUnless empties the sentence unless the key matches, and
 * standsFor depends on that sentence.
 */
#include "GameCheck.h"

#include "PlaySession.h"
#include "SessionWord.h"

#include <QStringList>
#include <QTimer>

GameCheck::GameCheck(QObject *parent, std::chrono::milliseconds deadline)
    : QObject(parent), m_session(new PlaySession(this)), m_idle(new QTimer(this)),
      m_deadline(new QTimer(this))
{
    m_idle->setSingleShot(true);
    m_idle->setInterval(kIdleEnd);
    // The idle timer ends the program if no new check comes within kIdleEnd. start stops this
    // timer first, so the program still running can take the next game.
    connect(m_idle, &QTimer::timeout, m_session, &PlaySession::stop);
    m_deadline->setSingleShot(true);
    m_deadline->setInterval(deadline);
    connect(m_deadline, &QTimer::timeout, this, [this, deadline] {
        m_session->stop();
        finish(Outcome::NoWord, doc::noAnswerSentence(deadline));
    });
    connect(m_session, &PlaySession::progressed, this,
            [this](int frames) { say(doc::checkingSentence(frames)); });
    // Its word said, the game waits a while for the next check, which it takes in its place.
    doc::hearWords(*m_session, this, m_start, [this](const doc::SessionWord &word) {
        // The verdict is kept for every kind of word, including NoWord and Ended.
        m_verdict = word.verdict;
        switch (word.kind) {
        case doc::SessionWord::Kind::Agrees:
            return finish(Outcome::Agrees, word.sentence, word.shown);
        case doc::SessionWord::Kind::Disagrees:
            return finish(Outcome::Disagrees, word.sentence, word.shown);
        case doc::SessionWord::Kind::NoWord:
        case doc::SessionWord::Kind::Ended:
            break;
        }
        finish(Outcome::NoWord, word.sentence);
    });
}

void GameCheck::start(const QString &program, doc::GameStart start, const QString &key)
{
    m_idle->stop();
    m_verdict.reset();
    m_key = key;
    // A copy without memory addresses cannot be checked, so the check ends at once with NoWord.
    if (!start.copy.memory) {
        m_session->stop();
        finish(Outcome::NoWord, doc::wordMissingSentence());
        return;
    }
    m_session->start(program, start.copy, play::Mode::Check, start.state, doc::playerInGame(start.player));
    // The session has already sent the bytes, so only the rest of the start is kept.
    start.copy.bytes.clear();
    m_start = std::move(start);
    m_deadline->start();
    say(doc::checkingSentence(0));
}

void GameCheck::dropUnless(const QString &key)
{
    // An empty sentence means nothing is under way or said. An empty key never matches, so
    // dropUnless() always drops.
    if (m_sentence.isEmpty() || (!key.isEmpty() && key == m_key))
        return;
    m_session->stop();
    m_deadline->stop();
    // Emptying the sentence makes standsFor false for every key.
    say({});
}

void GameCheck::say(const QString &sentence)
{
    m_sentence = sentence;
    emit sentenceChanged(sentence);
}

void GameCheck::finish(Outcome outcome, const QString &sentence, const QString &arrival)
{
    m_deadline->stop();
    m_idle->start();
    say(sentence);
    emit finished(outcome, arrival);
}

QString doc::gameKey(const fields::FieldTexts &texts, maps::TimeOfDay time, maps::Player player)
{
    return QStringList{texts.bank,
                       texts.number,
                       texts.x,
                       texts.y,
                       texts.money,
                       QString::number(static_cast<int>(time)),
                       QString::number(static_cast<int>(player))}
        .join(QLatin1Char('\n'));
}
