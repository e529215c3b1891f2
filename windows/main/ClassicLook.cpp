#include "ClassicLook.h"

#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <qdrawutil.h>

namespace {

// A box that refuses input methods: their text would bypass the key filter and the typed-length limit. Its
// Undo and Redo keys are the program's, whose history holds every change of the boxes, its own included.
class FieldBox final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return query == Qt::ImEnabled ? QVariant(false) : QLineEdit::inputMethodQuery(query);
    }

protected:
    bool event(QEvent *event) override
    {
        // Left unaccepted, the keys go to the Edit menu's shortcuts.
        if (event->type() == QEvent::ShortcutOverride && undoesOrRedoes(static_cast<QKeyEvent &>(*event)))
            return false;
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (undoesOrRedoes(*event))
            return event->ignore();
        QLineEdit::keyPressEvent(event);
    }

private:
    static bool undoesOrRedoes(const QKeyEvent &key)
    {
        return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo);
    }
};

// Draws a frame as a line with its caption set into the top edge, as the layout's positions expect; the
// platform style puts the caption above the line, where the controls below it would sit on the line.
class FrameStyle final : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        if (control != CC_GroupBox)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const int lineTop = option->fontMetrics.height() / 2;
        switch (part) {
        case SC_GroupBoxFrame:
            return option->rect.adjusted(0, lineTop, 0, 0);
        case SC_GroupBoxContents:
            return option->rect.adjusted(kLine, lineTop + kLine, -kLine, -kLine);
        case SC_GroupBoxLabel:
            return captionRect(option->fontMetrics, static_cast<const QStyleOptionGroupBox *>(option)->text);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        if (const auto *frame = qobject_cast<const QGroupBox *>(widget); frame && !frame->title().isEmpty())
            painter->setClipRegion(QRegion(option->rect) - captionRect(option->fontMetrics, frame->title()));
        qDrawShadeRect(painter, option->rect, option->palette, true, kLine);
        painter->restore();
    }

private:
    static constexpr int kLine = 1;

    static QRect captionRect(const QFontMetrics &metrics, const QString &caption)
    {
        return {6, 0, metrics.horizontalAdvance(caption) + 4, metrics.height()};
    }
};

} // namespace

namespace classic {

// The drawn icon in its three images (the .ico's, as PNG files: no image plugin to load), and the desktop's
// sharper pictures of it. Larger ones the desktop takes from the installed theme.
QIcon applicationIcon()
{
    QIcon icon;
    for (const char *image : {"verindel-32-2", "verindel-32-16", "verindel-16-16"})
        icon.addFile(QStringLiteral(":/%1.png").arg(QLatin1String(image)));
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/org.verindel.Verindel.png").arg(size));
    return icon;
}

QLineEdit *makeBox(QWidget *container, const char *name, QLabel *caption, const QRect &geometry)
{
    auto *box = makeControl<FieldBox>(container, name, QString(), geometry);
    // Drops would bypass the key filter and the limit as well.
    box->setAcceptDrops(false);
    caption->setBuddy(box);
    box->setAccessibleName(caption->text().trimmed());
    return box;
}

// Captions keep their place but grow where this system's fonts need more room than the layout gives.
void fitCaption(QWidget *caption)
{
    caption->resize(caption->size().expandedTo(caption->sizeHint()));
}

// The layout is measured for this face; Liberation Sans has nearly its widths where it is missing.
QFont windowFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QFont captionFont()
{
    QFont font = windowFont(8.25);
    font.setBold(true);
    return font;
}

QStyle *frameStyle(QObject *parent)
{
    auto *style = new FrameStyle;
    style->setParent(parent);
    return style;
}

} // namespace classic
