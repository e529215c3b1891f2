/*
 * Paints the Map window's overlays: unreached steps dimmed, each start's verdict as a tint with
 * stripes or a cross and corner marks, and event outlines. The legends' swatches are painted into
 * small PNGs by the same paintStart and outline code and embedded in the labels' rich text, so a
 * legend shows what the map does. Each clip is set inside a save and restore, so the caller's
 * painter state is kept.
 */
#include "MapShades.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace {

// Outline colours of the four event kinds, used by both paintEventMarks and the events legend.
const QColor kWarpMark(0, 128, 255);
const QColor kSignMark(255, 220, 0);
const QColor kCoordEventMark(255, 64, 0);
const QColor kHiddenItemMark(0, 200, 80);
// The starts' verdicts differ by pattern as well as by colour, told apart without telling red from green:
// stripes where he cannot leave, a cross where he cannot stand; the marks are outlined.
const QColor kCannotLeave(213, 94, 0);
const QColor kCannotStand(0, 114, 178);
// Fills of the two corner marks a start may add over its tint.
const QColor kWalkedOffMark(86, 180, 233);
const QColor kScriptMark(240, 228, 66);
const QColor kMarkOutline(0, 0, 0);
// Out of 255, so the map still shows through a start's shade.
constexpr int kTintAlpha = 70;

QColor tint(QColor colour)
{
    colour.setAlpha(kTintAlpha);
    return colour;
}

// What a start on one step does, painted over it.
void paintStart(QPainter &painter, const maps::StepStart &start, const QRect &step)
{
    // The pen grows with the step: a 32-pixel step gives 32/12 = 2-pixel lines; steps under 24
    // pixels get 1.
    const int size = step.width(), line = std::max(1, size / 12);
    if (start.kind == maps::StartKind::CannotLeave) {
        painter.fillRect(step, tint(kCannotLeave));
        painter.setPen(QPen(kCannotLeave, line));
        // Stripes that run on into the neighbours' as one hatching; the step's clip cuts them.
        for (const int shift : {-size / 2, 0, size / 2})
            painter.drawLine(step.left() + shift, step.top() + size, step.left() + size + shift, step.top());
    } else if (start.kind == maps::StartKind::CannotStand) {
        painter.fillRect(step, tint(kCannotStand));
        painter.setPen(QPen(kCannotStand, line));
        // Inset by the line width so the cross's thick ends stay inside the step.
        const QRect inside = step.adjusted(line, line, -line, -line);
        painter.drawLine(inside.topLeft(), inside.bottomRight());
        painter.drawLine(inside.topRight(), inside.bottomLeft());
    }
    painter.setPen(QPen(kMarkOutline, 1));
    // The +1s make up for right() and bottom() being one short of the far edge: on a 32-pixel step
    // the triangle's corners sit 8 pixels in from the top, the sides and the bottom.
    const int quarter = size / 4;
    if (start.walkedOff) {
        painter.setBrush(kWalkedOffMark);
        painter.drawPolygon(QPolygon{step.topLeft() + QPoint(quarter, quarter),
                                     step.topRight() + QPoint(-quarter + 1, quarter),
                                     QPoint(step.center().x() + 1, step.bottom() - quarter + 1)});
    }
    if (start.scripted) {
        // A triangle filling the top-right corner, a third of the step on each side; both marks
        // take the black outline set above.
        painter.setBrush(kScriptMark);
        painter.drawPolygon(QPolygon{step.topRight() - QPoint(size / 3, 0), step.topRight(),
                                     step.topRight() + QPoint(0, size / 3)});
    }
}

// A legend's swatch: what the map shows, on a light ground, outlined dark and light to show on any palette.
QString swatch(const std::function<void(QPainter &, const QRect &)> &paint)
{
    // A 14-pixel image: a white rim, a grey ground, and the sample in the inner 10 by 10, clipped
    // so stripes stop at its edge.
    constexpr int kSize = 14;
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(image.rect().adjusted(1, 1, -1, -1), QColor(200, 200, 200));
    painter.save();
    painter.setClipRect(image.rect().adjusted(2, 2, -2, -2));
    paint(painter, image.rect().adjusted(2, 2, -2, -2));
    // Restored before the outline so the clip no longer cuts it.
    painter.restore();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(image.rect().adjusted(1, 1, -2, -2));
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    // Inlined as base64 in an img tag, so the label's rich text needs no file or resource.
    image.save(&buffer, "PNG");
    return QStringLiteral("<img src='data:image/png;base64,%1' style='vertical-align:middle'>")
        .arg(QString::fromLatin1(png.toBase64()));
}

QString startSwatch(maps::StartKind kind, bool walkedOff = false, bool scripted = false)
{
    // A StepStart with only these three fields set, so the swatch shows just what paintStart draws
    // for them.
    return swatch([=](QPainter &painter, const QRect &step) {
        maps::StepStart start;
        start.kind = kind;
        start.walkedOff = walkedOff;
        start.scripted = scripted;
        paintStart(painter, start, step);
    });
}

QString markSwatch(const QColor &colour)
{
    return swatch([&](QPainter &painter, const QRect &step) {
        painter.setPen(QPen(colour, 2));
        // The map marks' 2-pixel pen, inset by 1 rather than 3 to fit the small swatch.
        painter.drawRect(step.adjusted(1, 1, -1, -1));
    });
}

} // namespace

// The steps of the map the player cannot reach.
void paintUnreached(QPainter &painter, const maps::Walk &walk, int stepPixels)
{
    // Width and height count steps; each is scaled by stepPixels into a square of pixels.
    for (int y = 0; y < walk.height; ++y) {
        for (int x = 0; x < walk.width; ++x) {
            if (!walk.reaches({x, y}))
                painter.fillRect(QRect(QPoint(x, y) * stepPixels, QSize(stepPixels, stepPixels)), kDim);
        }
    }
}

// Steps a start fails from shaded, a door's step and a step whose verdict a script may change marked.
void paintStarts(QPainter &painter, const maps::Starts &starts, int stepPixels)
{
    painter.save();
    // The outer clip keeps stripes that run past the last row or column inside the map's area.
    painter.setClipRect(QRect(0, 0, starts.width * stepPixels, starts.height * stepPixels));
    for (int y = 0; y < starts.height; ++y) {
        for (int x = 0; x < starts.width; ++x) {
            painter.save();
            const QRect step(QPoint(x, y) * stepPixels, QSize(stepPixels, stepPixels));
            // IntersectClip keeps the outer clip as well; the restore drops this step's clip
            // before the next, or the clips would narrow to nothing.
            painter.setClipRect(step, Qt::IntersectClip);
            paintStart(painter, starts.at({x, y}), step);
            painter.restore();
        }
    }
    painter.restore();
}

void paintEventMarks(QPainter &painter, const maps::MapEvents &events, QPoint origin, int stepPixels)
{
    const auto mark = [&](const maps::Step &at, const QColor &colour) {
        painter.setPen(QPen(colour, 2));
        // Inset 3 pixels so neighbouring marks' outlines stay apart; origin skips the margin.
        painter.drawRect(QRect(origin + QPoint(at.x, at.y) * stepPixels, QSize(stepPixels, stepPixels))
                             .adjusted(3, 3, -3, -3));
    };
    for (const maps::Warp &warp : events.warps)
        mark(warp.step, kWarpMark);
    for (const maps::CoordEvent &event : events.coordEvents)
        mark(event.step, kCoordEventMark);
    // Every background event but a hidden item is marked as a sign.
    for (const maps::BgEvent &event : events.bgEvents)
        mark(event.step, event.kind == maps::kHiddenItem ? kHiddenItemMark : kSignMark);
}

QLabel *makeEventsLegend(QWidget *parent)
{
    auto *legend = new QLabel(QStringLiteral("%1 warp %2 sign %3 coordinate event %4 hidden item")
                                  .arg(markSwatch(kWarpMark), markSwatch(kSignMark),
                                       markSwatch(kCoordEventMark), markSwatch(kHiddenItemMark)),
                              parent);
    // A screen reader would read the squares' character, not their colours.
    legend->setAccessibleName(
        QStringLiteral("Marks: warp blue, sign yellow, coordinate event red, hidden item green"));
    return legend;
}

QLabel *makeStartsLegend(QWidget *parent)
{
    using maps::StartKind;
    // The last two swatches lay their marks on a WalksAway step, which paintStart leaves untinted,
    // so each mark is seen alone.
    auto *legend = new QLabel(
        QStringLiteral("Starts: %1 walks away %2 cannot leave %3 cannot stand %4 walked off at once "
                       "%5 a script may change it")
            .arg(startSwatch(StartKind::WalksAway), startSwatch(StartKind::CannotLeave),
                 startSwatch(StartKind::CannotStand), startSwatch(StartKind::WalksAway, true),
                 startSwatch(StartKind::WalksAway, false, true)),
        parent);
    // The shades and marks spelled out in words and colours, as the events legend's are.
    legend->setAccessibleName(
        QStringLiteral("Starts: clear, he walks away; orange stripes, he cannot leave; a "
                       "blue cross, he cannot stand there; a light blue arrow, the game "
                       "walks him off at once; a yellow corner, a script may change it"));
    return legend;
}
