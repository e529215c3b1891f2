/*
 * Builds the Map window's controls, lays them out and wires them, then keeps the drawn map, the
 * start step and its overlays in step with what a document hands over. follow() pushes the
 * document's image, player and values in through setMaps, setPlayer and showLocation, and passes
 * steps, maps and hours chosen here back through signals. drawMap makes a new picture only when
 * the map, hour, people or player change. showStart, run after it or alone, sets the start frame,
 * reach, starts, the buttons' enabled state and the screen reader's description, and ends by
 * refreshing the status line. showLocation names its map against the release and reader that
 * setMaps stored last.
 */
#include "MapWindow.h"

#include "Document.h"
#include "GameRuns.h"

#include "Desktop.h"
#include "GamePicture.h"
#include "MapPicker.h"
#include "MapShades.h"
#include "MapView.h"
#include "OwnedWindow.h"
#include "StartSentences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// The controls must exist before layOut places them and connectControls wires them, since both
// read the member pointers makeControls sets.
MapWindow::MapWindow(QWidget *owner, Desktop &desktop) : QWidget(owner, kOwnedWindowFlags), m_desktop(desktop)
{
    setObjectName(QStringLiteral("MapWindow"));
    setWindowTitle(QStringLiteral("Map"));
    makeControls();
    layOut();
    connectControls();
}

void MapWindow::makeControls()
{
    // Gives a control an object name, by which it can be found with findChild.
    const auto named = [](QWidget *control, const char *name) {
        control->setObjectName(QLatin1String(name));
        return control;
    };
    m_unreadable = new QLabel(this);
    named(m_unreadable, "mapUnreadable");
    m_picker = new MapPicker(this);
    m_zoom = new QComboBox(this);
    named(m_zoom, "mapZoom");
    // Item i stands for zoom i + 1, which the zoom handler and place() both rely on; index 1 makes
    // 2× the starting zoom.
    m_zoom->addItems(
        {QStringLiteral("1×"), QStringLiteral("2×"), QStringLiteral("3×"), QStringLiteral("4×")});
    m_zoom->setCurrentIndex(1);
    m_save = new QPushButton(QStringLiteral("Save Picture…"), this);
    named(m_save, "savePicture");
    m_people = new QCheckBox(QStringLiteral("People"), this);
    named(m_people, "showPeople");
    // Checked from the start, so the first drawing includes the map's people.
    m_people->setChecked(true);
    m_marks = new QCheckBox(QStringLiteral("Events"), this);
    named(m_marks, "showEvents");
    m_legend = makeEventsLegend(this);
    named(m_legend, "eventsLegend");
    // Hidden until Events is checked; the toggled handler shows and hides it.
    m_legend->hide();
    m_firstScreen = new QCheckBox(QStringLiteral("First screen"), this);
    named(m_firstScreen, "showFirstScreen");
    m_reach = new QCheckBox(QStringLiteral("Reach"), this);
    named(m_reach, "showReach");
    m_starts = new QCheckBox(QStringLiteral("Starts"), this);
    named(m_starts, "showStarts");
    m_startsLegend = makeStartsLegend(this);
    named(m_startsLegend, "startsLegend");
    m_startsLegend->setWordWrap(true);
    // Hidden until Starts is checked, like the events legend.
    m_startsLegend->hide();
    m_useNearest = new QPushButton(QStringLiteral("Use Nearest Start"), this);
    named(m_useNearest, "useNearestStart");
    // Enabled by showStart only while a nearest start with a step is held.
    m_useNearest->setEnabled(false);
    m_time = new QComboBox(this);
    named(m_time, "timeOfDay");
    m_time->addItems({QStringLiteral("Morning"), QStringLiteral("Day"), QStringLiteral("Night")});
    // The items follow the order of maps::TimeOfDay, so an index and the enum convert into each
    // other here and in timeOfDay().
    m_time->setCurrentIndex(static_cast<int>(maps::TimeOfDay::Day));
    m_saveFirstScreen = new QPushButton(QStringLiteral("Save First Screen…"), this);
    named(m_saveFirstScreen, "saveFirstScreen");
    m_play = new QPushButton(QStringLiteral("Play"), this);
    named(m_play, "play");
    // Play and Check stay off until setPlayable says the game can run.
    m_play->setEnabled(false);
    m_check = new QPushButton(QStringLiteral("Check in the Game"), this);
    named(m_check, "checkInGame");
    m_check->setEnabled(false);
    m_view = new MapView(this);
    m_status = new QLabel(this);
    named(m_status, "mapStatus");
    m_status->setWordWrap(true);
    m_status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void MapWindow::layOut()
{
    auto *controls = new QHBoxLayout;
    controls->addWidget(labelFor(m_picker, QStringLiteral("&Map:")));
    // The picker takes the row's spare width.
    controls->addWidget(m_picker, 1);
    controls->addWidget(labelFor(m_zoom, QStringLiteral("&Zoom:")));
    controls->addWidget(m_zoom);
    controls->addWidget(m_save);
    auto *shown = new QHBoxLayout;
    for (QWidget *box : {m_people, m_firstScreen, m_marks, m_reach, m_starts})
        shown->addWidget(box);
    shown->addStretch(1);
    shown->addWidget(m_useNearest);
    auto *hour = new QHBoxLayout;
    hour->addWidget(labelFor(m_time, QStringLiteral("&Time of day:")));
    hour->addWidget(m_time);
    hour->addWidget(m_legend);
    hour->addStretch(1);
    hour->addWidget(m_saveFirstScreen);
    hour->addWidget(m_check);
    hour->addWidget(m_play);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_unreadable);
    layout->addLayout(controls);
    layout->addLayout(shown);
    layout->addLayout(hour);
    layout->addWidget(m_startsLegend);
    layout->addWidget(m_view, 1);
    // The status is held to four lines beneath the view, which takes all spare height through its
    // stretch of 1.
    layout->addWidget(fixedLines(m_status, 4));
}

void MapWindow::connectControls()
{
    connect(m_picker, &MapPicker::mapChosen, this, &MapWindow::mapChosen);
    // Index 0 is 1×, so index 3 gives zoom 4.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this](int index) { m_view->setZoom(index + 1); });
    connect(m_save, &QPushButton::clicked, this, &MapWindow::savePicture);
    connect(m_saveFirstScreen, &QPushButton::clicked, this, &MapWindow::saveFirstScreen);
    connect(m_play, &QPushButton::clicked, this, &MapWindow::playRequested);
    connect(m_check, &QPushButton::clicked, this, &MapWindow::checkRequested);
    // The owner judges the start at the new hour and shows it here again.
    connect(m_time, &QComboBox::currentIndexChanged, this, [this] {
        // Redraws first, since the hour changes the picture itself.
        drawMap();
        emit timeOfDayChanged();
    });
    connect(m_people, &QCheckBox::toggled, this, [this] {
        // The new drawing goes to the view whole, so showStart follows to set the start, reach,
        // starts and save buttons against it again.
        drawMap();
        showStart();
    });
    connect(m_marks, &QCheckBox::toggled, this, [this](bool on) {
        m_legend->setVisible(on);
        m_view->setMarksShown(on);
        // Clears the text for the step under the mouse, which named or left out an event according
        // to the old setting.
        showStepUnder(std::nullopt);
    });
    connect(m_firstScreen, &QCheckBox::toggled, m_view, &MapView::setFirstScreenShown);
    // Reach is worked out in showStart from the judged start's walk.
    connect(m_reach, &QCheckBox::toggled, this, &MapWindow::showStart);
    connect(m_starts, &QCheckBox::toggled, this, [this](bool on) {
        m_startsLegend->setVisible(on);
        showStart();
    });
    connect(m_useNearest, &QPushButton::clicked, this, [this] {
        // Only a nearest start that has a step can be offered.
        if (m_nearest && m_nearest->step)
            emit stepChosen(m_nearest->step->x, m_nearest->step->y);
    });
    connect(m_view, &MapView::stepHovered, this, &MapWindow::showStepUnder);
    connect(m_view, &MapView::stepClicked, this, [this](maps::Step step) {
        // A click outside the map's known size, or with no map, is ignored.
        if (m_map && m_map->size && m_map->size->contains(step.x, step.y))
            emit stepChosen(step.x, step.y);
    });
}

void MapWindow::setMaps(std::shared_ptr<const maps::MapReader> reader, const QString &whyNoMaps,
                        const maps::Release &release, const QString &imagePath)
{
    m_reader = std::move(reader);
    m_release = &release;
    m_imagePath = imagePath;
    m_unreadable->setText(whyNoMaps);
    // The sentence shows only when there is no reader.
    m_unreadable->setVisible(!m_reader);
    for (QWidget *control : std::initializer_list<QWidget *>{
             m_picker, m_zoom, m_time, m_people, m_marks, m_firstScreen, m_reach, m_starts, m_view, m_status})
        control->setEnabled(m_reader != nullptr);
    // The picker is filled even with a null reader.
    m_picker->fill(m_reader.get(), m_release->catalogue);
    // Forgetting the map makes the next showLocation count it as another map and draw it afresh
    // from the new reader.
    m_map.reset();
}

void MapWindow::setPlayer(maps::Player player)
{
    m_player = player;
    // With no map yet, the next showLocation draws with the stored player.
    if (m_map) {
        drawMap();
        showStart();
    }
}

maps::TimeOfDay MapWindow::timeOfDay() const
{
    // Index 0 to 2 casts straight to the enum, in the order the items were added.
    return static_cast<maps::TimeOfDay>(m_time->currentIndex());
}

void MapWindow::showLocation(const fields::FieldTexts &texts,
                             const std::optional<maps::MapResult<maps::StartView>> &start,
                             const std::optional<doc::NearestStart> &nearest)
{
    m_texts = texts;
    m_start = start;
    m_nearest = nearest;
    const auto map = doc::namedMap(texts, m_release->catalogue, m_reader.get());
    // The same group and number keep the picture: moving the start one step across the same map
    // skips drawMap; a missing map on either side always redraws, which empties the view when the
    // new one is missing.
    const bool otherMap = !map || !m_map || map->group != m_map->group || map->number != m_map->number;
    m_map = map;
    // Another step of the same map only moves the frame and the player over the picture.
    if (otherMap)
        drawMap();
    // Run whether or not the picture was redrawn, since the start, nearest start and sentences
    // change with every location.
    showStart();
}

void MapWindow::drawMap()
{
    // Reset first, so a missing reader, map or size leaves the view with an empty drawing.
    m_drawing = {};
    // The text under the mouse described the old picture.
    m_underMouse.clear();
    // A map without a size is one the reader does not have; showStatus reports it as no such map.
    if (m_reader && m_map && m_map->size) {
        // Keeps the picker on the map named in the boxes.
        m_picker->select(m_map->group, m_map->number);
        // The free function does the drawing, with the current hour, the People box and the
        // player.
        m_drawing =
            ::drawMap(*m_reader, m_map->group, m_map->number, timeOfDay(), m_people->isChecked(), m_player);
    }
    // The view always gets the drawing, empty or not.
    m_view->setMap(m_drawing.picture, m_drawing.margin, m_drawing.events, m_drawing.player);
}

void MapWindow::showStart()
{
    const auto step = startStep();
    // The view is told whether the start lies inside the map, as well as the step.
    m_view->setStart(step, startOnMap());
    std::optional<maps::Walk> walk;
    // Reach is shown only when asked for and the start was judged without error.
    if (m_reach->isChecked() && m_start && m_start->ok())
        walk = m_start->value().walk;
    m_view->setReach(walk);
    // Judged once for the map and the hour by the reader, which keeps it.
    std::optional<maps::Starts> starts;
    if (m_starts->isChecked() && m_reader && m_map && m_map->size) {
        if (auto judged = m_reader->starts(m_map->group, m_map->number, timeOfDay()); judged.ok())
            starts = std::move(judged.value());
    }
    m_view->setStarts(starts);
    // Same condition as the button's click handler.
    m_useNearest->setEnabled(m_nearest && m_nearest->step);
    m_save->setEnabled(m_view->hasMap());
    // The first screen can be saved only from a start inside a drawn map.
    m_saveFirstScreen->setEnabled(m_view->hasMap() && startOnMap());
    // What a screen reader says as the arrow keys walk the start.
    QStringList description;
    if (step)
        description << QStringLiteral("The start: %1.").arg(doc::stepName(*step));
    if (m_start)
        description << doc::startSentences(*m_start, m_release->catalogue);
    if (m_nearest)
        description << doc::nearestSentence(*m_nearest);
    if (starts)
        description << doc::startsCount(*starts);
    // Sentences join with single spaces into one description.
    m_view->describe(m_map ? m_map->name : QString(), description.join(QLatin1Char(' ')));
    // Last, since the status reads the start, the nearest start and the text under the mouse set
    // above.
    showStatus();
}

std::optional<maps::Step> MapWindow::startStep() const
{
    // Read from the boxes' texts each time, so the frame shows even where no judged start is held.
    return doc::startStep(m_texts);
}

bool MapWindow::startOnMap() const
{
    const auto step = startStep();
    // False with no step, no map, or a map of unknown size.
    return step && m_map && m_map->size && m_map->size->contains(step->x, step->y);
}

void MapWindow::follow(Document &document)
{
    const auto showImage = [this, &document] {
        // Reads the document's current maps, release and image path each time the image changes.
        setMaps(document.maps(), document.whyNoMaps(), document.release(), document.imagePath());
    };
    const auto showValues = [this, &document] {
        showLocation(document.values().texts, document.judgedStart(), document.nearest());
        setPlayable(document.runs().playable(), document.runs().missingProgram());
    };
    // The image goes first so showLocation names the map with the new reader and release;
    // setPlayer comes before the values so the first drawing has the right player.
    showImage();
    setPlayer(document.player());
    showValues();
    showGameWord(document.runs().word());
    connect(&document, &Document::imageChanged, this, showImage);
    connect(&document, &Document::valuesChanged, this, showValues);
    connect(&document, &Document::playerChanged, this, &MapWindow::setPlayer);
    connect(&document, &Document::gameWordChanged, this, &MapWindow::showGameWord);
    // Steps, maps and hours chosen here go to the document.
    connect(this, &MapWindow::stepChosen, &document, &Document::chooseStep);
    connect(this, &MapWindow::mapChosen, &document, &Document::chooseMap);
    connect(this, &MapWindow::timeOfDayChanged, &document,
            [this, &document] { document.setTimeOfDay(timeOfDay()); });
}

void MapWindow::open(const QRect &keepClear)
{
    // Placed only on the first open; later opens keep wherever the window was left.
    if (!m_placed) {
        m_placed = true;
        place(keepClear);
    }
    show();
    raise();
    activateWindow();
}

void MapWindow::setPlayable(bool playable, const QString &why)
{
    // Both buttons share one state and one reason, shown as their tooltip.
    for (QPushButton *button : {m_play, m_check}) {
        button->setEnabled(playable);
        button->setToolTip(why);
    }
}

void MapWindow::showGameWord(const QString &word)
{
    // Kept for showStatus, which puts it in the status line.
    m_gameWord = word;
    showStatus();
}

// Once, beside the owner: as large as the map wants where the screen allows, else the picture at 1×.
void MapWindow::place(const QRect &keepClear)
{
    // Index 1 gives zoom 2.
    const int zoom = m_zoom->currentIndex() + 1;
    // Without a map the picture is the game's screen at the current zoom: at 2× twice its width
    // and height.
    const QSize picture =
        m_view->hasMap() ? m_view->pictureSize() : QSize(maps::kScreenWidth, maps::kScreenHeight) * zoom;
    const QSize wanted = sizeAround(picture);
    // The game's screen whole, scroll bars or none, unless only less keeps clear of the boxes.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Offered sizes: the wanted one, then the picture back at 1×; then the smallest that still
    // shows the screen with scroll bars, and the window's minimum.
    placeBesideOwner(
        *this, keepClear, {wanted, sizeAround(picture / zoom)},
        sizeAround(QSize(maps::kScreenWidth + bar, maps::kScreenHeight + bar)).expandedTo(minimumSizeHint()),
        minimumSizeHint());
    // If the window got less than it wanted, the zoom drops to 1×, which matches the second size
    // offered.
    if (size().width() < wanted.width() || size().height() < wanted.height())
        m_zoom->setCurrentIndex(0);
}

// The window's size that shows a view of this size without scroll bars.
QSize MapWindow::sizeAround(QSize view) const
{
    const QMargins margins = layout()->contentsMargins();
    const int frame = 2 * m_view->frameWidth();
    const QSize others = layout()->sizeHint();
    // Width: a view 320 wide with frame width 1 and margins of 9 needs 320 + 2 + 18 = 340, unless
    // the other controls need more.
    return {std::max(others.width(), view.width() + frame + margins.left() + margins.right()),
            others.height() + view.height() + frame};
}

// The map's own area, without margin or frame, one pixel a pixel; with its people, the player included.
void MapWindow::savePicture()
{
    ::savePicture(m_desktop, this, QStringLiteral("Save Picture"), m_view->ownArea(), proposedPicture());
}

// Beside the image, named for it and for the map.
QString MapWindow::proposedPicture() const
{
    // With a map named Town the suffix is " Town.png"; with no map, " .png".
    return besideImage(m_imagePath, QStringLiteral(" %1.png").arg(m_map ? m_map->name : QString()));
}

// The 160 × 144 screen the game shows first, one pixel a pixel, without marks.
void MapWindow::saveFirstScreen()
{
    const auto step = startStep();
    // Nothing is saved unless the boxes' start lies inside the shown map.
    if (!step || !startOnMap())
        return;
    // Drawn from the reader at the current hour and player, apart from the view's picture and its
    // marks.
    const auto screen = m_reader->drawFirstScreen(m_map->group, m_map->number, *step, timeOfDay(), m_player);
    if (!screen.ok()) {
        // A failed drawing is reported with the reader's reason and nothing is saved.
        m_desktop.showMessage(this, Desktop::Icon::Critical,
                              QStringLiteral("Could not draw the first screen: %1.")
                                  .arg(QString::fromStdString(screen.error().reason)));
        return;
    }
    ::savePicture(m_desktop, this, QStringLiteral("Save First Screen"), imageOf(screen.value()),
                  proposedPicture());
}
