#pragma once

#include <QRect>
#include <QSize>
#include <Qt>

#include <vector>

class QLabel;
class QString;
class QWidget;

// A window the main window owns: a tool window with a title and a close button.
inline constexpr Qt::WindowFlags kOwnedWindowFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

// Puts a window owned by the main window beside it, clear of the owner's other windows that are open, by the
// one placement rule; sizes are the window's own, and the window manager's frame is counted as it frames the
// owner.
void placeBesideOwner(QWidget &window, const QRect &keepClear, QSize wanted, QSize least);

// Shows the window and brings it forward; the first time (placed still false) beside its owner, at its own
// size.
void openBesideOwner(QWidget &window, bool &placed, const QRect &keepClear);

// A caption before a control, which a screen reader names it by.
QLabel *captionOf(QWidget *control, const QString &text);

// A status line of a fixed number of lines, scrolled beyond: however much it says, what lies above it keeps
// its size.
QWidget *fixedLines(QWidget *text, int lines);
