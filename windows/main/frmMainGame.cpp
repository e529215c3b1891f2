#include "frmMain.h"

#include "Desktop.h"
#include "GameCheck.h"
#include "MapWindow.h"
#include "Messages.h"
#include "PlaySession.h"
#include "PlayWindow.h"
#include "TownMapWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTimer>

// The game of the boxes' values: Play in its window, Check in the Game unseen, and the game's word.

// Play needs an image, a start in the location boxes, and the program that plays.
void frmMain::showPlayable()
{
    const fields::FieldTexts texts = fieldTexts();
    const bool installed = !m_desktop.playProgram().isEmpty();
    const bool start = m_fileCommands.document() && fields::valuesOf(texts).holdLocation();
    const QString why =
        installed ? QString() : doc::noPlayProgramMessage(QCoreApplication::applicationDirPath());
    for (QAction *item : {mnuPlay, mnuCheck}) {
        item->setEnabled(installed && start);
        item->setToolTip(why);
    }
    if (m_mapWindow)
        m_mapWindow->setPlayable(mnuPlay->isEnabled(), mnuPlay->toolTip());
}

// The values in the boxes, saved or not, at the Map window's hour; a box left empty plays the image's own.
// None, and the user told why, where the image cannot be played.
std::optional<doc::GameStart> frmMain::gameStart(bool sayWhyNot)
{
    auto start = m_fileCommands.document()->prepareGame(fieldTexts(), maps::hourOf(timeOfDay()), player(),
                                                        m_desktop.stateFolder());
    if (!start.ok()) {
        if (sayWhyNot)
            m_desktop.showMessage(this, Desktop::Icon::Critical, doc::cannotBePlayedMessage(start.error()));
        return std::nullopt;
    }
    return std::move(start.value());
}

void frmMain::play()
{
    if (!mnuPlay->isEnabled())
        return;
    const auto start = gameStart();
    if (!start)
        return;
    endPreparation();
    if (!m_playWindow) {
        m_playWindow = new PlayWindow(this, m_desktop);
        connect(m_playWindow, &PlayWindow::restartRequested, this, &frmMain::play);
        connect(m_playWindow, &PlayWindow::playerChosen, this, [this](maps::Player chosen) {
            m_chosenPlayer = chosen;
            if (m_mapWindow)
                m_mapWindow->setPlayer(chosen);
            if (m_townMapWindow)
                m_townMapWindow->setPlayer(chosen);
            // A word of the other player's game no longer stands.
            valuesChanged();
            play();
        });
    }
    m_playWindow->play(*start);
    m_playWindow->open(locationBoxesFrame());
}

// The same game as Play, unseen and unheard, for its word alone.
void frmMain::checkInGame()
{
    if (!mnuCheck->isEnabled())
        return;
    auto start = gameStart();
    if (!start)
        return;
    endPreparation();
    m_check->start(m_desktop.playProgram(), std::move(*start), gameKey());
}

void frmMain::valuesChanged()
{
    // The game's word stands only for what it was asked for.
    m_check->dropUnless(gameKey());
    showGameWord(m_check->sentence());
    if (m_preparedFor != std::pair(timeOfDay(), player()))
        m_toPrepare->start();
    // The user first: a preparation waits until the values stand still.
    m_preparation->setPaused(true);
    m_settling->start();
}

// The values have stood still for a moment: the preparation goes on, and with Check as You Go the game checks
// them as Check in the Game does, without a message where they cannot be played: they are still being typed.
// An image that no game can be made of says so in place of the game's word.
void frmMain::valuesSettled()
{
    m_preparation->setPaused(false);
    const QString key = gameKey();
    if (!mnuCheckAsYouGo->isChecked() || !mnuCheck->isEnabled() || m_check->standsFor(key))
        return;
    if (const auto why = m_fileCommands.document()->cannotPlay()) {
        showGameWord(doc::cannotBePlayedMessage(*why));
        return;
    }
    if (auto start = gameStart(false)) {
        endPreparation();
        m_check->start(m_desktop.playProgram(), std::move(*start), key);
    }
}

// Another image, hour or player: the state the next game starts from is made now, unseen, at the lowest
// priority, unless it is kept already.
void frmMain::prepareState()
{
    m_preparedFor = std::pair(timeOfDay(), player());
    if (m_desktop.playProgram().isEmpty() || !m_fileCommands.document())
        return;
    const auto start = gameStart(false);
    if (start && !start->statePath.isEmpty() && !QFile::exists(start->statePath))
        m_preparation->start(m_desktop.playProgram(), start->copy, play::Mode::Prepare, start->statePath,
                             doc::playerInGame(start->player));
}

// Before a game: the preparation ends, keeping the state it got to, and the game goes on from there, keeping
// the state of this hour and player itself.
void frmMain::endPreparation()
{
    m_toPrepare->stop();
    m_preparation->stop();
    m_preparedFor = std::pair(timeOfDay(), player());
}

// What the game's word is asked for: the boxes' values, the hour and the player.
QString frmMain::gameKey() const
{
    return doc::gameKey(fieldTexts(), timeOfDay(), player());
}

// The one chosen where the game asks boy or girl; the boy elsewhere.
maps::Player frmMain::player() const
{
    return release().offersGirl() ? m_chosenPlayer : maps::Player::Boy;
}

// Below the note, and first in the Map window's status line; the start is not judged again for it.
void frmMain::showGameWord(const QString &word)
{
    lblMapName->setText(word.isEmpty() ? m_mapNote : m_mapNote + QLatin1Char('\n') + word);
    lblMapName->setToolTip(word);
    if (m_mapWindow)
        m_mapWindow->showGameWord(word);
}
