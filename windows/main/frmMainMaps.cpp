#include "frmMain.h"

#include "MapNote.h"
#include "MapWindow.h"
#include "TownMapWindow.h"

#include <QAction>
#include <QLineEdit>

// The windows that show the maps, the Map window and the Town Map window: what they show of the loaded image,
// and the maps, steps and spawn points they hand back to the boxes.

void frmMain::showMapWindow()
{
    if (!m_mapWindow) {
        m_mapWindow = new MapWindow(this, m_desktop);
        fillMapWindow(m_fileCommands.document());
        judgeStart();
        connect(m_mapWindow, &MapWindow::stepChosen, this, &frmMain::chooseStep);
        connect(m_mapWindow, &MapWindow::mapChosen, this, &frmMain::chooseMap);
        connect(m_mapWindow, &MapWindow::timeOfDayChanged, this, &frmMain::judgeStart);
        connect(m_mapWindow, &MapWindow::playRequested, this, &frmMain::play);
        connect(m_mapWindow, &MapWindow::checkRequested, this, &frmMain::checkInGame);
        // Its buttons do what these do: their keys work there as well, one shortcut for each.
        m_mapWindow->addActions({mnuUndo, mnuRedo, mnuNearest, mnuMap, mnuTownMap, mnuPlay, mnuCheck});
    }
    m_mapWindow->open(locationBoxesFrame());
}

// With the start on a step of it from which he can walk away, where the map has one.
void frmMain::chooseMap(int group, int number)
{
    const OpenedImage *document = m_fileCommands.document();
    const auto step =
        document ? doc::startOnPickedMap(document->maps().get(), document->spawnPoints(), group, number,
                                         doc::startStep(fieldTexts()).value_or(maps::Step{}), timeOfDay())
                 : std::nullopt;
    if (step)
        setLocationBoxes({{mBank, QString::number(group)},
                          {mNum, QString::number(number)},
                          {xPos, QString::number(step->x)},
                          {yPos, QString::number(step->y)}});
    else
        setLocationBoxes({{mBank, QString::number(group)}, {mNum, QString::number(number)}});
    recordChange();
}

void frmMain::showTownMapWindow()
{
    if (!m_townMapWindow) {
        m_townMapWindow = new TownMapWindow(this, m_desktop);
        fillTownMapWindow(m_fileCommands.document());
        // A map picked on the Town Map is shown as one picked by name in the Map window.
        connect(m_townMapWindow, &TownMapWindow::mapChosen, this, [this](int group, int number) {
            chooseMap(group, number);
            showMapWindow();
        });
        connect(m_townMapWindow, &TownMapWindow::spawnPointChosen, this,
                [this](const rom::StartLocation &point) {
                    setLocationBoxes({{mBank, QString::number(point.bank)},
                                      {mNum, QString::number(point.number)},
                                      {xPos, QString::number(point.x)},
                                      {yPos, QString::number(point.y)}});
                    recordChange();
                });
        m_townMapWindow->addActions({mnuUndo, mnuRedo, mnuNearest, mnuMap, mnuTownMap, mnuPlay, mnuCheck});
    }
    m_townMapWindow->open(locationBoxesFrame());
}

// Entry 0 of the spawn points is the start as saved.
void frmMain::showSaved(const OpenedImage &document)
{
    if (m_townMapWindow)
        m_townMapWindow->setSpawnPoints(document.spawnPoints());
}

// The loaded image and the player, as the Map window shows them; the location follows.
void frmMain::fillMapWindow(const OpenedImage *document)
{
    m_mapWindow->setMaps(document ? document->maps() : nullptr,
                         document ? document->mapsFailure() : QString(),
                         document ? document->release() : maps::Release::goldSilver(),
                         document ? document->path() : QString());
    m_mapWindow->setPlayer(player());
}

// The loaded image, the player and the start in the boxes, as the Town Map window shows them.
void frmMain::fillTownMapWindow(const OpenedImage *document)
{
    m_townMapWindow->setMaps(
        document ? document->maps() : nullptr, document ? document->mapsFailure() : QString(),
        document ? document->release() : maps::Release::goldSilver(), document ? document->path() : QString(),
        document ? document->spawnPoints() : std::vector<rom::StartLocation>());
    m_townMapWindow->setPlayer(player());
    m_townMapWindow->showLocation(fieldTexts(), timeOfDay());
}

const maps::MapReader *frmMain::maps() const
{
    const OpenedImage *document = m_fileCommands.document();
    return document ? document->maps().get() : nullptr;
}

const maps::Release &frmMain::release() const
{
    const OpenedImage *document = m_fileCommands.document();
    return document ? document->release() : maps::Release::goldSilver();
}

unsigned frmMain::lastMap() const
{
    const OpenedImage *document = m_fileCommands.document();
    return document ? document->lastMap() : fields::kGoldSilverLastMap;
}

// The Map window's hour, or the one the intro offers.
maps::TimeOfDay frmMain::timeOfDay() const
{
    return m_mapWindow ? m_mapWindow->timeOfDay() : maps::TimeOfDay::Day;
}

// The location boxes on the screen: what a window beside the main window must leave in sight.
QRect frmMain::locationBoxesFrame() const
{
    QRect boxes;
    for (const QLineEdit *box : {mBank, mNum, xPos, yPos})
        boxes |= QRect(box->mapToGlobal(QPoint()), box->size());
    return boxes;
}
