#include "MapView.h"

#include "MapShades.h"

#include "FirstFrame.h"
#include "Sprites.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kStepPixels = maps::kStepSize;

// Stand out against every colour the games' maps use.
const QColor kFrameColour(255, 0, 255);
const QColor kScreenColour(255, 255, 255);
// A frame over the picture: the start step, or the first screen; clicks go through it to the step beneath.
class Outline final : public QWidget {
public:
    Outline(QWidget *picture, const QColor &colour) : QWidget(picture), m_colour(colour)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(m_colour, 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }

private:
    QColor m_colour;
};

// Shades over the map's steps, repainted without drawing the map again; clicks go through to the step.
class StepShade final : public QWidget {
public:
    using Paint = std::function<void(QPainter &, int stepPixels)>;

    explicit StepShade(QWidget *picture) : QWidget(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // None hides it.
    void show(Paint paint, int stepPixels)
    {
        m_paint = std::move(paint);
        m_stepPixels = stepPixels;
        setVisible(static_cast<bool>(m_paint));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_paint)
            return;
        QPainter painter(this);
        m_paint(painter, m_stepPixels);
    }

private:
    Paint m_paint;
    int m_stepPixels = kStepPixels;
};

// The step an arrow key moves by.
std::optional<maps::Step> arrowMove(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return maps::Step{-1, 0};
    case Qt::Key_Right:
        return maps::Step{1, 0};
    case Qt::Key_Up:
        return maps::Step{0, -1};
    case Qt::Key_Down:
        return maps::Step{0, 1};
    default:
        return std::nullopt;
    }
}

} // namespace

MapView::MapView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("mapView"));
    // The window, not the map, decides how large the view is.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAlignment(Qt::AlignCenter);
    setBackgroundRole(QPalette::Dark);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    m_picture = new QLabel;
    m_picture->setObjectName(QStringLiteral("mapPicture"));
    m_picture->installEventFilter(this);
    m_picture->setCursor(Qt::CrossCursor);
    m_picture->setMouseTracking(true);
    // It takes the keyboard: a keyboard user walks the start over the map with the arrows.
    m_picture->setFocusPolicy(Qt::StrongFocus);
    m_reach = new StepShade(m_picture);
    m_startsShade = new StepShade(m_picture);
    m_screenFrame = new Outline(m_picture, kScreenColour);
    // The player stands over everyone, so he can move over the picture without drawing it again.
    m_playerView = new QLabel(m_picture);
    m_playerView->setObjectName(QStringLiteral("player"));
    m_playerView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playerView->hide();
    m_stepFrame = new Outline(m_picture, kFrameColour);
    setWidget(m_picture);
    // The picture's size reaches the scroll bars only once the view is laid out.
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::rangeChanged, this, &MapView::centreOnStart);
}

QSize MapView::pictureSize() const
{
    return m_picture->size();
}

void MapView::setMap(const QImage &drawn, int margin, const std::optional<maps::MapEvents> &events,
                     const QImage &player)
{
    m_drawn = drawn;
    m_margin = margin;
    m_events = events;
    m_player = player;
    showPicture();
    showOverlays();
}

void MapView::setZoom(int zoom)
{
    m_zoom = zoom;
    showPicture();
    showOverlays();
}

void MapView::setMarksShown(bool shown)
{
    m_marks = shown;
    showPicture();
}

void MapView::setFirstScreenShown(bool shown)
{
    m_firstScreen = shown;
    showOverlays();
}

void MapView::setStart(std::optional<maps::Step> start, bool onMap)
{
    m_start = start;
    m_onMap = onMap;
    showOverlays();
}

void MapView::setReach(const std::optional<maps::Walk> &walk)
{
    m_walk = walk;
    showShades();
}

void MapView::setStarts(const std::optional<maps::Starts> &starts)
{
    m_starts = starts;
    showShades();
}

void MapView::showShades()
{
    const int stepPixels = kStepPixels * m_zoom;
    m_reach->setGeometry(mapArea());
    static_cast<StepShade *>(m_reach)->show(hasMap() && m_walk
                                                ? StepShade::Paint([this](QPainter &painter, int pixels) {
                                                      paintUnreached(painter, *m_walk, pixels);
                                                  })
                                                : nullptr,
                                            stepPixels);
    m_startsShade->setGeometry(mapArea());
    static_cast<StepShade *>(m_startsShade)
        ->show(hasMap() && m_starts ? StepShade::Paint(
                   [this](QPainter &painter, int pixels) { paintStarts(painter, *m_starts, pixels); })
                                    : nullptr,
               stepPixels);
}

void MapView::setStepTip(const QString &tip)
{
    m_picture->setToolTip(tip);
}

void MapView::describe(const QString &name, const QString &description)
{
    m_picture->setAccessibleName(name);
    m_picture->setAccessibleDescription(description);
}

// The drawn map at the zoom, its margin dimmed and, on demand, its events marked.
void MapView::showPicture()
{
    if (m_drawn.isNull()) {
        m_picture->clear();
        m_picture->resize(0, 0);
        return;
    }
    QImage shown = m_drawn.scaled(m_drawn.size() * m_zoom);
    QPainter painter(&shown);
    painter.save();
    painter.setClipRegion(QRegion(shown.rect()) - mapArea());
    painter.fillRect(shown.rect(), kDim);
    painter.restore();
    if (m_marks && m_events)
        paintEventMarks(painter, *m_events, mapArea().topLeft(), kStepPixels * m_zoom);
    painter.end();
    m_playerView->setPixmap(QPixmap::fromImage(m_player.scaled(m_player.size() * m_zoom)));
    m_picture->setPixmap(QPixmap::fromImage(shown));
    m_picture->resize(shown.size());
    showShades();
}

// The frame, the player and the first screen move over the picture: a new start repaints a few steps.
void MapView::showOverlays()
{
    const QRect frameBefore = m_frame;
    m_frame = QRect();
    if (m_start && hasMap())
        m_frame = QRect(mapArea().topLeft() + QPoint(m_start->x, m_start->y) * kStepPixels * m_zoom,
                        QSize(kStepPixels, kStepPixels) * m_zoom);
    m_stepFrame->setGeometry(m_frame);
    m_stepFrame->setVisible(!m_frame.isEmpty());
    m_playerView->setGeometry(m_frame.translated(0, -maps::kSpriteLift * m_zoom));
    m_playerView->setVisible(!m_player.isNull() && m_onMap && hasMap());
    // The game's screen: 4 steps left of the player and up, 5 right and 4 down.
    m_screenFrame->setGeometry(QRect(m_frame.topLeft() - QPoint(4, 4) * kStepPixels * m_zoom,
                                     QSize(maps::kScreenWidth, maps::kScreenHeight) * m_zoom));
    m_screenFrame->setVisible(m_firstScreen && !m_frame.isEmpty());
    // A start that moved within sight stays where the user sees it; one out of sight comes to the middle.
    const QRect seen(-m_picture->pos(), viewport()->size());
    if (m_frame != frameBefore && !seen.contains(m_frame))
        centreOnStart();
}

void MapView::centreOnStart()
{
    if (m_frame.isEmpty())
        return;
    const QSize view = viewport()->size();
    ensureVisible(m_frame.center().x(), m_frame.center().y(), view.width() / 2, view.height() / 2);
}

// The map's own area on the shown picture, without its margin.
QRect MapView::mapArea() const
{
    return {m_margin * m_zoom, m_margin * m_zoom, (m_drawn.width() - 2 * m_margin) * m_zoom,
            (m_drawn.height() - 2 * m_margin) * m_zoom};
}

QImage MapView::ownArea() const
{
    QImage own =
        m_drawn.copy(m_margin, m_margin, m_drawn.width() - 2 * m_margin, m_drawn.height() - 2 * m_margin);
    if (own.isNull())
        return own;
    QPainter painter(&own);
    if (m_starts)
        paintStarts(painter, *m_starts, kStepPixels);
    if (m_start && m_onMap && !m_player.isNull())
        painter.drawImage(QPoint(m_start->x, m_start->y) * kStepPixels - QPoint(0, maps::kSpriteLift),
                          m_player);
    painter.end();
    return own;
}

// Whole pixels of the map's own area: hover and click name the same step.
maps::Step MapView::stepAt(QPoint pixel) const
{
    const auto step = [&](int at) {
        const int pixels = at / m_zoom - m_margin;
        return pixels >= 0 ? pixels / kStepPixels : -1 - (-pixels - 1) / kStepPixels;
    };
    return {step(pixel.x()), step(pixel.y())};
}

bool MapView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && hasMap()) {
        switch (event->type()) {
        case QEvent::MouseMove:
            emit stepHovered(stepAt(static_cast<const QMouseEvent *>(event)->position().toPoint()));
            break;
        case QEvent::Leave:
            emit stepHovered(std::nullopt);
            break;
        case QEvent::KeyPress:
            if (const auto move = arrowMove(static_cast<const QKeyEvent *>(event)->key()); move && m_start) {
                emit stepClicked({m_start->x + move->x, m_start->y + move->y});
                return true;
            }
            break;
        case QEvent::MouseButtonPress:
            if (const auto *click = static_cast<const QMouseEvent *>(event);
                click->button() == Qt::LeftButton) {
                emit stepClicked(stepAt(click->position().toPoint()));
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
