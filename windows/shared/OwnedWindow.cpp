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
// once it has framed the window, a frame thicker than planned takes its excess from the window, and a frame
// that reaches past the screen's edge is brought back onto it.
class KeptToPlan final : public QObject {
public:
    KeptToPlan(QWidget &window, QSize decoration) : QObject(&window), m_decoration(decoration)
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
        const QSize decoration = window.frameGeometry().size() - window.size();
        if (const QSize excess = (decoration - m_decoration).expandedTo(QSize(0, 0)); !excess.isNull()) {
            m_decoration = decoration;
            window.resize(window.size() - excess);
        }
        const QRect screen = window.screen()->availableGeometry(), frame = window.frameGeometry();
        if (!screen.contains(frame))
            window.move(std::clamp(frame.left(), screen.left(),
                                   std::max(screen.left(), screen.right() - frame.width() + 1)),
                        std::clamp(frame.top(), screen.top(),
                                   std::max(screen.top(), screen.bottom() - frame.height() + 1)));
        return false;
    }

private:
    QSize m_decoration;
};

} // namespace

void placeBesideOwner(QWidget &window, const QRect &keepClear, const std::vector<QSize> &wishes, QSize least,
                      QSize smallest)
{
    const QWidget *owner = window.parentWidget()->window();
    const QSize decoration = owner->frameGeometry().size() - owner->geometry().size();
    std::vector<QRect> others;
    for (const QWidget *other : owner->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == &window || !other->isWindow() || !other->isVisible())
            continue;
        // One shown a moment ago may not be framed yet: it stands where it was put, framed as its owner is.
        const bool framed = other->frameGeometry().size() != other->size();
        others.push_back(framed ? other->frameGeometry() : QRect(other->pos(), other->size() + decoration));
    }
    std::vector<QSize> framedWishes;
    for (const QSize &wish : wishes)
        framedWishes.push_back(wish + decoration);
    const QRect frame =
        placement::besideOwner({owner->frameGeometry(), keepClear, owner->screen()->availableGeometry(),
                                framedWishes, least + decoration, smallest + decoration, others});
    window.resize(frame.size() - decoration);
    window.move(frame.topLeft());
    new KeptToPlan(window, decoration);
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

QLabel *labelFor(QWidget *control, const QString &text)
{
    auto *caption = new QLabel(text, control->parentWidget());
    caption->setBuddy(control);
    return caption;
}

std::vector<QSize> sizesAtEachZoom(const QWidget &window, const QWidget &view, QSize unit)
{
    std::vector<QSize> sizes;
    const QSize around = window.sizeHint() - view.sizeHint();
    for (int zoom = std::max(1, view.sizeHint().width() / unit.width()); zoom >= 1; --zoom)
        sizes.push_back((around + unit * zoom).expandedTo(window.minimumSizeHint()));
    return sizes;
}

void openBesideOwner(QWidget &window, bool &placed, const QRect &keepClear, const std::vector<QSize> &wishes)
{
    if (!placed) {
        placed = true;
        placeBesideOwner(window, keepClear, wishes, window.minimumSizeHint(), window.minimumSizeHint());
    }
    window.show();
    window.raise();
    window.activateWindow();
}
