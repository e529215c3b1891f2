/*
 * An editable combo box listing the built-in maps. Each item keeps its group and number packed in
 * one integer, which choosing an item unpacks into mapChosen, and which select looks up to show a
 * map.
 */
#include "MapPicker.h"

#include "MapCatalogue.h"
#include "MapReader.h"

#include <QCompleter>

namespace {

int mapKey(int group, int number)
{
    // Group 3, number 12 packs to 3 × 256 + 12 = 780; the signal takes back 780 >> 8 = 3 and 780 &
    // 0xFF = 12.
    return group << 8 | number;
}

} // namespace

MapPicker::MapPicker(QWidget *parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("mapPicker"));
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setFilterMode(Qt::MatchContains);
    completer()->setCompletionMode(QCompleter::PopupCompletion);
    // Not as wide as the longest name.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    connect(this, &QComboBox::activated, this, [this](int index) {
        const int key = itemData(index).toInt();
        emit mapChosen(key >> 8, key & 0xFF);
    });
}

void MapPicker::fill(const maps::MapReader *reader, const maps::MapCatalogue &catalogue)
{
    clear();
    // Without a reader the picker stays empty.
    if (!reader)
        return;
    for (const maps::MapInfo &map : catalogue.all()) {
        QString text = QString::fromStdString(map.name);
        if (const auto location = reader->locationName(map.group, map.number);
            location.ok() && !location.value().empty())
            text += QStringLiteral(" (%1)").arg(QString::fromStdString(location.value()));
        addItem(text, mapKey(map.group, map.number));
    }
}

void MapPicker::select(int group, int number)
{
    // A map that is not listed gives findData -1, which leaves no item current.
    setCurrentIndex(findData(mapKey(group, number)));
}
