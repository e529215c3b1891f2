#pragma once

#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// A window the main window owns: a tool window with a title and a close button.
inline constexpr Qt::WindowFlags kOwnedWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Puts a window owned by the main window beside it by the one placement rule; sizes are the window's own,
// and the window manager's frame is counted as it frames the owner.
void placeBesideOwner(QWidget &window, const QRect &keepClear, QSize wanted, QSize least);
