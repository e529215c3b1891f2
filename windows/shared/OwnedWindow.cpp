#include "OwnedWindow.h"

#include "Placement.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The window manager may frame a tool window otherwise than its owner, whose frame the placement measures by:
// once it has framed the window, a frame that reaches past the screen's edge is brought back onto it.
class OntoScreen final : public QObject {
public:
    explicit OntoScreen(QWidget &window) : QObject(&window)
    {
        window.installEventFilter(this);
        // Long after any window manager has framed it; then the window is the user's to move.
        QTimer::singleShot(2000, this, &QObject::deleteLater);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Move && event->type() != QEvent::Resize)
            return false;
        auto &window = static_cast<QWidget &>(*watched);
        const QRect screen = window.screen()->availableGeometry(), frame = window.frameGeometry();
        if (!screen.contains(frame))
            window.move(std::clamp(frame.left(), screen.left(),
                                   std::max(screen.left(), screen.right() - frame.width() + 1)),
                        std::clamp(frame.top(), screen.top(),
                                   std::max(screen.top(), screen.bottom() - frame.height() + 1)));
        return false;
    }
};

} // namespace

void placeBesideOwner(QWidget &window, const QRect &keepClear, QSize wanted, QSize least)
{
    const QWidget *owner = window.parentWidget()->window();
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
    new OntoScreen(window);
}

QWidget *fixedLines(QWidget *text, int lines)
{
    auto *area = new QScrollArea(text->parentWidget());
    area->setWidget(text);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setFixedHeight(lines * text->fontMetrics().lineSpacing() + 2 * text->contentsMargins().top());
    return area;
}

QLabel *captionOf(QWidget *control, const QString &text)
{
    auto *caption = new QLabel(text, control->parentWidget());
    caption->setBuddy(control);
    return caption;
}

void openBesideOwner(QWidget &window, bool &placed, const QRect &keepClear)
{
    if (!placed) {
        placed = true;
        placeBesideOwner(window, keepClear, window.sizeHint(), window.minimumSizeHint());
    }
    window.show();
    window.raise();
    window.activateWindow();
}
