#pragma once

#include <QRect>
#include <QSize>

#include <vector>

// Where a window opens beside the main window (the Map window, the Play window): to its right where the
// screen has room, else to its left, else below it, else above it, clear of the main window and of the other
// windows given.
// Rectangles are window frames on the screen's available area.
namespace placement {

struct Beside {
    QRect owner;     // the main window's frame
    QRect keepClear; // the part of it that must stay in sight come what may (its location boxes)
    QRect screen;    // the available area
    QSize wanted;    // the frame the window would like
    QSize least;     // the least frame that still shows what it is for
    std::vector<QRect> others = {}; // the frames of the owner's other open windows
};

// The first free room that holds the wanted frame takes it, right before left before below before above; else
// of the free rooms that hold the least one, the one that gives the most of the wanted frame, the frame cut
// to it; else the least frame where it covers the least of the owner and the others, never over keepClear.
QRect besideOwner(const Beside &beside);

} // namespace placement
