/*
 * Shows the Town Map image at a whole-number scale and turns mouse and key input into landmark
 * signals. The zoom set through setZoom only feeds sizeHint; the zoom drawn comes from shownZoom,
 * which divides the widget's size by the game screen's, so painting, hit-testing and zoomShown
 * always agree. Landmark points and spawn marks are in screen pixels: they are scaled up when
 * painted, and mouse positions are scaled down before being matched. The hovered id is kept so
 * that moving within the same landmark emits nothing.
 */
#include "TownMapView.h"

#include "FirstFrame.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

using maps::kScreenHeight;
using maps::kScreenWidth;
// How near a landmark's point the mouse picks it, in screen pixels: landmarks lie 2 pixels apart at least.
constexpr double kReach = 6;

} // namespace

TownMapView::TownMapView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("townMapView"));
    // Strong focus lets a click or Tab give it the keyboard, so the arrow keys and Enter reach
    // keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouseMoveEvent would come only while a button is held, and hovering would
    // name nothing.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // One whole screen at 1× always fits, which is the least shownZoom ever draws.
    setMinimumSize(kScreenWidth, kScreenHeight);
    setAccessibleName(QStringLiteral("Town Map"));
}

void TownMapView::setScreen(const QImage &screen)
{
    m_screen = screen;
    update();
}

void TownMapView::setZoom(int zoom)
{
    // Only the size asked of the layout changes here; the drawn zoom changes only if the layout
    // then gives the room for it.
    m_zoom = zoom;
    updateGeometry();
    update();
}

int TownMapView::shownZoom() const
{
    // The smaller of the two whole ratios, held to 1..kLargestZoom: a 500 × 300 widget gives 3 and
    // 2, so 2; a 1000 × 700 one gives 6 and 4, so 4.
    return std::clamp(std::min(width() / kScreenWidth, height() / kScreenHeight), 1, kLargestZoom);
}

void TownMapView::resizeEvent(QResizeEvent *)
{
    // Emitted on every resize, even where the zoom stays the same, so the window can bring its
    // zoom box into line.
    emit zoomShown(shownZoom());
}

void TownMapView::setLandmarks(std::vector<Landmark> landmarks)
{
    m_landmarks = std::move(landmarks);
    // Only the stored id is dropped; no tooltip change or landmarkHovered is sent here.
    if (m_hovered && std::ranges::find(m_landmarks, *m_hovered, &Landmark::id) == m_landmarks.end())
        m_hovered.reset();
}

void TownMapView::setSpawnMarks(std::vector<QPoint> points)
{
    m_spawnMarks = std::move(points);
    update();
}

QSize TownMapView::sizeHint() const
{
    // Follows the zoom asked for, not the one shown.
    return {kScreenWidth * m_zoom, kScreenHeight * m_zoom};
}

// Ctrl+Tab switches the region, as it switches tabs; Tab moves the focus on.
bool TownMapView::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Ctrl alone matches; Ctrl+Shift+Tab falls through to QWidget::event.
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
            emit regionSwitched();
            // Returning true ends the event here, so it goes no further up to the window.
            return true;
        }
    }
    return QWidget::event(event);
}

void TownMapView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // With no screen set, neither the map nor any spawn mark is painted.
    if (m_screen.isNull())
        return;
    const int zoom = shownZoom();
    // Anchored top-left; room beyond a whole zoom stays empty to the right and below.
    painter.drawImage(QRect(0, 0, kScreenWidth * zoom, kScreenHeight * zoom), m_screen);
    // A diamond on each spawn point's landmark, clear on any colour of the map.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor(200, 0, 160));
    // Half the diamond's diagonal, 2.5 screen pixels scaled: at zoom 2, 5 device pixels, a diamond
    // 10 wide.
    const double size = 2.5 * zoom;
    for (const QPoint &point : m_spawnMarks) {
        // The 0.5 centres on the middle of the screen pixel: point (10, 20) at zoom 3 becomes
        // (31.5, 61.5).
        const QPointF centre((point.x() + 0.5) * zoom, (point.y() + 0.5) * zoom);
        QPainterPath diamond;
        diamond.moveTo(centre.x(), centre.y() - size);
        diamond.lineTo(centre.x() + size, centre.y());
        diamond.lineTo(centre.x(), centre.y() + size);
        diamond.lineTo(centre.x() - size, centre.y());
        diamond.closeSubpath();
        painter.drawPath(diamond);
    }
}

std::optional<int> TownMapView::landmarkAt(QPointF position) const
{
    // Back to screen pixels: a mouse at (93, 48) at zoom 3 is (31, 16).
    const QPointF onScreen = position / shownZoom();
    std::optional<int> nearest;
    // Starting at kReach admits only landmarks within 6 screen pixels; each nearer one lowers the
    // bar.
    double best = kReach;
    for (const Landmark &landmark : m_landmarks) {
        const double distance =
            std::hypot(onScreen.x() - landmark.point.x(), onScreen.y() - landmark.point.y());
        // With <=, a landmark as near as the best so far replaces it, so the later one in the list
        // wins a tie.
        if (distance <= best) {
            best = distance;
            nearest = landmark.id;
        }
    }
    return nearest;
}

void TownMapView::mouseMoveEvent(QMouseEvent *event)
{
    const auto under = landmarkAt(event->position());
    // Nothing is sent while the mouse stays on the same landmark, or on none.
    if (under == m_hovered)
        return;
    m_hovered = under;
    // With nothing under the mouse, -1 is looked up, and without a match the name is empty.
    const auto named = std::ranges::find(m_landmarks, under.value_or(-1), &Landmark::id);
    const QString name = named != m_landmarks.end() ? named->name : QString();
    setToolTip(name);
    // The accessible name follows the hover so a screen reader names the landmark; empty falls
    // back to the view's own name.
    setAccessibleName(name.isEmpty() ? QStringLiteral("Town Map") : name);
    emit landmarkHovered(under);
}

void TownMapView::mousePressEvent(QMouseEvent *event)
{
    // Only the left button picks; a click out of reach of any landmark does nothing.
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto under = landmarkAt(event->position()))
        emit landmarkPicked(*under);
}

void TownMapView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers a double-click's first press as a press, so landmarkPicked has already been sent
    // before landmarkTaken.
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto under = landmarkAt(event->position()))
        emit landmarkTaken(*under);
}

void TownMapView::leaveEvent(QEvent *)
{
    // Leaving while over nothing sends nothing; otherwise one nullopt clears the hover.
    if (m_hovered) {
        m_hovered.reset();
        setToolTip({});
        setAccessibleName(QStringLiteral("Town Map"));
        emit landmarkHovered(std::nullopt);
    }
}

void TownMapView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // Up and Right step one way, Down and Left the other; the window turns the steps into the next
    // or previous landmark.
    case Qt::Key_Up:
    case Qt::Key_Right:
        emit cursorMoved(1);
        break;
    case Qt::Key_Down:
    case Qt::Key_Left:
        emit cursorMoved(-1);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit cursorPicked();
        break;
    default:
        // Other keys go to QWidget's handler, which hands them on to the parent.
        QWidget::keyPressEvent(event);
    }
}
