#pragma once

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QSize>
#include <QWidget>

// What the main window's files share of its classic look: the client area's size, and the text colours that
// the boxes take.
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

} // namespace classic
