#pragma once

#include <QRect>
#include <QSize>

// Where a window opens beside the main window (the Map window, the Play window): to its right where the
// screen has room, else to its left, else below it, never over it. Rectangles are window frames on the
// screen's available area.
namespace placement {

struct Beside {
    QRect owner;     // the main window's frame
    QRect keepClear; // the part of it that must stay in sight come what may (its location boxes)
    QRect screen;    // the available area
    QSize wanted;    // the frame the window would like
    QSize least;     // the least frame that still shows what it is for
};

// The first side that holds the wanted frame takes it; else the roomiest side that holds the least one, the
// frame cut to it; else the least frame anyway, over the owner's part below keepClear.
QRect besideOwner(const Beside &beside);

} // namespace placement
