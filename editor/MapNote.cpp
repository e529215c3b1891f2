/*
 * Turns the texts of the map bank, number, X and Y boxes into the map they name, the reader's
 * start result for that step, and the note the window shows for them. Each function parses the
 * texts again through wholeNumber, and namedMap is shared by mapNote and by the map window;
 * mapNote takes a start such as startOf returns.
 */
#include "MapNote.h"

#include "MapCatalogue.h"
#include "MapReader.h"

namespace fields {

// The size comes from the image when one is given and it holds the map; an image without the map
// leaves the size empty, which mapNote reports as No such map. When the image cannot read the
// size, or there is no image, the catalogue's size is used if the map is listed.
std::optional<NamedMap> namedMap(const FieldTexts &texts, const maps::MapCatalogue &catalogue,
                                 const maps::MapReader *image)
{
    const auto group = wholeNumber(Field::Bank, texts.bank);
    const auto number = wholeNumber(Field::Number, texts.number);
    if (!group || !number)
        return std::nullopt;
    NamedMap map{static_cast<int>(*group), static_cast<int>(*number), {}, {}};
    const maps::MapInfo *listed = catalogue.find(map.group, map.number);
    // An unlisted map is named by its numbers: group 3, number 12 gives Map 3/12.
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

std::optional<maps::MapResult<maps::StartView>> startOf(const FieldTexts &texts, const maps::MapReader *image,
                                                        maps::TimeOfDay time)
{
    const auto group = wholeNumber(Field::Bank, texts.bank);
    const auto number = wholeNumber(Field::Number, texts.number);
    const auto x = wholeNumber(Field::X, texts.x);
    const auto y = wholeNumber(Field::Y, texts.y);
    if (!image || !group || !number || !x || !y)
        return std::nullopt;
    const int g = static_cast<int>(*group), n = static_cast<int>(*number);
    const maps::Step step{static_cast<int>(*x), static_cast<int>(*y)};
    // The step must lie inside the map, so the reader is asked only about steps on it.
    if (const auto size = image->size(g, n); !size.ok() || !size.value().contains(step.x, step.y))
        return std::nullopt;
    return image->start(g, n, step, time);
}

QString mapNote(const FieldTexts &texts, const maps::MapCatalogue &catalogue, const maps::MapReader *image,
                const std::optional<maps::MapResult<maps::StartView>> &start)
{
    const auto map = namedMap(texts, catalogue, image);
    if (!map)
        return {};
    if (!map->size)
        return QStringLiteral("No such map");
    QString note = map->name;
    if (start && start->ok() && start->value().frame.sceneOnArrival)
        note += QStringLiteral("\n") + kSceneOnArrival;
    const auto x = wholeNumber(Field::X, texts.x);
    const auto y = wholeNumber(Field::Y, texts.y);
    // Only the upper bounds are tested: with lastX 19, an X of 20 adds Outside this map: X 0–19.
    if ((x && static_cast<int>(*x) > map->size->lastX()) || (y && static_cast<int>(*y) > map->size->lastY()))
        note += QStringLiteral("\nOutside this map: X 0–%1, Y 0–%2")
                    .arg(map->size->lastX())
                    .arg(map->size->lastY());
    // A start with no warp and no edge to walk through gets the on-foot line.
    if (start && start->ok() && start->value().walk.warps.empty() && start->value().walk.edges.empty())
        note += QStringLiteral("\nThe player cannot leave from here on foot.");
    return note;
}

} // namespace fields
