/*
 * Checks the sentences the doc functions build for the editor: the text for a step under the
 * mouse, what the game does with a chosen start, where the game put the player against a
 * prediction, and why a game ended. Inputs are built by hand, with plainStart for a start view and
 * verdictOf for the game's word. Map names come from the Gold and Silver catalogue, so numbers
 * such as 24/5 read as Elm's Lab. Every row compares the whole sentence, so the order, the
 * punctuation and which clauses appear are all fixed by these tests.
 */
#include "GameWord.h"
#include "MapLayout.h"
#include "StartSentences.h"

#include <QTest>

using maps::Step;

// Registers the types used as QTest data columns, which need a metatype.
Q_DECLARE_METATYPE(maps::MapResult<maps::StartView>)
Q_DECLARE_METATYPE(doc::GameVerdict)
Q_DECLARE_METATYPE(doc::Prediction)
Q_DECLARE_METATYPE(doc::StepMarks)

namespace {

// What the game said, on the map, with a walk that leaves by warps to these maps.
struct Place {
    // The fields copied into the game's arrival; each is narrowed to the arrival's own type, so X
    // and Y have to fit in a byte.
    int group, number, x, y, money;
};

// Names come from the catalogue: the arrival's map, and every map a warp reaches in the order of
// the warps.
doc::GameVerdict verdictOf(Place place, std::initializer_list<std::pair<int, int>> reaches)
{
    play::Arrival arrival;
    arrival.group = std::uint8_t(place.group);
    arrival.number = std::uint8_t(place.number);
    arrival.x = std::uint8_t(place.x);
    arrival.y = std::uint8_t(place.y);
    arrival.money = std::uint32_t(place.money);
    maps::Walk walk;
    for (const auto &[group, number] : reaches)
        walk.warps.push_back({{0, 0}, group, number});
    const maps::MapCatalogue &catalogue = maps::MapCatalogue::goldSilver();
    return {arrival,
            doc::catalogueName(catalogue, arrival.group, arrival.number),
            true,
            maps::MapResult<maps::Walk>(walk),
            doc::reachedNames(walk, catalogue),
            false};
}

// A start at X 6, Y 3 of a map with one person at X 2, Y 2 and an item ball at X 6, Y 3, from which the
// player reaches nothing.
maps::StartView plainStart()
{
    // Start and standing are the same, so no entrance moves the player.
    maps::StartView start;
    start.frame.start = start.frame.standing = {6, 3};
    // Two object events: the second is the item ball, and the first is left at its defaults.
    start.frame.events.objects = {maps::ObjectEvent{}, maps::ObjectEvent{}};
    start.frame.events.objects[1].kind = maps::kItemBall;
    // The last field is onFirstScreen: the person at X 2, Y 2 is shown and the entry at X 6, Y 3
    // is not, so plainStart alone says nothing of either.
    start.frame.people = {{0, {2, 2}, 1, maps::Facing::Down, 0, true},
                          {1, {6, 3}, 3, maps::Facing::Down, 0, false}};
    return start;
}

} // namespace

class TestStartSentences : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void sayWhatTheOverlaysSayOfAStep_data()
    {
        QTest::addColumn<doc::StepMarks>("marks");
        QTest::addColumn<QString>("said");
        maps::StepStart door{maps::StartKind::WalksAway, true, true};
        maps::StepStart wall{maps::StartKind::CannotStand, false, false};
        // An empty StepMarks gives only the coordinates; each overlay that is set adds its own
        // clause.
        QTest::newRow("no overlay") << doc::StepMarks{} << "X 6, Y 3";
        QTest::newRow("all three") << doc::StepMarks{QStringLiteral("door to Elm's Lab"), door, true}
            << "X 6, Y 3: door to Elm's Lab; a start here walks away, the game walks him off at once, a script may "
               "change it; he reaches it on foot";
        // Even with no name, the stand and reach clauses still follow the colon, separated by
        // semicolons.
        QTest::newRow("a wall, not reached") << doc::StepMarks{{}, wall, false}
            << "X 6, Y 3: he cannot stand here; he cannot reach it on foot";
    }
    // clang-format on

    void sayWhatTheOverlaysSayOfAStep()
    {
        QFETCH(doc::StepMarks, marks);
        QFETCH(QString, said);
        QCOMPARE(doc::stepUnderMouse({6, 3}, marks), said);
    }

    // clang-format off
    void sayWhatTheGameDoesWithAStart_data()
    {
        QTest::addColumn<maps::MapResult<maps::StartView>>("start");
        QTest::addColumn<QStringList>("sentences");
        const QString cannotLeave = QStringLiteral("The player cannot leave from here on foot.");

        // The walk always gets a sentence, so even the plainest start gives one.
        QTest::newRow("nothing to say but the walk") << maps::MapResult<maps::StartView>(plainStart())
                                                    << QStringList{cannotLeave};

        maps::StartView door = plainStart();
        door.frame.entrance = maps::Entrance::Door;
        door.frame.standing = {6, 4};
        // Two warps lead to 24/5 and an edge to 24/3: Elm's Lab is named once even though two
        // warps reach it.
        door.walk.warps = {{{6, 3}, 24, 5}, {{1, 1}, 24, 5}};
        door.walk.edges = {{{0, 8}, 24, 3}};
        QTest::newRow("a door, and the ways out named once each") << maps::MapResult<maps::StartView>(door)
            << QStringList{"X 6, Y 3 is a door: the game walks the player down to X 6, Y 4.",
                           "On foot the player reaches: Elm's Lab, Route 29."};

        maps::StartView onBall = plainStart();
        // The ball at the start gets a sentence only once it is on the first screen.
        onBall.frame.people[1].onFirstScreen = true;
        QTest::newRow("an item ball the first screen shows on the start") << maps::MapResult<maps::StartView>(onBall)
            << QStringList{"An item ball lies on X 6, Y 3.", cannotLeave};

        maps::StartView onPerson = plainStart();
        // Moves the start onto the shown person at X 2, Y 2.
        onPerson.frame.start = {2, 2};
        QTest::newRow("a person on the start") << maps::MapResult<maps::StartView>(onPerson)
            << QStringList{"A person stands on X 2, Y 2.", cannotLeave};

        maps::StartView everything = plainStart();
        everything.frame.entrance = maps::Entrance::Staircase;
        everything.frame.standing = {6, 4};
        // Each flag adds its own sentence; the expected list fixes the order they come in,
        // whatever order they are set in.
        everything.frame.scriptsMayMove = everything.frame.blocksMayChange = everything.frame.storyHides = true;
        everything.frame.sceneOnArrival = true;
        everything.walk.passesCoordEvent = everything.walk.seenByTrainer = true;
        everything.walk.warps = {{{7, 0}, 24, 6}};
        // Collision values are written as two-digit hexadecimal, A6 and B5.
        everything.frame.unusedCollisions = {0xA6, 0xB5};
        QTest::newRow("all the game may do") << maps::MapResult<maps::StartView>(everything)
            << QStringList{"X 6, Y 3 is a staircase: the game walks the player down to X 6, Y 4.",
                           "This map's scripts may change who stands where.",
                           "This map's scripts may change some of its blocks.",
                           "No story flags are set: people the story hides may be here.",
                           "A scene starts as soon as the player arrives: it may move him or hold him still.",
                           "On foot the player reaches: Player's House 1F.",
                           "A script may stop the player on the way.",
                           "A trainer may see the player on the way.",
                           "This map has ledges or one-sided walls that no released map has (A6, B5): the walk "
                           "follows the game's code for them, untried in the game."};

        // An error result replaces every other sentence with one that carries its message.
        QTest::newRow("what cannot be read")
            << maps::MapResult<maps::StartView>(maps::MapError(maps::MapFault::BadScript, "a map's load script is malformed"))
            << QStringList{"What the game does from here cannot be read: a map's load script is malformed."};
    }
    // clang-format on

    void sayWhatTheGameDoesWithAStart()
    {
        QFETCH(maps::MapResult<maps::StartView>, start);
        QFETCH(QStringList, sentences);
        QCOMPARE(doc::startSentences(start, maps::MapCatalogue::goldSilver()), sentences);
    }

    // clang-format off
    void sayWhereTheGamePutThePlayer_data()
    {
        QTest::addColumn<doc::GameVerdict>("verdict");
        QTest::addColumn<doc::Prediction>("prediction");
        QTest::addColumn<QString>("sentence");
        // Predicts Elm's Lab, X 4, Y 11, with 3000 money, reaching New Bark Town.
        const doc::Prediction elmsLab{24, 5, 4, 11, QStringLiteral("Elm's Lab"), true, 3000, {QStringLiteral("New Bark Town")}, {}};

        QTest::newRow("as predicted") << verdictOf({24, 5, 4, 11, 3000}, {{24, 4}}) << elmsLab
            << "The game put the player on Elm's Lab, X 4, Y 11, with 3000 money, as predicted. From there he can "
               "walk away to New Bark Town.";
        // A different step on the same map names only the predicted X and Y.
        QTest::newRow("another step of the same map") << verdictOf({24, 5, 4, 2, 65535}, {}) << elmsLab
            << "The game put the player on Elm's Lab, X 4, Y 2, with 65535 money; Verindel predicted X 4, Y 11. "
               "From there he cannot leave on foot.";
        // A different map with the same step names the predicted map as well.
        QTest::newRow("the same step of another map") << verdictOf({24, 4, 4, 11, 0}, {{24, 5}, {24, 6}}) << elmsLab
            << "The game put the player on New Bark Town, X 4, Y 11, with 0 money; Verindel predicted Elm's Lab, "
               "X 4, Y 11. From there he can walk away to Elm's Lab, Player's House 1F.";
        // Money plays no part in as predicted: 999999 against a predicted 3000 still reads that
        // way.
        QTest::newRow("the money the game holds, beyond a save's") << verdictOf({24, 5, 4, 11, 999999}, {{24, 4}})
            << elmsLab << "The game put the player on Elm's Lab, X 4, Y 11, with 999999 money, as predicted. From "
                          "there he can walk away to New Bark Town.";
        // An empty Prediction gives no comparison clause.
        QTest::newRow("no prediction") << verdictOf({9, 4, 7, 3, 2000}, {}) << doc::Prediction{}
            << "The game put the player on Route 43 Gate, X 7, Y 3, with 2000 money. From there he cannot leave on "
               "foot.";
        // Off the map the walk is cleared, and the sentence puts X and Y after the money and ends
        // with he cannot move.
        doc::GameVerdict above = verdictOf({24, 5, 4, 254, 3000}, {});
        above.onMap = false;
        above.walk.reset();
        QTest::newRow("outside the map") << above << elmsLab
            << "The game put the player on Elm's Lab, with 3000 money, at X 4, Y 254, outside the map: he cannot "
               "move.";
    }
    // clang-format on

    void sayWhereTheGamePutThePlayer()
    {
        QFETCH(doc::GameVerdict, verdict);
        QFETCH(doc::Prediction, prediction);
        QFETCH(QString, sentence);
        QCOMPARE(doc::arrivalSentence(verdict, prediction), sentence);
    }

    // clang-format off
    void sayTheGamesWordBesideThePrediction_data()
    {
        QTest::addColumn<doc::GameVerdict>("verdict");
        QTest::addColumn<doc::Prediction>("prediction");
        QTest::addColumn<QString>("sentence");
        const doc::Prediction willsRoom{16, 3, 5, 17, QStringLiteral("Will's Room"), true, 3000,
                                           {QStringLiteral("Route 23")}, {}};
        doc::GameVerdict walled = verdictOf({16, 3, 5, 13, 3000}, {});
        // A changed map turns the game's clause into a scene that walked him there and changed the
        // map.
        walled.blocksChanged = true;
        QTest::newRow("a scene walls the way back") << walled << willsRoom
            << "The game: a scene walked him to X 5, Y 13 and changed the map, with 3000 money: he cannot leave on "
               "foot. Predicted: he stands at X 5, Y 17 with 3000 money and reaches Route 23.";
        // Agreement needs the same place, money and places reached; the whole comparison then
        // shrinks to one sentence.
        QTest::newRow("agrees") << verdictOf({16, 3, 5, 17, 3000}, {{16, 1}}) << willsRoom << "The game agrees.";
        doc::Prediction toTheLab = willsRoom;
        toTheLab.reaches << QStringLiteral("Elm's Lab");
        // Each side's extra places are named in its own Only clause, the game's first.
        QTest::newRow("places only one of them reaches") << verdictOf({16, 3, 5, 17, 3000}, {{24, 4}, {16, 1}})
            << toTheLab << "The game: he stands at X 5, Y 17, with 3000 money: he can walk away to New Bark Town, "
                           "Route 23. Predicted: he stands at X 5, Y 17 with 3000 money and reaches Route 23, Elm's "
                           "Lab. Only the game reaches New Bark Town; only the prediction reaches Elm's Lab.";
        // Names follow the order of the warps, so Route 23 comes before New Bark Town here and
        // after it in the row above.
        QTest::newRow("a place only the game reaches") << verdictOf({16, 3, 5, 17, 3000}, {{16, 1}, {24, 4}})
            << willsRoom << "The game: he stands at X 5, Y 17, with 3000 money: he can walk away to Route 23, New "
                            "Bark Town. Predicted: he stands at X 5, Y 17 with 3000 money and reaches Route 23. "
                            "Only the game reaches New Bark Town.";
        // Money that differs either way, 2000 here or 4000 in the next row, gives both sides in
        // full with no Only clause.
        QTest::newRow("agrees on the place, not the money") << verdictOf({16, 3, 5, 17, 2000}, {{16, 1}}) << willsRoom
            << "The game: he stands at X 5, Y 17, with 2000 money: he can walk away to Route 23. Predicted: he "
               "stands at X 5, Y 17 with 3000 money and reaches Route 23.";
        QTest::newRow("more money than predicted") << verdictOf({16, 3, 5, 17, 4000}, {{16, 1}}) << willsRoom
            << "The game: he stands at X 5, Y 17, with 4000 money: he can walk away to Route 23. Predicted: he "
               "stands at X 5, Y 17 with 3000 money and reaches Route 23.";
        doc::GameVerdict above = verdictOf({16, 3, 5, 254, 3000}, {});
        above.onMap = false;
        above.walk.reset();
        QTest::newRow("outside the map") << above << willsRoom
            << "The game: a scene left him at X 5, Y 254, outside the map, with 3000 money: he cannot move. "
               "Predicted: he stands at X 5, Y 17 with 3000 money and reaches Route 23.";
        // With no prediction, the game's clause names the map.
        QTest::newRow("no prediction") << verdictOf({16, 3, 5, 13, 3000}, {}) << doc::Prediction{}
            << "The game: he stands on Will's Room, X 5, Y 13, with 3000 money: he cannot leave on foot.";
    }
    // clang-format on

    void sayTheGamesWordBesideThePrediction()
    {
        QFETCH(doc::GameVerdict, verdict);
        QFETCH(doc::Prediction, prediction);
        QFETCH(QString, sentence);
        QCOMPARE(doc::checkSentence(verdict, prediction), sentence);
    }

    // clang-format off
    void sayWhyAGameEnded_data()
    {
        QTest::addColumn<PlaySession::Ending>("ending");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("sentence");
        // The reason is appended after a colon and closed with a full stop.
        QTest::newRow("its own words") << PlaySession::Ending::CouldNotStart << "the emulator core cannot start"
                                       << "The game could not start: the emulator core cannot start.";
        QTest::newRow("its code") << PlaySession::Ending::CouldNotStart << "verindel-play ended with code 3"
                                  << "The game could not start: verindel-play ended with code 3.";
        // With an empty reason these endings give a fixed sentence.
        QTest::newRow("while running") << PlaySession::Ending::StoppedUnexpectedly << QString()
                                       << "The game stopped unexpectedly.";
        QTest::newRow("out of the format") << PlaySession::Ending::NotUnderstood << QString()
            << "Verindel-play sent a message Verindel does not understand; the game was stopped.";
    }
    // clang-format on

    void sayWhyAGameEnded()
    {
        QFETCH(PlaySession::Ending, ending);
        QFETCH(QString, reason);
        QFETCH(QString, sentence);
        QCOMPARE(doc::endingSentence(ending, reason), sentence);
    }
};

QTEST_GUILESS_MAIN(TestStartSentences)
#include "tst_startsentences.moc"
