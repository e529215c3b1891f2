#include "GameCheck.h"

#include "PlaySession.h"

#include <QStringList>
#include <QTimer>

GameCheck::GameCheck(QObject *parent, std::chrono::milliseconds deadline)
    : QObject(parent), m_session(new PlaySession(this)), m_idle(new QTimer(this)),
      m_deadline(new QTimer(this))
{
    m_idle->setSingleShot(true);
    m_idle->setInterval(kIdleEnd);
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
    connect(m_session, &PlaySession::arrived, this, [this](const play::Arrival &arrival) {
        m_verdict = doc::judgeArrival(arrival, m_start.maps.get(), *m_start.release, m_start.time);
        finish(doc::agrees(*m_verdict, m_start.prediction) ? Outcome::Agrees : Outcome::Disagrees,
               doc::checkSentence(*m_verdict, m_start.prediction),
               doc::arrivalSentence(*m_verdict, m_start.prediction));
    });
    connect(m_session, &PlaySession::frozen, this,
            [this] { finish(Outcome::NoWord, doc::frozenSentence()); });
    connect(m_session, &PlaySession::undecided, this,
            [this] { finish(Outcome::NoWord, doc::undecidedSentence()); });
    connect(m_session, &PlaySession::timedOut, this,
            [this] { finish(Outcome::NoWord, doc::notReachedSentence()); });
    connect(m_session, &PlaySession::ended, this, [this](PlaySession::Ending ending, const QString &reason) {
        finish(Outcome::NoWord, doc::endingSentence(ending, reason));
    });
}

void GameCheck::start(const QString &program, doc::GameStart start, const QString &key)
{
    m_idle->stop();
    m_verdict.reset();
    m_key = key;
    if (!start.copy.memory) {
        m_session->stop();
        finish(Outcome::NoWord, doc::wordMissingSentence());
        return;
    }
    m_session->start(program, start.copy, play::Mode::Check, start.statePath,
                     doc::playerInGame(start.player));
    start.copy.bytes.clear();
    m_start = std::move(start);
    m_deadline->start();
    say(doc::checkingSentence(0));
}

void GameCheck::dropUnless(const QString &key)
{
    if (m_sentence.isEmpty() || (!key.isEmpty() && key == m_key))
        return;
    m_session->stop();
    m_deadline->stop();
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
