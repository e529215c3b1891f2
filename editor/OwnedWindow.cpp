#include "OwnedWindow.h"

#include "Placement.h"

#include <QScreen>
#include <QWidget>

void placeBesideOwner(QWidget &window, const QRect &keepClear, QSize wanted, QSize least)
{
    const QWidget *owner = window.parentWidget()->window();
    const QSize decoration = owner->frameGeometry().size() - owner->geometry().size();
    const QRect frame =
        placement::besideOwner({owner->frameGeometry(), keepClear, owner->screen()->availableGeometry(),
                                wanted + decoration, least + decoration});
    window.resize(frame.size() - decoration);
    window.move(frame.topLeft());
}
