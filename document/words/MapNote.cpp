/*
 * Turns the texts of the location boxes into what the window says of a new game's start: which map
 * they name and how big it is, what the game does on their step, and the nearest step from which
 * the player can walk away. Each function reads the boxes afresh through fields::valuesOf, so none
 * keeps state. A caller judges the start with judgedStart, passes that result to nearestStart, and
 * hands both to mapNote. Where a reader of the image is given, it decides a map's size before the
 * catalogue does. projectNote serves a project whose maps no built image shows.
 */
#include "MapNote.h"

#include "MapCatalogue.h"
#include "MapReader.h"

namespace doc {

std::optional<maps::Step> startStep(const fields::FieldTexts &texts)
{
    // Both boxes must hold numbers: with X "3" and Y empty, the answer is none.
    const fields::BoxValues values = fields::valuesOf(texts);
    if (!values.x || !values.y)
        return std::nullopt;
    return maps::Step{*values.x, *values.y};
}

QString stepName(maps::Step step)
{
    return QStringLiteral("X %1, Y %2").arg(step.x).arg(step.y);
}

QString catalogueName(const maps::MapCatalogue &catalogue, int group, int number)
{
    const maps::MapInfo *map = catalogue.find(group, number);
    // A map the catalogue lacks is named by its numbers: group 3, number 7 gives "Map 3/7".
    return map ? QString::fromStdString(map->name) : QStringLiteral("Map %1/%2").arg(group).arg(number);
}

std::optional<NamedMap> namedMap(const fields::FieldTexts &texts, const maps::MapCatalogue &catalogue,
                                 const maps::MapReader *image)
{
    const fields::BoxValues values = fields::valuesOf(texts);
    if (!values.bank || !values.number)
        return std::nullopt;
    // The size stays empty, which means "no such map", until the image or the catalogue gives one.
    NamedMap map{*values.bank, *values.number, {}, {}};
    const maps::MapInfo *listed = catalogue.find(map.group, map.number);
    map.name = catalogueName(catalogue, map.group, map.number);
    // With an image, the image decides. A map it lacks keeps no size even where the catalogue
    // lists one. Where it has the map but cannot give its size, the code falls through to the
    // catalogue.
    if (image) {
        if (!image->contains(map.group, map.number))
            return map;
        if (const auto size = image->size(map.group, map.number); size.ok()) {
            map.size = size.value();
            return map;
        }
    }
    // This is reached without an image, or where the image's size could not be read.
    if (listed)
        map.size = listed->size;
    return map;
}

std::optional<maps::MapResult<maps::StartView>>
judgedStart(const fields::FieldTexts &texts, const maps::MapReader *image, maps::TimeOfDay time)
{
    const fields::BoxValues values = fields::valuesOf(texts);
    // The lines below read bank, number, X and Y without checking them, so they rely on this test.
    if (!image || !values.holdLocation())
        return std::nullopt;
    const int group = *values.bank, number = *values.number;
    const maps::Step step{*values.x, *values.y};
    // A step the map's size does not contain, such as X 20 on a narrower map, gets none; start()
    // is only asked about steps on the map.
    if (const auto size = image->size(group, number); !size.ok() || !size.value().contains(step.x, step.y))
        return std::nullopt;
    return image->start(group, number, step, time);
}

std::optional<NearestStart> nearestStart(const fields::FieldTexts &texts, const maps::MapReader *image,
                                         maps::TimeOfDay time,
                                         const std::optional<maps::MapResult<maps::StartView>> &start)
{
    // A nearest start is only sought for a start that was judged and cannot leave. The boxes are
    // then read unchecked, which relies on start having come from judgedStart on the same texts.
    if (!image || !start || !start->ok() || start->value().walk.leaves())
        return std::nullopt;
    const fields::BoxValues values = fields::valuesOf(texts);
    const auto starts = image->starts(*values.bank, *values.number, time);
    if (!starts.ok())
        return std::nullopt;
    // The step found may itself be empty when no step of the map lets him walk away;
    // nearestSentence words that case.
    return NearestStart{starts.value().nearestStart({*values.x, *values.y})};
}

std::optional<maps::Step> startOnPickedMap(const maps::MapReader *image,
                                           const std::vector<rom::StartLocation> &spawnPoints, int group,
                                           int number, maps::Step from, maps::TimeOfDay time)
{
    if (!image)
        return std::nullopt;
    const auto starts = image->starts(group, number, time);
    if (!starts.ok())
        return std::nullopt;
    // A hack's table may hold anything: a spawn point counts where a start there works.
    for (std::size_t entry = 1; entry < spawnPoints.size(); ++entry) {
        const rom::StartLocation &point = spawnPoints[entry];
        const maps::Step step{point.x, point.y};
        if (point.bank == group && point.number == number && step.x < starts.value().width
            && step.y < starts.value().height && starts.value().at(step).worksAsStart())
            return step;
    }
    // No spawn point qualified, so the start nearest the old step is used; it is none where no
    // step lets him walk away.
    return starts.value().nearestStart(from);
}

QString nearestSentence(const NearestStart &nearest)
{
    return nearest.step ? QStringLiteral("The nearest start from which he can walk away: %1.")
                              .arg(stepName(*nearest.step))
                        : QStringLiteral("No start on this map lets him walk away.");
}

QString mapNote(const fields::FieldTexts &texts, const maps::MapCatalogue &catalogue,
                const maps::MapReader *image, const std::optional<maps::MapResult<maps::StartView>> &start,
                const std::optional<NearestStart> &nearest)
{
    const auto map = namedMap(texts, catalogue, image);
    if (!map)
        return {};
    // A map that is named but has no size ends the note with just "No such map".
    if (!map->size)
        return kNoSuchMap;
    QString note = map->name;
    if (start && start->ok() && start->value().frame.sceneOnArrival)
        note += QStringLiteral("\n") + kSceneOnArrival;
    const fields::BoxValues values = fields::valuesOf(texts);
    // An empty box counts as inside. With lastX 19 and X 20, the note gets "Outside this map: X
    // 0–19, Y 0–" followed by lastY.
    if ((values.x && *values.x > map->size->lastX()) || (values.y && *values.y > map->size->lastY()))
        note += QStringLiteral("\nOutside this map: X 0–%1, Y 0–%2")
                    .arg(map->size->lastX())
                    .arg(map->size->lastY());
    if (start && start->ok() && !start->value().walk.leaves())
        note += QLatin1Char('\n') + kCannotLeaveOnFoot;
    // The nearest sentence follows the last line after a space rather than on a new line.
    if (nearest)
        note += QLatin1Char(' ') + nearestSentence(*nearest);
    return note;
}

QString projectNote(const fields::FieldTexts &texts, const sources::Project &project, const QString &noImage)
{
    const fields::BoxValues values = fields::valuesOf(texts);
    if (!values.bank || !values.number)
        return noImage;
    // The sources' constant for the map, or "No such map", then noImage on a line of its own.
    return sources::mapConstantOf(project, *values.bank, *values.number).value_or(kNoSuchMap)
           + QLatin1Char('\n') + noImage;
}

} // namespace doc
