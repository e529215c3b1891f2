#include "MapNote.h"

#include "MapCatalogue.h"
#include "MapReader.h"

namespace fields {

std::optional<NamedMap> namedMap(const FieldTexts &texts, const maps::MapCatalogue &catalogue,
                                 const maps::MapReader *image)
{
    const auto group = wholeNumber(Field::Bank, texts.bank);
    const auto number = wholeNumber(Field::Number, texts.number);
    if (!group || !number)
        return std::nullopt;
    NamedMap map{static_cast<int>(*group), static_cast<int>(*number), {}, {}};
    const maps::MapInfo *listed = catalogue.find(map.group, map.number);
    map.name = listed ? QString::fromStdString(listed->name)
                      : QStringLiteral("Map %1/%2").arg(map.group).arg(map.number);
    if (image) {
        if (!image->contains(map.group, map.number))
            return map;
        if (const auto size = image->size(map.group, map.number); size.ok()) {
            map.size = size.value();
            return map;
        }
    }
    if (listed)
        map.size = listed->size;
    return map;
}

QString mapNote(const FieldTexts &texts, const maps::MapCatalogue &catalogue, const maps::MapReader *image)
{
    const auto map = namedMap(texts, catalogue, image);
    if (!map)
        return {};
    if (!map->size)
        return QStringLiteral("No such map");
    QString note = map->name;
    const auto x = wholeNumber(Field::X, texts.x);
    const auto y = wholeNumber(Field::Y, texts.y);
    const maps::Step step{x ? static_cast<int>(*x) : 0, y ? static_cast<int>(*y) : 0};
    if (image) {
        if (const auto frame = image->firstFrame(map->group, map->number, step, maps::TimeOfDay::Day);
            frame.ok() && frame.value().sceneOnArrival)
            note += QStringLiteral("\n") + kSceneOnArrival;
    }
    if ((x && static_cast<int>(*x) > map->size->lastX()) || (y && static_cast<int>(*y) > map->size->lastY()))
        note += QStringLiteral("\nOutside this map: X 0–%1, Y 0–%2")
                    .arg(map->size->lastX())
                    .arg(map->size->lastY());
    // At the hour the intro offers; only a start on the map can be walked from.
    if (image && x && y && map->size->contains(step.x, step.y)) {
        const auto start = image->start(map->group, map->number, step, maps::TimeOfDay::Day);
        if (start.ok() && start.value().walk.warps.empty() && start.value().walk.edges.empty())
            note += QStringLiteral("\nThe player cannot leave from here on foot.");
    }
    return note;
}

} // namespace fields
