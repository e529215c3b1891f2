#pragma once

#include <QRect>

class QGroupBox;
class QLabel;

// A label in a group box's free area that wraps its text and scrolls what does not fit, heard by a screen
// reader with the group's title as its caption, as a label placed in the group directly would be.
QLabel *makeNoteArea(QGroupBox *group, const char *name, const QRect &geometry);
