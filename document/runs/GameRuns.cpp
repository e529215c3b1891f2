#include "GameRuns.h"

#include "Document.h"
#include "GameCheck.h"
#include "GamePlaces.h"
#include "GameWord.h"
#include "Messages.h"
#include "PlaySession.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

namespace {

// Long enough that typing a number checks it once, short enough that the word comes within half a second.
constexpr std::chrono::milliseconds kSettlingTime{250};

} // namespace

GameRuns::GameRuns(Document &document, GamePlaces &places)
    : QObject(&document), m_document(document), m_places(places), m_check(new GameCheck(this)),
      m_settling(new QTimer(this)), m_preparation(new PlaySession(this)), m_toPrepare(new QTimer(this)),
      m_play(new PlaySession(this))
{
    m_preparation->setObjectName(QStringLiteral("preparation"));
    m_play->setObjectName(QStringLiteral("play"));
    m_settling->setSingleShot(true);
    m_settling->setInterval(kSettlingTime);
    connect(m_settling, &QTimer::timeout, this, &GameRuns::valuesSettled);
    // Once the windows have shown what changed; a game asked at once takes the preparation's place.
    m_toPrepare->setSingleShot(true);
    connect(m_toPrepare, &QTimer::timeout, this, &GameRuns::prepareState);
    for (const auto over : {&PlaySession::prepared, &PlaySession::timedOut})
        connect(m_preparation, over, m_preparation, &PlaySession::stop);
    connect(m_check, &GameCheck::sentenceChanged, this, &GameRuns::say);
    doc::hearWords(*m_play, this, m_playing, [this](const doc::SessionWord &word) { emit playSaid(word); });
    connect(&document, &Document::imageChanged, this, &GameRuns::imageChanged);
    connect(&document, &Document::valuesChanged, this, &GameRuns::valuesChanged);
    connect(&document, &Document::playerChanged, this, &GameRuns::valuesChanged);
}

bool GameRuns::playable() const
{
    return !m_places.playProgram().isEmpty() && m_document.image()
           && fields::valuesOf(m_document.values().texts).holdLocation();
}

QString GameRuns::missingProgram() const
{
    return m_places.playProgram().isEmpty()
               ? doc::noPlayProgramMessage(QCoreApplication::applicationDirPath())
               : QString();
}

void GameRuns::setCheckingAsYouGo(bool on)
{
    if (on == m_checkingAsYouGo)
        return;
    m_checkingAsYouGo = on;
    valuesChanged();
}

image::Result<doc::GameStart, QString> GameRuns::gameToPlay()
{
    auto start = gameStart();
    if (!start.ok())
        return doc::cannotBePlayedMessage(start.error());
    endPreparation();
    return std::move(start.value());
}

std::optional<QString> GameRuns::checkInGame()
{
    auto start = gameToPlay();
    if (!start.ok())
        return start.error();
    m_check->start(m_places.playProgram(), std::move(start.value()), gameKey());
    return std::nullopt;
}

void GameRuns::play(doc::GameStart start)
{
    m_play->start(m_places.playProgram(), start.copy, play::Mode::Play, start.state,
                  doc::playerInGame(start.player));
    start.copy.bytes.clear();
    m_playing = std::move(start);
    emit playStarted(m_playing);
}

// Another image: the games of the one before end, and their word goes.
void GameRuns::imageChanged()
{
    m_play->stop();
    m_check->dropUnless();
    endPreparation();
    m_preparedFor.reset();
}

void GameRuns::valuesChanged()
{
    // The game's word stands only for what it was asked for.
    m_check->dropUnless(gameKey());
    say(m_check->sentence());
    if (m_preparedFor != std::pair(m_document.timeOfDay(), m_document.player()))
        m_toPrepare->start();
    // The user first: a preparation waits until the values stand still.
    m_preparation->setPaused(true);
    m_settling->start();
}

// The values have stood still for a moment: the preparation goes on, and with Check as You Go the game checks
// them as Check in the Game does, without a message where they cannot be played: they are still being typed.
// An image that no game can be made of says so in place of the game's word.
void GameRuns::valuesSettled()
{
    m_preparation->setPaused(false);
    const QString key = gameKey();
    if (!m_checkingAsYouGo || !playable() || m_check->standsFor(key))
        return;
    if (const auto why = m_document.image()->cannotPlay()) {
        say(doc::cannotBePlayedMessage(*why));
        return;
    }
    if (auto start = gameStart(); start.ok()) {
        endPreparation();
        m_check->start(m_places.playProgram(), std::move(start.value()), key);
    }
}

// Another image, hour or player: the state the next game starts from is made now, unseen, at the lowest
// priority, unless it is kept already.
void GameRuns::prepareState()
{
    m_preparedFor = std::pair(m_document.timeOfDay(), m_document.player());
    if (m_places.playProgram().isEmpty() || !m_document.image())
        return;
    const auto start = gameStart();
    if (start.ok() && !start.value().state.path.isEmpty() && !QFile::exists(start.value().state.path))
        m_preparation->start(m_places.playProgram(), start.value().copy, play::Mode::Prepare,
                             start.value().state, doc::playerInGame(start.value().player));
}

// Before a game: the preparation ends, keeping the state it got to, and the game goes on from there, keeping
// the state of this hour and player itself.
void GameRuns::endPreparation()
{
    m_toPrepare->stop();
    m_preparation->stop();
    m_preparedFor = std::pair(m_document.timeOfDay(), m_document.player());
}

// The values, saved or not, at the hour; a value left empty plays the image's own.
image::Result<doc::GameStart, std::string> GameRuns::gameStart() const
{
    if (!m_document.image())
        return std::string("no image is open");
    return m_document.image()->prepareGame(m_document.values().texts, maps::hourOf(m_document.timeOfDay()),
                                           m_document.player(), m_places.stateFolder());
}

// What the game's word is asked for: the values, the hour and the player.
QString GameRuns::gameKey() const
{
    return doc::gameKey(m_document.values().texts, m_document.timeOfDay(), m_document.player());
}

void GameRuns::say(const QString &word)
{
    if (word == m_word)
        return;
    m_word = word;
    emit wordChanged(word);
}
