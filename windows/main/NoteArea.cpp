/*
 * Builds a word-wrapped label inside a frameless scroll area placed in a group box, and gives that
 * label its own accessibility interface. makeNoteArea tags the label with a property that points
 * back to its group. On the first call it installs a factory that hands such tagged labels a
 * NoteAccessible. That interface reports the label's text as its name and offers the group as a
 * Label relation.
 */
#include "NoteArea.h"

#include <QAccessibleWidget>
#include <QGroupBox>
#include <QLabel>
#include <QScrollArea>

namespace {

constexpr char kNoteProperty[] = "verindelNoteOf";

// The scroll area comes between the label and its group, which would otherwise no longer caption it.
class NoteAccessible final : public QAccessibleWidget {
public:
    explicit NoteAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? static_cast<QLabel *>(widget())->text()
                                         : QAccessibleWidget::text(kind);
    }

    QList<QPair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        auto *group = widget()->property(kNoteProperty).value<QGroupBox *>();
        // The group is added only when the caller asks for Label relations and the property still
        // holds a group; the base relations come first either way.
        if ((match & QAccessible::Label) && group)
            found.append({QAccessible::queryAccessibleInterface(group), QAccessible::Label});
        return found;
    }
};

QAccessibleInterface *noteAccessible(const QString &, QObject *object)
{
    auto *label = qobject_cast<QLabel *>(object);
    // Returning null for every other object leaves Qt to pick its usual interface, so only labels
    // made here get NoteAccessible.
    return label && label->property(kNoteProperty).isValid() ? new NoteAccessible(label) : nullptr;
}

} // namespace

QLabel *makeNoteArea(QGroupBox *group, const char *name, const QRect &geometry)
{
    // The static initialiser runs the lambda once, on the first call, so the factory is installed
    // a single time however many note areas are made.
    static const bool installed = [] {
        QAccessible::installFactory(noteAccessible);
        return true;
    }();
    static_cast<void>(installed);

    auto *area = new QScrollArea(group);
    area->setObjectName(QString::fromLatin1(name) + QStringLiteral("Area"));
    area->setGeometry(geometry);
    area->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar and a resizable widget, the label always takes the viewport's width
    // and wraps. Text that does not fit only ever scrolls vertically.
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    // The viewport and the label draw no background of their own, so the group's background shows
    // through behind the note.
    area->viewport()->setAutoFillBackground(false);
    auto *label = new QLabel;
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setProperty(kNoteProperty, QVariant::fromValue(group));
    area->setWidget(label);
    label->setAutoFillBackground(false);
    return label;
}
