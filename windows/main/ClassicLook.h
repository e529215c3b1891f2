#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QSize>
#include <QWidget>

class QIcon;
class QLabel;
class QLineEdit;
class QStyle;

// The main window's classic look: the client area's size, its controls at the places the layout gives, in its
// fonts, the text colours that the boxes take, its frames and its icon.
namespace classic {

inline constexpr QSize kClientSize(413, 305);

inline void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

inline QColor systemColour(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(QPalette::Active, role);
}

inline QColor greyText()
{
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

template <typename Widget>
Widget *makeControl(QWidget *container, const char *name, const QString &text, const QRect &geometry)
{
    auto *widget = new Widget(text, container);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A value box captioned by caption, which takes no text but typed keys and the program's own.
QLineEdit *makeBox(QWidget *container, const char *name, QLabel *caption, const QRect &geometry);
void fitCaption(QWidget *caption);
QFont windowFont(qreal pointSize);
QFont captionFont();
// Frames drawn as a line with the caption set into its top edge.
QStyle *frameStyle(QObject *parent);
QIcon applicationIcon();

} // namespace classic
