#pragma once

#include "MapEvents.h"
#include "Walk.h"

#include <QColor>
#include <QPoint>

class QLabel;
class QPainter;
class QWidget;

// What the Map window lays over the map's steps, each kind by a look of its own, and the legends that say
// what the looks mean.

// What dims the margin around the map (what the game shows past its edges) and the steps not reached.
inline const QColor kDim(0, 0, 0, 120);

// The steps of the map the player cannot reach.
void paintUnreached(QPainter &painter, const maps::Walk &walk, int stepPixels);
// Steps a start fails from shaded, a door's step and a step whose verdict a script may change marked.
void paintStarts(QPainter &painter, const maps::Starts &starts, int stepPixels);
// The warps, signs, coordinate events and hidden items, outlined, the map's top-left at origin.
void paintEventMarks(QPainter &painter, const maps::MapEvents &events, QPoint origin, int stepPixels);

// What the marks' colours mean, in a line of text.
QLabel *makeEventsLegend(QWidget *parent);
// What the starts' shades and marks mean.
QLabel *makeStartsLegend(QWidget *parent);
