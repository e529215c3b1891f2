#pragma once

#include <QRect>
#include <QSize>

#include <vector>

// Where a window opens beside the main window (the Map window, the Town Map, the Play window): to its right
// where the screen has room, else to its left, else below it, else above it, clear of the main window and of
// the other windows given; at a smaller zoom where that finds room.
// Rectangles are window frames on the screen's available area.
namespace placement {

struct Beside {
    QRect owner;               // the main window's frame
    QRect keepClear;           // the part of it that must stay in sight come what may (its location boxes)
    QRect screen;              // the available area
    std::vector<QSize> wishes; // the frames the window would like, each at a zoom, the largest first
    QSize least;               // the least frame that still shows what it is for
    QSize smallest;            // the frame it cannot go below, for a screen where no least frame keeps clear
    std::vector<QRect> others = {}; // the frames of the owner's other open windows
};

// The first free room that holds the largest wish takes it, right before left before below before above, else
// the first that holds the next one, and so on; else of the free rooms that hold the least frame, the one
// that gives the most of the smallest wish, the wish cut to it; else the least frame, or failing that the
// smallest, where it covers the least of the owner and the others, never over keepClear.
QRect besideOwner(const Beside &beside);

} // namespace placement
