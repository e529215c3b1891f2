/*
 * A tool window that draws the map named by the location boxes and lets the user pick a map or a
 * start step on it. showLocation takes the boxes' texts; drawMap asks the reader for the unscaled
 * picture, and showPicture scales it, shades the margin and paints the optional marks. showFrame
 * then places three overlay widgets over the picture: the first-screen frame, the player and the
 * step frame. showStatus writes the status line. setMaps replaces the reader and draws again;
 * clicks on the picture emit stepChosen, and the picker emits mapChosen.
 */
#include "MapWindow.h"

#include "Desktop.h"
#include "MapCatalogue.h"
#include "MapLayout.h"
#include "MapReader.h"
#include "StartSentences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

// Pixels per step at 1× zoom; at 2× a step covers 32 pixels of the shown picture.
constexpr int kStepPixels = 16;

// A frame over the picture: the start step, or the first screen; clicks go through it to the step beneath.
class Outline final : public QWidget {
public:
    // A child of the picture, so it scrolls with it; it stays hidden until showFrame gives it a
    // place.
    Outline(QWidget *picture, const QColor &colour) : QWidget(picture), m_colour(colour)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_colour;
};
// Stand out against every colour the games' maps use.
const QColor kFrameColour(255, 0, 255);
const QColor kScreenColour(255, 255, 255);
// Alpha 120 of 255 darkens without hiding; it shades the margin and, with Reach on, every step the
// player cannot reach.
const QColor kMarginShade(0, 0, 0, 120);
const QColor kWarpMark(0, 128, 255);
const QColor kSignMark(255, 220, 0);
const QColor kCoordEventMark(255, 64, 0);
const QColor kHiddenItemMark(0, 200, 80);

// Packs the same way as the picker's items: group 3, number 12 gives 780, and the activated
// handler unpacks it with >> 8 and & 0xFF.
int mapKey(int group, int number)
{
    return group << 8 | number;
}

QImage imageOf(const maps::MapPicture &picture)
{
    // The QImage only points at the picture's buffer, with rows of width × 3 bytes; copy() gives
    // it pixels of its own that outlive the picture.
    return QImage(picture.rgb.data(), picture.width, picture.height, picture.width * 3, QImage::Format_RGB888)
        .copy();
}

QString groundWarning(const QPoint &step, maps::Ground ground)
{
    const QString at = fields::stepName({step.x(), step.y()});
    switch (ground) {
    case maps::Ground::Land:
        // Empty, so that showStatus's removeAll drops it and land adds no part.
        return {};
    case maps::Ground::Water:
        return at + QStringLiteral(" is water");
    case maps::Ground::Wall:
        return at + QStringLiteral(" is a wall");
    }
    // Reached only for a ground value that is none of the three cases.
    return {};
}

void Outline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(m_colour, 2));
    // A 2-pixel pen centred on a rectangle moved 1 pixel inward keeps the whole stroke inside the
    // widget.
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

} // namespace

// Starts at 2× zoom and Day, with People on and Events, First screen and Reach off; nothing is
// drawn until setMaps and showLocation supply a reader and a map.
MapWindow::MapWindow(QWidget *owner, Desktop &desktop)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_desktop(desktop)
{
    setObjectName(QStringLiteral("MapWindow"));
    setWindowTitle(QStringLiteral("Map"));
    resize(520, 460);

    m_unreadable = new QLabel(this);
    m_unreadable->setObjectName(QStringLiteral("mapUnreadable"));
    m_picker = new QComboBox(this);
    m_picker->setObjectName(QStringLiteral("mapPicker"));
    m_picker->setEditable(true);
    m_picker->setInsertPolicy(QComboBox::NoInsert);
    m_picker->completer()->setFilterMode(Qt::MatchContains);
    m_picker->completer()->setCompletionMode(QCompleter::PopupCompletion);
    m_picker->setAccessibleName(QStringLiteral("Map"));
    // Not as wide as the longest name: the map, not the picker, decides how wide the window wants to be.
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_picker->setMinimumContentsLength(16);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("mapZoom"));
    m_zoom->addItems({QStringLiteral("1×"), QStringLiteral("2×")});
    // zoom() is the index plus one, so index 1 is 2×.
    m_zoom->setCurrentIndex(1);
    m_zoom->setAccessibleName(QStringLiteral("Zoom"));
    m_save = new QPushButton(QStringLiteral("Save Picture…"), this);
    m_save->setObjectName(QStringLiteral("savePicture"));
    m_people = new QCheckBox(QStringLiteral("People"), this);
    m_people->setObjectName(QStringLiteral("showPeople"));
    m_people->setChecked(true);
    m_marks = new QCheckBox(QStringLiteral("Events"), this);
    m_marks->setObjectName(QStringLiteral("showEvents"));
    m_legend = new QLabel(
        QStringLiteral("<span style='color:%1'>■</span> warp "
                       "<span style='color:%2'>■</span> sign "
                       "<span style='color:%3'>■</span> coordinate event "
                       "<span style='color:%4'>■</span> hidden item")
            .arg(kWarpMark.name(), kSignMark.name(), kCoordEventMark.name(), kHiddenItemMark.name()),
        this);
    m_legend->setObjectName(QStringLiteral("eventsLegend"));
    // A screen reader would read the squares' character, not their colours.
    m_legend->setAccessibleName(
        QStringLiteral("Marks: warp blue, sign yellow, coordinate event red, hidden item "
                       "green"));
    m_legend->hide();
    m_firstScreen = new QCheckBox(QStringLiteral("First screen"), this);
    m_firstScreen->setObjectName(QStringLiteral("showFirstScreen"));
    m_reach = new QCheckBox(QStringLiteral("Reach"), this);
    m_reach->setObjectName(QStringLiteral("showReach"));
    m_time = new QComboBox(this);
    m_time->setObjectName(QStringLiteral("timeOfDay"));
    m_time->addItems({QStringLiteral("Morning"), QStringLiteral("Day"), QStringLiteral("Night")});
    // timeOfDay() casts the index back to TimeOfDay, so the items' order must follow the
    // enumeration's.
    m_time->setCurrentIndex(static_cast<int>(maps::TimeOfDay::Day));
    m_time->setAccessibleName(QStringLiteral("Time of day"));
    m_saveFirstScreen = new QPushButton(QStringLiteral("Save First Screen…"), this);
    m_saveFirstScreen->setObjectName(QStringLiteral("saveFirstScreen"));
    // Created without a parent; setWidget below makes the scroll area own it.
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("mapPicture"));
    // Mouse moves, leaving and clicks on the picture reach eventFilter.
    m_picture->installEventFilter(this);
    m_picture->setCursor(Qt::CrossCursor);
    // Without tracking, moves would arrive only while a button is held, and warps would not be
    // named on hover.
    m_picture->setMouseTracking(true);
    // Siblings created later paint over earlier ones, so the step frame lies over the player, and
    // the player over the screen frame.
    m_screenFrame = new Outline(m_picture, kScreenColour);
    // The player stands over everyone, so he can move over the picture without drawing it again.
    m_playerView = new QLabel(m_picture);
    m_playerView->setObjectName(QStringLiteral("player"));
    m_playerView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playerView->hide();
    m_stepFrame = new Outline(m_picture, kFrameColour);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("mapView"));
    // The map decides how large the view wants to be (sizeForMap), not the scroll area's own guess.
    m_scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_scroll->setWidget(m_picture);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("mapStatus"));
    m_status->setWordWrap(true);

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_picker, 1);
    controls->addWidget(m_zoom);
    controls->addWidget(m_save);
    auto *shown = new QHBoxLayout;
    shown->addWidget(m_people);
    shown->addWidget(m_firstScreen);
    shown->addWidget(m_marks);
    shown->addWidget(m_reach);
    shown->addStretch(1);
    auto *hour = new QHBoxLayout;
    hour->addWidget(m_time);
    hour->addWidget(m_legend);
    hour->addStretch(1);
    hour->addWidget(m_saveFirstScreen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_unreadable);
    layout->addLayout(controls);
    layout->addLayout(shown);
    layout->addLayout(hour);
    layout->addWidget(m_scroll, 1);
    layout->addWidget(m_status);

    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        const int key = m_picker->itemData(index).toInt();
        emit mapChosen(key >> 8, key & 0xFF);
    });
    // A new zoom only rescales the drawn map; the reader is not asked again.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] {
        showPicture();
        showFrame();
    });
    // The picture's size reaches the scroll bars only once the view is laid out.
    for (QScrollBar *bar : {m_scroll->horizontalScrollBar(), m_scroll->verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, &MapWindow::centreOnStart);
    connect(m_save, &QPushButton::clicked, this, &MapWindow::savePicture);
    connect(m_saveFirstScreen, &QPushButton::clicked, this, &MapWindow::saveFirstScreen);
    // The time of day and the people change what the reader draws, so these redraw from the
    // reader.
    const auto redraw = [this] {
        drawMap();
        showPicture();
        showFrame();
        showStatus();
    };
    connect(m_time, &QComboBox::currentIndexChanged, this, redraw);
    connect(m_people, &QCheckBox::toggled, this, redraw);
    // The marks are painted into the shown picture, so it is rebuilt; a warp name shown on hover
    // is dropped, since names appear only while marks are shown.
    connect(m_marks, &QCheckBox::toggled, this, [this](bool on) {
        m_legend->setVisible(on);
        m_warpUnderMouse.clear();
        showPicture();
        showStatus();
    });
    connect(m_firstScreen, &QCheckBox::toggled, this, &MapWindow::showFrame);
    connect(m_reach, &QCheckBox::toggled, this, &MapWindow::showPicture);
}

void MapWindow::setMaps(std::shared_ptr<const maps::MapReader> reader, const QString &failure)
{
    m_reader = std::move(reader);
    m_unreadable->setText(failure.isEmpty()
                              ? QString()
                              : QStringLiteral("This image's maps cannot be shown: %1.").arg(failure));
    // The failure line shows only without a reader; with one, it is hidden even if a failure text
    // was passed.
    m_unreadable->setVisible(!m_reader);
    for (QWidget *control : std::initializer_list<QWidget *>{m_picker, m_zoom, m_time, m_people, m_marks,
                                                             m_firstScreen, m_reach, m_scroll, m_status})
        control->setEnabled(m_reader != nullptr);
    fillPicker();
    // Forgetting the map makes showLocation treat the next map as another one, so it is drawn
    // again with the new reader.
    m_map.reset();
    showLocation(m_texts);
}

// Every map of the built-in list, with the location name the image gives it.
void MapWindow::fillPicker()
{
    m_picker->clear();
    if (!m_reader)
        return;
    for (const maps::MapInfo &map : maps::MapCatalogue::builtIn().all()) {
        QString text = QString::fromStdString(map.name);
        if (const auto location = m_reader->locationName(map.group, map.number);
            location.ok() && !location.value().empty())
            text += QStringLiteral(" (%1)").arg(QString::fromStdString(location.value()));
        m_picker->addItem(text, mapKey(map.group, map.number));
    }
}

void MapWindow::showLocation(const fields::FieldTexts &texts)
{
    m_texts = texts;
    const auto map = fields::namedMap(texts, maps::MapCatalogue::builtIn(), m_reader.get());
    // True when the texts name no map, when none was shown before, or when group or number differ.
    const bool otherMap = !map || !m_map || map->group != m_map->group || map->number != m_map->number;
    m_map = map;
    // Only another map is drawn again: a step of the same map only moves the frame and the player, unless
    // what the player reaches is shown.
    if (otherMap) {
        drawMap();
        showPicture();
    } else if (m_reach->isChecked()) {
        showPicture();
    }
    showFrame();
    showStatus();
}

// With people where they can be read; without them, saying why, where they cannot.
void MapWindow::drawMap()
{
    // All that the last map left is cleared first, so a failure below leaves no picture, events or
    // message of the previous map.
    m_drawn = QImage();
    m_player = QImage();
    m_drawFailure.clear();
    m_peopleFailure.clear();
    m_brokenConnections.clear();
    m_events.reset();
    m_warpUnderMouse.clear();
    // A map with no size, one the image does not hold, is not drawn.
    if (!m_reader || !m_map || !m_map->size)
        return;
    // The picker follows the boxes.
    m_picker->setCurrentIndex(m_picker->findData(mapKey(m_map->group, m_map->number)));
    if (const auto events = m_reader->events(m_map->group, m_map->number); events.ok())
        m_events = events.value();
    // The map with its people and the player must both be drawn; if either fails, the reason is
    // kept and the map is drawn again without people.
    if (m_people->isChecked()) {
        const auto drawn = m_reader->draw(m_map->group, m_map->number, timeOfDay(), true);
        const auto player = m_reader->drawPlayer(m_map->group, m_map->number, timeOfDay());
        if (drawn.ok() && player.ok()) {
            m_drawn = imageOf(drawn.value());
            m_margin = drawn.value().margin;
            m_brokenConnections = drawn.value().brokenConnections;
            const int size = maps::kFramePixels;
            m_player =
                QImage(player.value().rgba.data(), size, size, 4 * size, QImage::Format_RGBA8888).copy();
            return;
        }
        // Drawing's own error when the map could not be drawn, else the player's.
        m_peopleFailure = QString::fromStdString(drawn.ok() ? player.error().reason : drawn.error().reason);
    }
    // Reached with People off, or after drawing with people failed.
    const auto drawn = m_reader->draw(m_map->group, m_map->number, timeOfDay());
    if (!drawn.ok()) {
        m_drawFailure = QString::fromStdString(drawn.error().reason);
        return;
    }
    m_drawn = imageOf(drawn.value());
    m_margin = drawn.value().margin;
    m_brokenConnections = drawn.value().brokenConnections;
}

maps::TimeOfDay MapWindow::timeOfDay() const
{
    // Index 0, 1, 2 for Morning, Day, Night.
    return static_cast<maps::TimeOfDay>(m_time->currentIndex());
}

std::optional<QPoint> MapWindow::startOnMap() const
{
    const auto step = startStep();
    // The start step from the boxes, kept only when it lies inside the map's size.
    if (!step || !m_map || !m_map->size || !m_map->size->contains(step->x(), step->y()))
        return std::nullopt;
    return step;
}

int MapWindow::zoom() const
{
    return m_zoom->currentIndex() + 1;
}

std::optional<QPoint> MapWindow::startStep() const
{
    // Read straight from the boxes, so the step may lie outside the map.
    const auto x = fields::wholeNumber(fields::Field::X, m_texts.x);
    const auto y = fields::wholeNumber(fields::Field::Y, m_texts.y);
    if (!x || !y)
        return std::nullopt;
    return QPoint(static_cast<int>(*x), static_cast<int>(*y));
}

// The drawn map at the chosen zoom, its margin dimmed and the start step framed.
void MapWindow::showPicture()
{
    // Without a drawn map the label is emptied and shrunk to nothing, so no earlier picture or
    // size stays behind.
    if (m_drawn.isNull()) {
        m_picture->clear();
        m_picture->resize(0, 0);
        m_save->setEnabled(false);
        return;
    }
    const int scale = zoom();
    // Every pixel becomes a zoom × zoom block.
    QImage shown = m_drawn.scaled(m_drawn.size() * scale);
    QPainter painter(&shown);
    // The clip is the whole picture minus the map's area, so the fill darkens only the margin.
    painter.setClipRegion(QRegion(shown.rect()) - mapArea());
    painter.fillRect(shown.rect(), kMarginShade);
    // Ended here because dimUnreached and paintMarks open painters of their own on the same image,
    // and an image takes one painter at a time.
    painter.end();
    if (m_reach->isChecked())
        dimUnreached(shown);
    if (m_marks->isChecked())
        paintMarks(shown);
    // The player is an overlay label, so he is scaled on his own.
    m_playerView->setPixmap(QPixmap::fromImage(m_player.scaled(m_player.size() * scale)));
    // Compared before the pixmap changes the label's size.
    const bool resized = m_picture->size() != shown.size();
    m_picture->setPixmap(QPixmap::fromImage(shown));
    m_picture->resize(shown.size());
    m_save->setEnabled(true);
    // Only a change of size can need a larger window.
    if (resized)
        growToFitMap();
}

// A square inside each step that holds an event, in the event's colour.
void MapWindow::paintMarks(QImage &shown) const
{
    if (!m_events)
        return;
    QPainter painter(&shown);
    // A step's side in shown pixels: 32 at 2×.
    const int step = kStepPixels * zoom();
    const auto mark = [&](const maps::Step &at, const QColor &colour) {
        painter.setPen(QPen(colour, 2));
        painter.drawRect(
            QRect(mapArea().topLeft() + QPoint(at.x, at.y) * step, QSize(step, step)).adjusted(3, 3, -3, -3));
    };
    for (const maps::Warp &warp : m_events->warps)
        mark(warp.step, kWarpMark);
    for (const maps::CoordEvent &event : m_events->coordEvents)
        mark(event.step, kCoordEventMark);
    for (const maps::BgEvent &event : m_events->bgEvents)
        mark(event.step, event.kind == maps::layout::kHiddenItem ? kHiddenItemMark : kSignMark);
}

// Shades every step of the map the player cannot reach on foot from the start.
void MapWindow::dimUnreached(QImage &shown) const
{
    // Without a start on the map, the reader is asked about step -1, -1; if it gives no result,
    // nothing is shaded.
    const auto step = startOnMap();
    const auto start = m_reader->start(m_map->group, m_map->number,
                                       {step ? step->x() : -1, step ? step->y() : -1}, timeOfDay());
    if (!start.ok())
        return;
    const maps::Walk &walk = start.value().walk;
    QPainter painter(&shown);
    const int size = kStepPixels * zoom();
    // The walk's own width and height bound the loop.
    for (int y = 0; y < walk.height; ++y) {
        for (int x = 0; x < walk.width; ++x) {
            if (!walk.reaches({x, y}))
                painter.fillRect(QRect(mapArea().topLeft() + QPoint(x, y) * size, QSize(size, size)),
                                 kMarginShade);
        }
    }
}

// The map's own area on the shown picture, without its margin.
QRect MapWindow::mapArea() const
{
    // Example: a 352-pixel-wide drawing with a 16-pixel margin at 2× gives an area at x 32, 640
    // pixels wide.
    const int scale = zoom();
    return {m_margin * scale, m_margin * scale, (m_drawn.width() - 2 * m_margin) * scale,
            (m_drawn.height() - 2 * m_margin) * scale};
}

// The frame lies over the picture, so that moving it repaints two steps, not the picture.
void MapWindow::showFrame()
{
    const auto step = startStep();
    // Kept to tell whether the frame moved, which decides the centring below.
    const QRect frameBefore = m_frame;
    m_frame = QRect();
    if (step && !m_drawn.isNull())
        m_frame = QRect(mapArea().topLeft() + *step * kStepPixels * zoom(),
                        QSize(kStepPixels, kStepPixels) * zoom());
    m_stepFrame->setGeometry(m_frame);
    m_stepFrame->setVisible(!m_frame.isEmpty());
    m_playerView->setGeometry(playerArea());
    // The frame follows any step the boxes hold, but the player appears only on a step inside the
    // map and only when he was drawn.
    m_playerView->setVisible(!m_player.isNull() && startOnMap().has_value());
    // The game's screen: 4 steps left of the player and up, 5 right and 4 down.
    const QRect screen(m_frame.topLeft() - QPoint(4, 4) * kStepPixels * zoom(),
                       QSize(maps::layout::kScreenWidth, maps::layout::kScreenHeight) * zoom());
    m_screenFrame->setGeometry(screen);
    m_screenFrame->setVisible(m_firstScreen->isChecked() && !m_frame.isEmpty());
    m_saveFirstScreen->setEnabled(!m_drawn.isNull() && startOnMap().has_value());
    // A start that moved within sight stays where the user sees it; one out of sight comes to the middle.
    const QRect seen(-m_picture->pos(), m_scroll->viewport()->size());
    if (m_frame != frameBefore && !seen.contains(m_frame))
        centreOnStart();
}

// The player's sprite, 4 pixels above the start step, on the shown picture.
QRect MapWindow::playerArea() const
{
    // Moved up by kSpriteLift pixels times the zoom.
    return m_frame.translated(0, -maps::layout::kSpriteLift * zoom());
}

void MapWindow::centreOnStart()
{
    // Nothing to centre without a frame.
    if (m_frame.isEmpty())
        return;
    const QSize view = m_scroll->viewport()->size();
    // Margins of half the viewport around the frame's centre bring it to the middle, as far as the
    // scroll range allows.
    m_scroll->ensureVisible(m_frame.center().x(), m_frame.center().y(), view.width() / 2, view.height() / 2);
}

void MapWindow::open()
{
    // Placed only when it opens, so a window the user moved stays where he left it.
    if (!isVisible())
        placeBesideOwner();
    show();
    raise();
    activateWindow();
    centreOnStart();
}

// The window's size that shows the whole map at the chosen zoom without scroll bars.
QSize MapWindow::sizeForMap() const
{
    // Width: the larger of what the controls want and the picture with the scroll frame and the
    // layout's side margins. Height: the controls' wanted height plus the picture and the scroll
    // frame.
    const QMargins margins = layout()->contentsMargins();
    const int frame = 2 * m_scroll->frameWidth();
    const QSize picture = m_picture->size();
    const QSize others = layout()->sizeHint();
    return {std::max(others.width(), picture.width() + frame + margins.left() + margins.right()),
            others.height() + picture.height() + frame};
}

// To the owner's right where the screen has room, else to its left, else below it; where none has room for
// the whole map, the roomiest of those that hold the window's least size, with the window made to fit.
void MapWindow::placeBesideOwner()
{
    // The owner's top-level window, whose frame the placement goes around.
    const QWidget *owner = parentWidget()->window();
    const QRect ownerFrame = owner->frameGeometry();
    const QRect available = owner->screen()->availableGeometry();
    // The window manager's frame, as it frames the owner.
    const QSize decoration = ownerFrame.size() - owner->geometry().size();
    // Sized to the whole map first, so that wanted is the map's full size.
    if (!m_drawn.isNull())
        resize(sizeForMap());
    // Never larger than the screen's usable area.
    const QSize wanted = (size() + decoration).boundedTo(available.size());

    // The three strips run from the owner's side to the screen's edge; against that edge a strip
    // has no width, and area counts it as 0.
    const QRect right(ownerFrame.right() + 1, available.top(), available.right() - ownerFrame.right(),
                      available.height());
    const QRect left(available.left(), available.top(), ownerFrame.left() - available.left(),
                     available.height());
    const QRect below(available.left(), ownerFrame.bottom() + 1, available.width(),
                      available.bottom() - ownerFrame.bottom());
    const std::array<QRect, 3> rooms = {right, left, below};
    const auto holds = [](const QRect &room, const QSize &size) {
        return room.width() >= size.width() && room.height() >= size.height();
    };
    const auto area = [](const QRect &room) {
        return std::max(room.width(), 0) * std::max(room.height(), 0);
    };
    const auto roomiest = [&](const QSize &least) {
        // A strip that cannot hold least scores -1; if none can, all tie at -1 and the leftmost,
        // the right strip, is chosen.
        return std::ranges::max(rooms, {},
                                [&](const QRect &room) { return holds(room, least) ? area(room) : -1; });
    };
    // The first strip, in the order right, left, below, that holds the whole wanted size.
    const auto fits = std::ranges::find_if(rooms, [&](const QRect &room) { return holds(room, wanted); });
    const QRect room = fits != rooms.end() ? *fits : roomiest(minimumSizeHint() + decoration);
    const QSize framed = wanted.boundedTo(room.size());
    const auto within = [](int wish, int first, int last) {
        // max keeps clamp's bounds in order when the window is larger than the strip; the window
        // then sits at the strip's start.
        return std::clamp(wish, first, std::max(first, last));
    };
    QPoint at;
    // Beside the owner the window lines up with its top, moved up only as far as the strip's
    // bottom needs.
    if (room == right)
        at = {room.left(), within(ownerFrame.top(), room.top(), room.bottom() - framed.height() + 1)};
    else if (room == left)
        at = {room.right() - framed.width() + 1,
              within(ownerFrame.top(), room.top(), room.bottom() - framed.height() + 1)};
    else
        at = {within(ownerFrame.left(), room.left(), room.right() - framed.width() + 1), room.top()};
    // resize takes the size inside the window manager's frame, move the frame's position.
    resize(framed - decoration);
    move(at);
}

// A larger map, or a larger zoom, while the window is open: it grows towards the screen's edges, staying
// where the user has it.
void MapWindow::growToFitMap()
{
    // A hidden window is sized when open places it.
    if (!isVisible())
        return;
    const QRect available = screen()->availableGeometry();
    const QSize decoration = frameGeometry().size() - size();
    // From the window's top-left corner to the screen's bottom-right: the window grows right and
    // down, never moving.
    const QSize room(available.right() - frameGeometry().left() + 1,
                     available.bottom() - frameGeometry().top() + 1);
    // expandedTo never shrinks a window the user enlarged; the bound keeps it on screen.
    resize(size().expandedTo(sizeForMap().boundedTo(room - decoration)));
}

void MapWindow::showStatus()
{
    // No line without a reader or a map.
    if (!m_reader || !m_map) {
        m_status->clear();
        return;
    }
    if (!m_map->size) {
        m_status->setText(QStringLiteral("No such map"));
        return;
    }
    QStringList parts{m_map->name};
    if (const auto location = m_reader->locationName(m_map->group, m_map->number);
        location.ok() && !location.value().empty())
        parts << QString::fromStdString(location.value());
    // lastX and lastY count from 0: 19 and 17 give 20 × 18 steps.
    parts << QStringLiteral("%1 × %2 steps").arg(m_map->size->lastX() + 1).arg(m_map->size->lastY() + 1);
    if (!m_drawFailure.isEmpty())
        parts << QStringLiteral("cannot be drawn: %1").arg(m_drawFailure);
    if (!m_peopleFailure.isEmpty())
        parts << QStringLiteral("its people cannot be drawn: %1").arg(m_peopleFailure);
    for (const maps::Connection &connection : m_brokenConnections) {
        // Indexed by the connection's direction, in the order north, south, west, east.
        static const char *const sides[] = {"north", "south", "west", "east"};
        parts << QStringLiteral(
                     "its connection %1 to map %2/%3 cannot be read, so that side shows the border")
                     .arg(QLatin1String(sides[connection.direction]))
                     .arg(connection.group)
                     .arg(connection.number);
    }
    if (const auto step = startStep()) {
        // A start off the map says so; on it, the ground may add a warning, empty for land.
        if (!m_map->size->contains(step->x(), step->y()))
            parts << QStringLiteral("X %1, Y %2 is outside the map").arg(step->x()).arg(step->y());
        else if (const auto ground = m_reader->ground(m_map->group, m_map->number, step->x(), step->y());
                 ground.ok())
            parts << groundWarning(*step, ground.value());
    }
    // Without such a font the names show as empty boxes; the package and tools/run.sh bring one, a build
    // from source elsewhere may lack it.
    if (m_reader->japaneseNames() && QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        parts << QStringLiteral("no Japanese font is installed to show the names; install one, such as "
                                "fonts-vlgothic");
    if (!m_warpUnderMouse.isEmpty())
        parts.prepend(m_warpUnderMouse);
    // Drops empty parts, such as land's warning, so no separator stands alone.
    parts.removeAll(QString());
    QString text = parts.join(QStringLiteral(" — "));
    // The start sentences follow only for a start on the map.
    if (const auto step = startOnMap()) {
        const QStringList sentences = fields::startSentences(
            m_reader->start(m_map->group, m_map->number, {step->x(), step->y()}, timeOfDay()));
        text += QStringLiteral(". ") + sentences.join(QLatin1Char(' '));
    }
    m_status->setText(text);
}

// Over a warp's step, while the events are marked, the status line names where it leads.
void MapWindow::showWarpUnder(const QPoint &mouse)
{
    QString warpName;
    if (m_marks->isChecked() && m_events) {
        // QPoint's division rounds; this only picks the step under the mouse.
        const QPoint at = mouse / zoom() - QPoint(m_margin, m_margin);
        // A pixel left of or above the map gives -1: plain division would make -5 / 16 zero and
        // name step 0.
        const maps::Step step{at.x() >= 0 ? at.x() / kStepPixels : -1,
                              at.y() >= 0 ? at.y() / kStepPixels : -1};
        // Finds the warp whose step is the one under the mouse.
        const auto warp = std::ranges::find(m_events->warps, step, &maps::Warp::step);
        if (warp != m_events->warps.end()) {
            const auto entrance = m_reader->entrance(m_map->group, m_map->number, step);
            warpName = QStringLiteral("%1: %2 to %3")
                           .arg(fields::stepName(step),
                                fields::entranceName(entrance.ok() ? entrance.value() : maps::Entrance::None),
                                fields::catalogueName(warp->group, warp->number));
        }
    }
    // The status is rebuilt only when the name changes, not on every move.
    if (warpName != m_warpUnderMouse) {
        m_warpUnderMouse = warpName;
        showStatus();
    }
}

bool MapWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::MouseMove)
        showWarpUnder(static_cast<const QMouseEvent *>(event)->position().toPoint());
    // Leaving passes a point above and left of the picture, so no warp is named.
    if (watched == m_picture && event->type() == QEvent::Leave)
        showWarpUnder(QPoint(-1, -1));
    // Clicks choose a step only on a map with a size.
    if (watched == m_picture && event->type() == QEvent::MouseButtonPress && m_map && m_map->size) {
        const auto *click = static_cast<const QMouseEvent *>(event);
        if (click->button() == Qt::LeftButton) {
            // Whole pixels of the map's own area; QPoint's division would round.
            const QPoint at = click->position().toPoint();
            const int x = at.x() / zoom() - m_margin;
            const int y = at.y() / zoom() - m_margin;
            // A click in the margin or beyond the map chooses nothing.
            if (x >= 0 && y >= 0 && m_map->size->contains(x / kStepPixels, y / kStepPixels))
                emit stepChosen(x / kStepPixels, y / kStepPixels);
            // Every left click is consumed, whether or not it chose a step.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The map's own area, without margin or frame, one pixel a pixel; with its people, the player included.
void MapWindow::savePicture()
{
    const QString path =
        m_desktop.saveFileName(this, QStringLiteral("Save Picture"), QStringLiteral("PNG images (*.png)"));
    // An empty path ends the save.
    if (path.isEmpty())
        return;
    // Cut from the unscaled drawing, so it has no zoom, margin shade, reach shade or marks.
    QImage own =
        m_drawn.copy(m_margin, m_margin, m_drawn.width() - 2 * m_margin, m_drawn.height() - 2 * m_margin);
    if (const auto step = startOnMap(); step && !m_player.isNull()) {
        QPainter painter(&own);
        // The player is lifted by kSpriteLift, as on screen.
        painter.drawImage(*step * kStepPixels - QPoint(0, maps::layout::kSpriteLift), m_player);
    }
    // A failed write is reported; the dialog stays open-ended for another try.
    if (!own.save(path, "PNG"))
        m_desktop.showMessage(this, Desktop::Icon::Critical,
                              QStringLiteral("Could not save the picture to %1.").arg(path));
}

// The 160 × 144 screen the game shows first, one pixel a pixel, without marks.
void MapWindow::saveFirstScreen()
{
    // Only a start on the map has a first screen.
    const auto step = startOnMap();
    if (!step)
        return;
    // Drawn before asking for a path, so a failing draw asks for no file.
    const auto screen =
        m_reader->drawFirstScreen(m_map->group, m_map->number, {step->x(), step->y()}, timeOfDay());
    if (!screen.ok()) {
        m_desktop.showMessage(this, Desktop::Icon::Critical,
                              QStringLiteral("Could not draw the first screen: %1.")
                                  .arg(QString::fromStdString(screen.error().reason)));
        return;
    }
    const QString path = m_desktop.saveFileName(this, QStringLiteral("Save First Screen"),
                                                QStringLiteral("PNG images (*.png)"));
    if (path.isEmpty())
        return;
    if (!imageOf(screen.value()).save(path, "PNG"))
        m_desktop.showMessage(this, Desktop::Icon::Critical,
                              QStringLiteral("Could not save the picture to %1.").arg(path));
}
