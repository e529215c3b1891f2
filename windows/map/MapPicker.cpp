#include "MapPicker.h"

#include "MapCatalogue.h"
#include "MapReader.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QLineEdit>
#include <QSortFilterProxyModel>

namespace {

int mapKey(int group, int number)
{
    return group << 8 | number;
}

constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kOutdoorsRole = Qt::UserRole + 2;

} // namespace

// The maps in the order they match what was typed: those named so first, then those whose name begins so,
// then those whose entry holds it; among equal matches the maps in the open (towns, routes) first, then the
// shorter names, then the list's order: "goldenrod" is the city, not its underground.
class MapPicker::Matches final : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void find(const QString &typed)
    {
        m_typed = typed.trimmed();
        invalidate();
        sort(0);
    }

private:
    int rank(int sourceRow) const
    {
        const QModelIndex entry = sourceModel()->index(sourceRow, 0);
        const QString name = entry.data(kNameRole).toString();
        if (name.compare(m_typed, Qt::CaseInsensitive) == 0)
            return 0;
        if (name.startsWith(m_typed, Qt::CaseInsensitive))
            return 1;
        return entry.data().toString().contains(m_typed, Qt::CaseInsensitive) ? 2 : -1;
    }

    bool filterAcceptsRow(int sourceRow, const QModelIndex &) const override { return rank(sourceRow) >= 0; }
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const int leftRank = rank(left.row()), rightRank = rank(right.row());
        if (leftRank != rightRank)
            return leftRank < rightRank;
        const bool leftOutdoors = left.data(kOutdoorsRole).toBool(),
                   rightOutdoors = right.data(kOutdoorsRole).toBool();
        if (leftOutdoors != rightOutdoors)
            return leftOutdoors;
        const qsizetype leftLength = left.data(kNameRole).toString().size(),
                        rightLength = right.data(kNameRole).toString().size();
        return leftLength != rightLength ? leftLength < rightLength : left.row() < right.row();
    }

    QString m_typed;
};

MapPicker::MapPicker(QWidget *parent) : QComboBox(parent), m_matches(new Matches(this))
{
    setObjectName(QStringLiteral("mapPicker"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    m_matches->setSourceModel(model());
    completer()->setModel(m_matches);
    completer()->setFilterMode(Qt::MatchContains);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Not as wide as the longest name.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const int key = itemData(index).toInt();
        emit mapChosen(key >> 8, key & 0xFF);
    });
    // Before the completer filters the list by it.
    connect(lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString &typed) { m_matches->find(typed); });
    connect(lineEdit(), &QLineEdit::returnPressed, this, &MapPicker::takeBestMatch);
}

void MapPicker::fill(const maps::MapReader *reader, const maps::MapCatalogue &catalogue)
{
    clear();
    if (!reader)
        return;
    for (const maps::MapInfo &map : catalogue.all()) {
        const QString name = QString::fromStdString(map.name);
        QString text = name;
        if (const auto location = reader->locationName(map.group, map.number);
            location.ok() && !location.value().empty())
            text += QStringLiteral(" (%1)").arg(QString::fromStdString(location.value()));
        addItem(text, mapKey(map.group, map.number));
        setItemData(count() - 1, name, kNameRole);
        const auto place = reader->place(map.group, map.number);
        setItemData(count() - 1, place.ok() && place.value().outdoors, kOutdoorsRole);
    }
}

void MapPicker::select(int group, int number)
{
    setCurrentIndex(findData(mapKey(group, number)));
}

// Enter takes the best match of what was typed; one chosen in the list is the completer's to take, and the
// map shown needs taking no more.
void MapPicker::takeBestMatch()
{
    const QAbstractItemView *list = completer()->popup();
    if ((list->isVisible() && list->currentIndex().isValid()) || currentText() == itemText(currentIndex()))
        return;
    m_matches->find(currentText());
    if (m_matches->rowCount() == 0)
        return;
    const int best = m_matches->mapToSource(m_matches->index(0, 0)).row();
    setCurrentIndex(best);
    const int key = itemData(best).toInt();
    emit mapChosen(key >> 8, key & 0xFF);
}
