/*
 * Draws the open image's Town Map one region at a time, lists the maps of a picked landmark and
 * the image's spawn points, and sends the choices back to the document. Its state is the reader,
 * release and spawn locations given by setMaps, the start found by showLocation, and a region, a
 * cursor landmark and a hovered one; changes to these end in draw(), which repaints the screen,
 * re-sends the region's landmarks and spawn marks, and rewrites the status. follow() loads the
 * window from a Document and keeps it in step with the document's signals. town() gives null when
 * there is no reader or its Town Map could not be read, and the drawing paths check it first.
 */
#include "TownMapWindow.h"

#include "Desktop.h"
#include "Document.h"
#include "FirstFrame.h"
#include "GamePicture.h"
#include "MapNote.h"
#include "OwnedWindow.h"
#include "TownMapView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Kept as a constant because setMaps restores it after pickLandmark has put a landmark's name in
// the caption; the & gives the list a mnemonic through its buddy.
const QString kLandmarkMapsCaption = QStringLiteral("&Maps of the landmark:");

// A map as the lists name it: "Ecruteak City (4, 9)".
QString listedName(const QString &name, int group, int number)
{
    return QStringLiteral("%1 (%2, %3)").arg(name).arg(group).arg(number);
}

// From the point a landmark's icon centres on to just past its corners.
constexpr int kIconReach = 12;

// The point a landmark's icon and cursor centre on.
QPoint pointOf(const maps::TownLandmark &landmark)
{
    // The landmark's stored coordinates shifted by fixed offsets; both the view's hit-testing and
    // the spawn marks use this point.
    return {landmark.x - 8, landmark.y - 16};
}

} // namespace

TownMapWindow::TownMapWindow(QWidget *owner, Desktop &desktop)
    : QWidget(owner, kOwnedWindowFlags), m_desktop(desktop)
{
    setObjectName(QStringLiteral("TownMapWindow"));
    setWindowTitle(QStringLiteral("Town Map"));
    // Controls must exist before layOut places them and connectControls wires them.
    makeControls();
    layOut();
    connectControls();
}

void TownMapWindow::makeControls()
{
    const auto named = [](QWidget *control, const char *name) {
        control->setObjectName(QLatin1String(name));
    };
    m_unreadable = new QLabel(this);
    named(m_unreadable, "townMapUnreadable");
    m_unreadable->setWordWrap(true);
    m_regions = new QTabBar(this);
    named(m_regions, "townMapRegion");
    m_regions->addTab(QStringLiteral("Johto"));
    m_regions->addTab(QStringLiteral("Kanto"));
    m_zoom = new QComboBox(this);
    named(m_zoom, "townMapZoom");
    m_zoom->addItems(
        {QStringLiteral("1×"), QStringLiteral("2×"), QStringLiteral("3×"), QStringLiteral("4×")});
    // Row n stands for zoom n + 1, so row 1 is 2×, matching the view's setZoom(2) below.
    m_zoom->setCurrentIndex(1);
    m_save = new QPushButton(QStringLiteral("Save Picture…"), this);
    named(m_save, "saveTownMap");
    m_view = new TownMapView(this);
    m_view->setZoom(2);
    m_maps = new QListWidget(this);
    named(m_maps, "landmarkMaps");
    // The caption is kept so pickLandmark can rename it for the landmark picked.
    m_landmarkCaption = labelFor(m_maps, kLandmarkMapsCaption);
    m_spawns = new QTreeWidget(this);
    named(m_spawns, "spawnPoints");
    // A flat list: each row's index is its index in m_spawnPoints, which useSpawn and pickLandmark
    // rely on.
    m_spawns->setRootIsDecorated(false);
    m_spawns->setHeaderLabels(
        {QStringLiteral("No."), QStringLiteral("Map"), QStringLiteral("Step"), QStringLiteral("As a start")});
    m_spawns->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_useSpawn = new QPushButton(QStringLiteral("Use Spawn Point"), this);
    named(m_useSpawn, "useSpawnPoint");
    // Enabled only once a row becomes current.
    m_useSpawn->setEnabled(false);
    m_status = new QLabel(this);
    named(m_status, "townMapStatus");
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TownMapWindow::layOut()
{
    auto *controls = new QHBoxLayout;
    controls->addWidget(m_regions);
    controls->addStretch(1);
    controls->addWidget(labelFor(m_zoom, QStringLiteral("&Zoom:")));
    controls->addWidget(m_zoom);
    controls->addWidget(m_save);
    // Room for a map's name and a judgement beside the map; the rest scrolls.
    const int listWidth = 32 * fontMetrics().averageCharWidth();
    m_maps->setMinimumWidth(listWidth);
    m_spawns->setMinimumWidth(listWidth);
    // Three rows each where the screen is small: they scroll.
    for (QAbstractScrollArea *list : std::initializer_list<QAbstractScrollArea *>{m_maps, m_spawns})
        list->setMinimumHeight(3 * fontMetrics().lineSpacing() + 2 * list->frameWidth());
    auto *lists = new QVBoxLayout;
    lists->addWidget(m_landmarkCaption);
    lists->addWidget(m_maps, 1);
    lists->addWidget(labelFor(m_spawns, QStringLiteral("&Spawn points (◆ on the map):")));
    // Stretch 1 against 2: the spawn list takes twice the spare height of the maps list.
    lists->addWidget(m_spawns, 2);
    lists->addWidget(m_useSpawn, 0, Qt::AlignRight);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_view, 1);
    middle->addLayout(lists, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_unreadable);
    layout->addLayout(controls);
    layout->addLayout(middle, 1);
    // Two lines fixed, so a long status scrolls instead of squeezing the map.
    layout->addWidget(fixedLines(m_status, 2));
}

void TownMapWindow::connectControls()
{
    // The tab's index is taken as the Region value, Johto being tab 0 and Kanto tab 1.
    connect(m_regions, &QTabBar::currentChanged, this,
            [this](int index) { showRegion(static_cast<maps::Region>(index)); });
    // With two tabs, 1 − index flips between them; the tab bar's currentChanged then calls
    // showRegion.
    connect(m_view, &TownMapView::regionSwitched, this,
            [this] { m_regions->setCurrentIndex(1 - m_regions->currentIndex()); });
    // The zoom chosen sizes the window to it; a window sized by hand shows the largest whole zoom it holds.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_view->setZoom(index + 1);
        // Choosing 3× while 2× is shown: setZoom(3) raises the size hint, the view still shows 2,
        // so the window grows to its hint, held to the screen; a view already holding 3× is left
        // alone.
        if (m_view->shownZoom() != index + 1)
            resize(sizeHint().boundedTo(screen()->availableGeometry().size()));
    });
    connect(m_view, &TownMapView::zoomShown, this, [this](int zoom) {
        // Without the blocker, setting the box from the view would fire currentIndexChanged and
        // resize the window back to the box's zoom.
        const QSignalBlocker quiet(m_zoom);
        m_zoom->setCurrentIndex(zoom - 1);
    });
    connect(m_save, &QPushButton::clicked, this, &TownMapWindow::savePicture);
    connect(m_view, &TownMapView::landmarkHovered, this, [this](std::optional<int> id) {
        // The hovered landmark is drawn as the cursor until the mouse leaves it.
        m_hovered = id;
        draw();
    });
    connect(m_view, &TownMapView::landmarkPicked, this, [this](int id) {
        m_cursor = id;
        pickLandmark(id);
    });
    connect(m_view, &TownMapView::landmarkTaken, this, [this](int id) {
        // Only the first map is taken; a landmark with none does nothing. The view is enabled only
        // while town() is non-null, so the reader is set here.
        const auto maps = doc::landmarkMaps(*m_reader, m_release->catalogue, id);
        if (!maps.empty())
            emit mapChosen(maps.front().group, maps.front().number);
    });
    connect(m_view, &TownMapView::cursorMoved, this, [this](int steps) {
        if (!town())
            return;
        // The cursor steps within the shown region; the hover is dropped so the moved cursor is
        // what draw shows.
        m_cursor = steps > 0 ? town()->next(m_region, m_cursor) : town()->previous(m_region, m_cursor);
        m_hovered.reset();
        m_view->setAccessibleName(QString::fromStdString(town()->landmark(m_cursor).name));
        draw();
    });
    connect(m_view, &TownMapView::cursorPicked, this, [this] { pickLandmark(m_cursor); });
    const auto chooseMap = [this](QListWidgetItem *item) {
        // Rows are in the order pickLandmark filled m_landmarkMaps.
        const auto &map = m_landmarkMaps.at(static_cast<std::size_t>(m_maps->row(item)));
        emit mapChosen(map.group, map.number);
    };
    connect(m_maps, &QListWidget::itemClicked, this, chooseMap);
    connect(m_maps, &QListWidget::itemActivated, this, chooseMap);
    connect(m_spawns, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *item) { m_useSpawn->setEnabled(item != nullptr); });
    const auto useSpawn = [this] {
        // -1 when no row is current, and then nothing is sent.
        const int row = m_spawns->indexOfTopLevelItem(m_spawns->currentItem());
        if (row >= 0)
            emit spawnPointChosen(m_spawnPoints.at(static_cast<std::size_t>(row)).location);
    };
    connect(m_useSpawn, &QPushButton::clicked, this, useSpawn);
    connect(m_spawns, &QTreeWidget::itemActivated, this, useSpawn);
}

const maps::TownMap *TownMapWindow::town() const
{
    if (!m_reader)
        return nullptr;
    // Asked again at each call rather than kept, so a new reader from setMaps is used at once.
    const auto &read = m_reader->townMap();
    return read.ok() ? &read.value() : nullptr;
}

void TownMapWindow::setMaps(std::shared_ptr<const maps::MapReader> reader, const QString &whyNoMaps,
                            const maps::Release &release, const QString &imagePath,
                            std::vector<rom::StartLocation> spawnPoints)
{
    m_reader = std::move(reader);
    // Only the address of release is kept; the object must outlive its later use in pickLandmark
    // and listSpawnPoints.
    m_release = &release;
    m_imagePath = imagePath;
    m_spawnLocations = std::move(spawnPoints);
    m_landmarkMaps.clear();
    m_maps->clear();
    // Any earlier landmark's name leaves the caption, as its maps have just been cleared.
    m_landmarkCaption->setText(kLandmarkMapsCaption);
    m_hovered.reset();
    // Read here, once the window shows it: opening an image reads none of it.
    QString why;
    // No reader gives the document's reason; a reader whose Town Map fails gives the read error;
    // otherwise the text is empty and the label hides.
    if (!m_reader)
        why = whyNoMaps;
    else if (const auto &read = m_reader->townMap(); !read.ok())
        why = QStringLiteral("The Town Map cannot be drawn for this image: %1.")
                  .arg(QString::fromStdString(read.error().reason));
    m_unreadable->setText(why);
    m_unreadable->setVisible(!why.isEmpty());
    for (QWidget *control : std::initializer_list<QWidget *>{m_regions, m_zoom, m_save, m_view, m_maps})
        control->setEnabled(town() != nullptr);
    m_spawns->setEnabled(m_reader != nullptr);
    // listSpawnPoints ends in draw, which shows the new image.
    listSpawnPoints();
}

void TownMapWindow::setSpawnPoints(std::vector<rom::StartLocation> spawnPoints)
{
    m_spawnLocations = std::move(spawnPoints);
    // After a save only the spawn list is rebuilt; region, cursor and start stay.
    listSpawnPoints();
}

void TownMapWindow::setPlayer(maps::Player player)
{
    m_player = player;
    draw();
}

void TownMapWindow::showLocation(const fields::FieldTexts &texts, maps::TimeOfDay time)
{
    // The time of day feeds only the spawn points' judgements, so the list is rebuilt only when it
    // changes.
    if (time != m_time) {
        m_time = time;
        listSpawnPoints();
    }
    // Cleared first, so with no Town Map the status and the player's icon are gone.
    m_start = {};
    if (town()) {
        m_start =
            doc::townMapStart(doc::namedMap(texts, m_release->catalogue, m_reader.get()), *m_reader, *town());
        // A start on the Town Map moves the view to its region and cursor; otherwise the cursor
        // stays if still in the shown region, else goes to its first landmark.
        if (m_start.screen) {
            m_region = m_start.screen->region;
            m_cursor = m_start.screen->cursor;
        } else if (!town()->range(m_region).contains(m_cursor)) {
            m_cursor = town()->range(m_region).first;
        }
    }
    m_hovered.reset();
    draw();
}

// Another region shows its own landmarks: the cursor on the start's, where it lies there, else on its first.
void TownMapWindow::showRegion(maps::Region region)
{
    // Picking the shown region again changes nothing, keeping the cursor where it is.
    if (!town() || region == m_region)
        return;
    m_region = region;
    // Back to the start's own region, the cursor returns to the start's landmark.
    m_cursor = m_start.screen && m_start.screen->region == region ? m_start.screen->cursor
                                                                  : town()->range(region).first;
    m_hovered.reset();
    draw();
}

// The shown region with the cursor there, and the player's icon where the start lies in it.
maps::TownMapScreen TownMapWindow::shownScreen(int cursor) const
{
    maps::TownMapScreen screen{m_region, cursor, std::nullopt, false};
    // The player's icon and ship only appear when the start lies in the shown region.
    if (m_start.screen && m_start.screen->region == m_region) {
        screen.player = m_start.screen->player;
        screen.onShip = m_start.screen->onShip;
    }
    return screen;
}

void TownMapWindow::draw()
{
    const maps::TownMap *map = town();
    if (!map) {
        m_view->setScreen({});
        m_status->setText({});
        return;
    }
    // The hovered landmark stands in for the cursor, so hovering previews where the cursor would
    // go.
    m_view->setScreen(imageOf(map->draw(shownScreen(m_hovered.value_or(m_cursor)), m_player)));
    {
        // Blocked so that putting the tab in line does not fire currentChanged into showRegion.
        const QSignalBlocker quiet(m_regions);
        m_regions->setCurrentIndex(static_cast<int>(m_region));
    }
    std::vector<TownMapView::Landmark> landmarks;
    const maps::LandmarkRange range = map->range(m_region);
    // The range's last is inclusive, and ids past landmarkCount are left out.
    for (int id = range.first; id <= range.last && id < map->landmarkCount(); ++id)
        landmarks.push_back({id, pointOf(map->landmark(id)), QString::fromStdString(map->landmark(id).name)});
    m_view->setLandmarks(std::move(landmarks));
    std::vector<QPoint> marks;
    const maps::TownMapScreen screen = shownScreen(m_cursor);
    for (const doc::SpawnPoint &spawn : m_spawnPoints) {
        const auto shown = spawn.landmark ? map->screenOf(*spawn.landmark) : std::nullopt;
        // Spawn points with no landmark, or whose landmark lies in the other region, get no mark.
        if (!shown || shown->region != m_region)
            continue;
        // Where the player's icon stands, the diamond goes to its lower right corner, clear of it.
        const QPoint point = pointOf(map->landmark(*shown->player));
        // Where the player's icon stands on that landmark the mark moves by kIconReach both ways:
        // (40, 60) becomes (52, 72).
        marks.push_back(screen.player == shown->player ? point + QPoint(kIconReach, kIconReach) : point);
    }
    m_view->setSpawnMarks(std::move(marks));
    QString status = m_start.status;
    // The hovered name comes before the start's status.
    if (m_hovered)
        status = QStringLiteral("Under the mouse: %1. ")
                     .arg(QString::fromStdString(map->landmark(*m_hovered).name))
                 + status;
    m_status->setText(status);
}

// Lists the landmark's maps, the one in the open first.
void TownMapWindow::pickLandmark(int id)
{
    // Ids outside 1 to landmarkCount − 1 are ignored, as is any pick with no Town Map.
    if (!town() || id <= 0 || id >= town()->landmarkCount())
        return;
    m_landmarkMaps = doc::landmarkMaps(*m_reader, m_release->catalogue, id);
    m_maps->clear();
    for (const doc::LandmarkMap &map : m_landmarkMaps)
        m_maps->addItem(listedName(map.name, map.group, map.number));
    const QString name = QString::fromStdString(town()->landmark(id).name);
    // The & keeps the caption's mnemonic for the list.
    m_landmarkCaption->setText(QStringLiteral("&Maps of %1:").arg(name));
    m_maps->setAccessibleName(QStringLiteral("Maps of %1").arg(name));
    // The landmark's spawn point, where it has one, in sight in its list.
    for (std::size_t row = 0; row < m_spawnPoints.size(); ++row) {
        const auto &landmark = m_spawnPoints[row].landmark;
        const auto shown = landmark ? town()->screenOf(*landmark) : std::nullopt;
        // The first spawn point whose landmark's screen puts the player on this landmark; making
        // it current enables Use Spawn Point through currentItemChanged.
        if (shown && shown->player == id) {
            QTreeWidgetItem *item = m_spawns->topLevelItem(static_cast<int>(row));
            m_spawns->setCurrentItem(item);
            m_spawns->scrollToItem(item);
            break;
        }
    }
    // Redrawn so the cursor, set by the caller, shows on the picked landmark.
    draw();
}

void TownMapWindow::listSpawnPoints()
{
    m_spawns->clear();
    m_spawnPoints.clear();
    // Without a reader the list stays empty.
    if (m_reader)
        m_spawnPoints = doc::spawnPoints(m_spawnLocations, *m_reader, m_release->catalogue, m_time);
    for (std::size_t i = 0; i < m_spawnPoints.size(); ++i) {
        const doc::SpawnPoint &spawn = m_spawnPoints[i];
        const rom::StartLocation &at = spawn.location;
        // The row's number is its index, matching m_spawnPoints.
        new QTreeWidgetItem(m_spawns, {QString::number(i), listedName(spawn.map, at.bank, at.number),
                                       doc::stepName({at.x, at.y}), spawn.judgement});
    }
    // A rebuilt list has no row chosen, so the button waits for one.
    m_useSpawn->setEnabled(false);
    draw();
}

// With the picture focused, so that the arrow keys move the cursor at once.
void TownMapWindow::follow(Document &document)
{
    const auto showImage = [this, &document] {
        setMaps(document.maps(), document.whyNoMaps(), document.release(), document.imagePath(),
                document.spawnPoints());
    };
    const auto showValues = [this, &document] {
        showLocation(document.values().texts, document.timeOfDay());
    };
    // The image first: showLocation needs the reader and release that setMaps sets.
    showImage();
    setPlayer(document.player());
    showValues();
    connect(&document, &Document::imageChanged, this, showImage);
    // A save may change the spawn points, and only those are refreshed.
    connect(&document, &Document::saved, this, [this, &document] { setSpawnPoints(document.spawnPoints()); });
    connect(&document, &Document::valuesChanged, this, showValues);
    connect(&document, &Document::playerChanged, this, &TownMapWindow::setPlayer);
    connect(this, &TownMapWindow::mapChosen, &document, &Document::chooseMap);
    connect(this, &TownMapWindow::spawnPointChosen, &document, &Document::chooseLocation);
}

void TownMapWindow::open(const QRect &keepClear)
{
    openBesideOwner(*this, m_placed, keepClear,
                    sizesAtEachZoom(*this, *m_view, QSize(maps::kScreenWidth, maps::kScreenHeight)));
    // Focus only goes to the view when a Town Map was read and the view is enabled.
    if (m_view->isEnabled())
        m_view->setFocus();
}

// The 160 × 144 screen as shown, one pixel a pixel, without the spawn marks.
void TownMapWindow::savePicture()
{
    const maps::TownMap *map = town();
    if (!map)
        return;
    ::savePicture(
        m_desktop, this, QStringLiteral("Save Picture"), imageOf(map->draw(shownScreen(m_cursor), m_player)),
        besideImage(m_imagePath,
                    QStringLiteral(" Town Map %1.png").arg(m_regions->tabText(m_regions->currentIndex()))));
}
