#include "frmMain.h"

#include "Desktop.h"
#include "Document.h"
#include "GameRuns.h"
#include "MapWindow.h"
#include "PlayWindow.h"
#include "TownMapWindow.h"

#include <QAction>
#include <QLineEdit>

// The windows the main window owns, each following the document: the Map window, the Town Map window and
// the Play window; and Check in the Game, unseen.

void frmMain::showMapWindow()
{
    if (!m_mapWindow) {
        m_mapWindow = new MapWindow(this, m_desktop);
        m_mapWindow->follow(*m_document);
        connect(m_mapWindow, &MapWindow::playRequested, this, &frmMain::play);
        connect(m_mapWindow, &MapWindow::checkRequested, this, &frmMain::checkInGame);
        // Its buttons do what these do: their keys work there as well, one shortcut for each.
        m_mapWindow->addActions({mnuUndo, mnuRedo, mnuNearest, mnuMap, mnuTownMap, mnuPlay, mnuCheck});
    }
    m_mapWindow->open(locationBoxesFrame());
}

void frmMain::showTownMapWindow()
{
    if (!m_townMapWindow) {
        m_townMapWindow = new TownMapWindow(this, m_desktop);
        m_townMapWindow->follow(*m_document);
        // A map picked on the Town Map is shown as one picked by name in the Map window.
        connect(m_townMapWindow, &TownMapWindow::mapChosen, this, &frmMain::showMapWindow);
        m_townMapWindow->addActions({mnuUndo, mnuRedo, mnuNearest, mnuMap, mnuTownMap, mnuPlay, mnuCheck});
    }
    m_townMapWindow->open(locationBoxesFrame());
}

void frmMain::play()
{
    if (!mnuPlay->isEnabled())
        return;
    auto start = m_document->runs().gameToPlay();
    if (!start.ok()) {
        m_desktop.showMessage(this, Desktop::Icon::Critical, start.error());
        return;
    }
    if (!m_playWindow) {
        m_playWindow = new PlayWindow(this, m_desktop, *m_document);
        connect(m_playWindow, &PlayWindow::restartRequested, this, &frmMain::play);
        connect(m_playWindow, &PlayWindow::playerChosen, this, [this](maps::Player chosen) {
            m_document->setPlayer(chosen);
            play();
        });
    }
    m_document->runs().play(std::move(start.value()));
    m_playWindow->open(locationBoxesFrame());
}

// The same game as Play, unseen and unheard, for its word alone.
void frmMain::checkInGame()
{
    if (!mnuCheck->isEnabled())
        return;
    if (const auto refused = m_document->runs().checkInGame())
        m_desktop.showMessage(this, Desktop::Icon::Critical, *refused);
}

// The location boxes on the screen: what a window beside the main window must leave in sight.
QRect frmMain::locationBoxesFrame() const
{
    QRect boxes;
    for (const QLineEdit *box : {mBank, mNum, xPos, yPos})
        boxes |= QRect(box->mapToGlobal(QPoint()), box->size());
    return boxes;
}
