/*
 * Helpers for windows the main window owns: placing one beside its owner, and a scroll area that
 * holds a text widget to a fixed number of lines.
 */
#include "OwnedWindow.h"

#include "Placement.h"

#include <QScreen>
#include <QScrollArea>
#include <QWidget>

void placeBesideOwner(QWidget &window, const QRect &keepClear, QSize wanted, QSize least)
{
    const QWidget *owner = window.parentWidget()->window();
    // The owner's frame minus its client area is taken as this window's decoration too, so sizes
    // go to placement as frames and come back as client sizes.
    const QSize decoration = owner->frameGeometry().size() - owner->geometry().size();
    std::vector<QRect> others;
    for (const QWidget *other : owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (other != &window && other->isWindow() && other->isVisible())
            others.push_back(other->frameGeometry());
    const QRect frame =
        placement::besideOwner({owner->frameGeometry(), keepClear, owner->screen()->availableGeometry(),
                                wanted + decoration, least + decoration, others});
    window.resize(frame.size() - decoration);
    window.move(frame.topLeft());
}

QWidget *fixedLines(QWidget *text, int lines)
{
    // Created on the text's current parent before setWidget moves the text into it.
    auto *area = new QScrollArea(text->parentWidget());
    area->setWidget(text);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(lines * text->fontMetrics().lineSpacing() + 2 * text->contentsMargins().top());
    return area;
}
