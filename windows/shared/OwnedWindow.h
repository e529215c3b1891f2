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
// one placement rule; sizes are the window's own, the largest wish first, and the window manager's frame is
// counted as it frames the owner. A window framed otherwise keeps the frame planned for it.
void placeBesideOwner(QWidget &window, const QRect &keepClear, const std::vector<QSize> &wishes, QSize least,
                      QSize smallest);

// Shows the window and brings it forward; the first time (placed still false) beside its owner.
void openBesideOwner(QWidget &window, bool &placed, const QRect &keepClear, const std::vector<QSize> &wishes);

// The window's sizes with its view at each whole zoom from the view's own down to 1×, one zoom showing unit.
std::vector<QSize> sizesAtEachZoom(const QWidget &window, const QWidget &view, QSize unit);

// A caption before a control, which a screen reader names it by.
QLabel *labelFor(QWidget *control, const QString &text);

// A status line of a fixed number of lines, scrolled beyond: however much it says, what lies above it keeps
// its size.
QWidget *fixedLines(QWidget *text, int lines);
