#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Puts a window owned by the main window beside it by the one placement rule; sizes are the window's own,
// and the window manager's frame is counted as it frames the owner.
void placeBesideOwner(QWidget &window, const QRect &keepClear, QSize wanted, QSize least);
