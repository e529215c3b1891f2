/*
 * Words the Town Map side of the start. townMapStart goes from a NamedMap, through the reader's
 * place for that map, to the TownMap screen of its landmark, and writes the status line.
 * landmarkMaps scans every map the reader has for one landmark. spawnPoints judges each entry of
 * the spawn table at an hour with the Starts overlay's judgement.
 */
#include "TownMapPlaces.h"

#include "MapLayout.h"
#include "StartSentences.h"

namespace doc {

TownMapStart townMapStart(const std::optional<NamedMap> &map, const maps::MapReader &reader,
                          const maps::TownMap &town)
{
    // With no map in the boxes, both the screen and the status are empty.
    if (!map)
        return {};
    if (!map->size)
        return {std::nullopt, kNoSuchMap};
    const auto place = reader.place(map->group, map->number);
    if (!place.ok())
        return {std::nullopt, QStringLiteral("%1 cannot be read: %2.")
                                  .arg(map->name, QString::fromStdString(place.error().reason))};
    const auto screen = town.screenOf(place.value().landmark);
    // A map on the special landmark has no screen of its own, because the game shows the place of
    // the map the player came from. A new game came from no map, so the screen comes from
    // newGameSpecialScreen, if the tables give one.
    if (!screen && place.value().landmark == maps::layout::kSpecialLandmark) {
        const QString noPlace =
            QStringLiteral("%1 has no place on the Town Map: the game shows the place of the "
                           "map the player came from")
                .arg(map->name);
        const auto special = town.newGameSpecialScreen();
        if (!special)
            return {std::nullopt, noPlace + QLatin1Char('.')};
        // A new game comes from none, and the game reads the place of no map from its tables.
        const maps::TownLandmark *shown = special->cursor > 0 && special->cursor < town.landmarkCount()
                                              ? &town.landmark(special->cursor)
                                              : nullptr;
        return {special, noPlace
                             + QStringLiteral(", and a new game came from none: it shows %1, as its tables "
                                              "give for no map.")
                                   .arg(shown && !shown->name.empty()
                                            ? QString::fromStdString(shown->name)
                                            : QStringLiteral("a place that is not on the map"))};
    }
    if (!screen)
        return {std::nullopt, QStringLiteral("%1 has no place on the Town Map.").arg(map->name)};
    const QString landmark = QString::fromStdString(town.landmark(place.value().landmark).name);
    // On a ship the screen shows the landmark off the coast, and the cursor names another
    // landmark, the one at screen->cursor.
    if (screen->onShip)
        return {screen,
                QStringLiteral("Landmark: %1, which the game shows off the coast, with the cursor on "
                               "%2. Map: %3.")
                    .arg(landmark, QString::fromStdString(town.landmark(screen->cursor).name), map->name)};
    return {screen, QStringLiteral("Landmark: %1. Map: %2.").arg(landmark, map->name)};
}

std::vector<LandmarkMap> landmarkMaps(const maps::MapReader &reader, const maps::MapCatalogue &catalogue,
                                      int landmark)
{
    std::vector<LandmarkMap> outdoors, indoors;
    // Groups and maps are counted from 1 up to and including their counts. Maps whose place cannot
    // be read are skipped.
    for (int group = 1; group <= reader.groupCount(); ++group) {
        for (int number = 1; number <= reader.mapCount(group); ++number) {
            const auto place = reader.place(group, number);
            if (!place.ok() || place.value().landmark != landmark)
                continue;
            (place.value().outdoors ? outdoors : indoors)
                .push_back({group, number, catalogueName(catalogue, group, number)});
        }
    }
    // Indoor maps follow the outdoor ones, and each kind keeps the order of the scan.
    outdoors.insert(outdoors.end(), indoors.begin(), indoors.end());
    return outdoors;
}

std::vector<SpawnPoint> spawnPoints(const std::vector<rom::StartLocation> &points,
                                    const maps::MapReader &reader, const maps::MapCatalogue &catalogue,
                                    maps::TimeOfDay time)
{
    std::vector<SpawnPoint> listed;
    for (const rom::StartLocation &point : points) {
        // The landmark stays empty until the place is read. Unlike startOnPickedMap, every entry
        // is listed here, entry 0 included.
        SpawnPoint spawn{point, catalogueName(catalogue, point.bank, point.number), std::nullopt, {}};
        const maps::Step step{point.x, point.y};
        if (const auto place = reader.place(point.bank, point.number); place.ok())
            spawn.landmark = place.value().landmark;
        // Checked in order: an unreadable size gives "No such map", a step off the map says so,
        // readable starts give the step's judgement, and otherwise the reader's reason is shown.
        const auto size = reader.size(point.bank, point.number);
        if (!size.ok())
            spawn.judgement = kNoSuchMap;
        else if (!size.value().contains(step.x, step.y))
            spawn.judgement = QStringLiteral("the step lies outside the map");
        else if (const auto starts = reader.starts(point.bank, point.number, time); starts.ok())
            spawn.judgement = startJudgement(starts.value().at(step));
        else
            spawn.judgement = QString::fromStdString(starts.error().reason);
        listed.push_back(std::move(spawn));
    }
    return listed;
}

} // namespace doc
