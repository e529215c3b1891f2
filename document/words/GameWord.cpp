/*
 * Judges where the game put the player after an arrival, and turns that verdict and its comparison
 * with a prediction into English sentences. judgeArrival builds a GameVerdict. It holds the map's
 * name, whether the step lies on the map, and, when it does, a walk over the blocks and event
 * people as the game holds them, the maps that walk reaches, and whether the blocks differ from
 * the map's own. arrivalSentence, checkSentence, sceneSentence and agrees read that verdict beside
 * a Prediction. The other functions give fixed sentences for sessions that give no verdict, with
 * frame counts in English digit grouping.
 */
#include "GameWord.h"

#include <QLocale>

#include <algorithm>

namespace doc {

namespace {

// The game numbers the way one faces 0 down, 4 up, 8 left, C right.
maps::Facing facingOf(std::uint8_t facing)
{
    // Keeps bits 2 and 3 and ignores the low two. For example, 8 >> 2 gives 2, and 0x0D gives 3,
    // the same as C.
    return static_cast<maps::Facing>(facing >> 2 & 3);
}

QString walkPhrase(const GameVerdict &verdict)
{
    if (!verdict.walk)
        return QStringLiteral("where he can walk cannot be read");
    if (!verdict.walk->ok())
        return QStringLiteral("where he can walk cannot be read: %1")
            .arg(QString::fromStdString(verdict.walk->error().reason));
    return verdict.reaches.isEmpty()
               ? QStringLiteral("he cannot leave on foot")
               : QStringLiteral("he can walk away to %1").arg(verdict.reaches.join(QStringLiteral(", ")));
}

// An unknown prediction never matches, so sameMap and samePlace are both false for it.
bool sameMap(const play::Arrival &arrival, const Prediction &prediction)
{
    return prediction.known && arrival.group == prediction.group && arrival.number == prediction.number;
}

bool samePlace(const play::Arrival &arrival, const Prediction &prediction)
{
    return sameMap(arrival, prediction) && arrival.x == prediction.x && arrival.y == prediction.y;
}

// The same maps reached, in whatever order.
bool sameReaches(const GameVerdict &verdict, const Prediction &prediction)
{
    // Sorted copies, so repeated names count: two lists with the same names in different numbers
    // are not the same.
    QStringList game = verdict.reaches, predicted = prediction.reaches;
    std::ranges::sort(game);
    std::ranges::sort(predicted);
    return game == predicted;
}

QString outside(const play::Arrival &arrival)
{
    return QStringLiteral("at %1, outside the map: he cannot move").arg(stepName({arrival.x, arrival.y}));
}

} // namespace

play::Player playerInGame(maps::Player player)
{
    return player == maps::Player::Girl ? play::Player::Girl : play::Player::Boy;
}

// Returns a verdict with only the map's name when there is no image, and with onMap false when the
// map's size cannot be read or the step lies outside it. Only in the on-map case are walk, reaches
// and blocksChanged filled.
GameVerdict judgeArrival(const play::Arrival &arrival, const maps::MapReader *image,
                         const maps::Release &release, maps::TimeOfDay time)
{
    const maps::MapCatalogue &catalogue = release.catalogue;
    GameVerdict verdict{
        arrival, catalogueName(catalogue, arrival.group, arrival.number), false, std::nullopt, {}, false};
    if (!image)
        return verdict;
    const auto size = image->size(arrival.group, arrival.number);
    verdict.onMap = size.ok() && size.value().contains(arrival.x, arrival.y);
    if (!verdict.onMap)
        return verdict;
    maps::HeldMap held{{arrival.x, arrival.y}, arrival.blocks, {}};
    for (const play::Person &person : arrival.people) {
        // People below the release's first event object are left out. Each remaining person is
        // numbered from that object as an index among the map's events.
        if (person.object < release.firstEventObject)
            continue;
        std::optional<maps::Facing> facing;
        // An unknown facing stays empty rather than being given a direction.
        if (person.facing != play::kFacingUnknown)
            facing = facingOf(person.facing);
        held.people.push_back({static_cast<std::size_t>(person.object - release.firstEventObject),
                               {person.x, person.y},
                               facing});
    }
    verdict.walk = image->walkAsHeld(arrival.group, arrival.number, time, held);
    if (verdict.walk->ok())
        verdict.reaches = reachedNames(verdict.walk->value(), catalogue);
    // The cells the map's own drawing would hold, to tell a change the scene made.
    if (const auto own = image->heldCells(arrival.group, arrival.number);
        own.ok() && own.value().size() == arrival.blocks.size())
        verdict.blocksChanged = own.value() != arrival.blocks;
    return verdict;
}

QString arrivalSentence(const GameVerdict &verdict, const Prediction &prediction)
{
    const play::Arrival &arrival = verdict.arrival;
    // On the predicted map, the prediction's own name is used, so both sentences name the map the
    // same way.
    const QString map = sameMap(arrival, prediction) ? prediction.name : verdict.mapName;
    if (!verdict.onMap)
        return QStringLiteral("The game put the player on %1, with %2 money, %3.")
            .arg(map)
            .arg(arrival.money)
            .arg(outside(arrival));
    QString said = QStringLiteral("The game put the player on %1, %2, with %3 money")
                       .arg(map, stepName({arrival.x, arrival.y}))
                       .arg(arrival.money);
    if (samePlace(arrival, prediction))
        said += QStringLiteral(", as predicted.");
    else if (!prediction.known)
        said += QLatin1Char('.');
    else
        said += QStringLiteral("; Verindel predicted %1%2.")
                    .arg(sameMap(arrival, prediction) ? QString() : prediction.name + QStringLiteral(", "),
                         stepName({prediction.x, prediction.y}));
    return said + QStringLiteral(" From there ") + walkPhrase(verdict) + QLatin1Char('.');
}

bool agrees(const GameVerdict &verdict, const Prediction &prediction)
{
    // All of these must hold together. The game's money is compared as an int, and a walk that
    // could not be read never agrees.
    return samePlace(verdict.arrival, prediction) && verdict.onMap && verdict.walk && verdict.walk->ok()
           && static_cast<int>(verdict.arrival.money) == prediction.money && sameReaches(verdict, prediction);
}

QString checkSentence(const GameVerdict &verdict, const Prediction &prediction)
{
    if (agrees(verdict, prediction))
        return QStringLiteral("The game agrees.");
    const play::Arrival &arrival = verdict.arrival;
    const QString place = stepName({arrival.x, arrival.y});
    QString game;
    if (!verdict.onMap)
        game = (samePlace(arrival, prediction) ? QStringLiteral("he stands at %1")
                                               : QStringLiteral("a scene left him at %1"))
                   .arg(place)
               + QStringLiteral(", outside the map");
    else if (samePlace(arrival, prediction))
        game = QStringLiteral("he stands at %1").arg(place);
    else if (sameMap(arrival, prediction))
        game = QStringLiteral("a scene walked him to %1").arg(place);
    else
        game = QStringLiteral("he stands on %1, %2").arg(verdict.mapName, place);
    if (verdict.blocksChanged)
        game += QStringLiteral(" and changed the map");
    game += QStringLiteral(", with %1 money: ").arg(arrival.money)
            + (verdict.onMap ? walkPhrase(verdict) : QStringLiteral("he cannot move"));
    QString said = QStringLiteral("The game: %1.").arg(game);
    if (!prediction.known)
        return said;
    said += QStringLiteral(" Predicted: he stands at %1 with %2 money and %3.")
                .arg(stepName({prediction.x, prediction.y}))
                .arg(prediction.money)
                .arg(prediction.reaches.isEmpty()
                         ? QStringLiteral("cannot leave on foot")
                         : QStringLiteral("reaches %1").arg(prediction.reaches.join(QStringLiteral(", "))));
    // The per-map difference is added only when both walks were read, both reach something, and
    // the two lists are not the same.
    if (!verdict.walk || !verdict.walk->ok() || verdict.reaches.isEmpty() || prediction.reaches.isEmpty()
        || sameReaches(verdict, prediction))
        return said;
    // Two lists are hard to compare by eye.
    const auto without = [](QStringList names, const QStringList &others) {
        names.removeIf([&](const QString &name) { return others.contains(name); });
        return names.join(QStringLiteral(", "));
    };
    QStringList differences;
    if (const QString onlyGame = without(verdict.reaches, prediction.reaches); !onlyGame.isEmpty())
        differences << QStringLiteral("only the game reaches %1").arg(onlyGame);
    if (const QString onlyPredicted = without(prediction.reaches, verdict.reaches); !onlyPredicted.isEmpty())
        differences << QStringLiteral("only the prediction reaches %1").arg(onlyPredicted);
    QString difference = differences.join(QStringLiteral("; "));
    // Capitalises the first letter of the joined differences, which start with "only".
    difference[0] = difference[0].toUpper();
    return said + QLatin1Char(' ') + difference + QLatin1Char('.');
}

QString sceneSentence(const GameVerdict &verdict, const Prediction &prediction)
{
    const play::Arrival &arrival = verdict.arrival;
    QString scene;
    // A move is reported only against a known prediction; otherwise the sentence can speak only of
    // a changed map.
    if (prediction.known && !samePlace(arrival, prediction))
        scene = sameMap(arrival, prediction)
                    ? QStringLiteral("A scene walked him to %1").arg(stepName({arrival.x, arrival.y}))
                    : QStringLiteral("A scene took him to %1, %2")
                          .arg(verdict.mapName, stepName({arrival.x, arrival.y}));
    if (verdict.blocksChanged)
        scene += scene.isEmpty() ? QStringLiteral("A scene changed the map")
                                 : QStringLiteral(" and changed the map");
    // Empty when the scene neither moved the player nor changed the map.
    return scene.isEmpty() ? scene : scene + QLatin1Char('.');
}

QString checkingSentence(int frames)
{
    // The English locale groups digits, for example 12345 gives "12,345".
    return QStringLiteral("Checking in the game… frame %1").arg(QLocale(QLocale::English).toString(frames));
}

QString notReachedSentence(bool stillShown)
{
    return QStringLiteral("The game did not reach the start within %1 frames%2")
        .arg(QLocale(QLocale::English).toString(play::kMostIntroFrames),
             stillShown ? QStringLiteral("; it is shown as it runs.") : QStringLiteral("."));
}

QString endingSentence(PlaySession::Ending ending, const QString &reason)
{
    switch (ending) {
    case PlaySession::Ending::CouldNotStart:
        return QStringLiteral("The game could not start: %1.").arg(reason);
    case PlaySession::Ending::NotUnderstood:
        return QStringLiteral(
            "Verindel-play sent a message Verindel does not understand; the game was stopped.");
    case PlaySession::Ending::StoppedUnexpectedly:
        // StoppedUnexpectedly falls through to the closing sentence, which also covers any other
        // value.
        break;
    }
    return QStringLiteral("The game stopped unexpectedly.");
}

QString frozenSentence()
{
    return QStringLiteral("A scene holds the player here: the game never gives him control.");
}

QString undecidedSentence()
{
    return QStringLiteral("The game has not given the player control within %1 frames.")
        .arg(QLocale(QLocale::English).toString(play::kMostSceneFrames));
}

QString noAnswerSentence(std::chrono::milliseconds deadline)
{
    // The deadline is cut to whole seconds, for example 2500 ms gives 2.
    return QStringLiteral("The game stopped answering: it gave no word within %1 seconds and was ended.")
        .arg(std::chrono::duration_cast<std::chrono::seconds>(deadline).count());
}

QString wordMissingSentence()
{
    return QStringLiteral(
        "This image keeps the game's state where Verindel cannot find it: the game's word is missing.");
}

} // namespace doc
