#include "MapNote.h"

#include "MapCatalogue.h"

namespace fields {

QString mapNote(const FieldTexts &texts, const maps::MapCatalogue &catalogue)
{
    const auto group = wholeNumber(Field::Bank, texts.bank);
    const auto number = wholeNumber(Field::Number, texts.number);
    if (!group || !number)
        return {};
    const maps::MapInfo *map = catalogue.find(static_cast<int>(*group), static_cast<int>(*number));
    if (!map)
        return QStringLiteral("No such map");

    QString note = QString::fromStdString(map->name);
    const auto x = wholeNumber(Field::X, texts.x);
    const auto y = wholeNumber(Field::Y, texts.y);
    if ((x && static_cast<int>(*x) > map->size.lastX()) || (y && static_cast<int>(*y) > map->size.lastY()))
        note += QStringLiteral("\nOutside this map: X 0–%1, Y 0–%2").arg(map->size.lastX()).arg(map->size.lastY());
    return note;
}

} // namespace fields
