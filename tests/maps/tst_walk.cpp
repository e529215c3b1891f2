/*
 * Drives MapReader's walk analysis over small synthetic maps that walkImage builds from rows of
 * characters, one character per step, with map 1/1 as the map under test. start() judges one
 * starting step and returns a view whose walk holds the steps reached, the warps and edges that
 * lead off the map and what may interrupt the way, and whose frame holds what the map's scripts
 * and collisions did. starts() judges every step of the map at once, and one test holds its
 * verdicts to those of start() step by step. walkAsHeld walks the map as it lies in memory, with
 * changed blocks and moved people.
 */
#include "MapReader.h"
#include "SyntheticMaps.h"
#include "SyntheticWalk.h"

#include <QStringList>
#include <QTest>

using namespace synthetic::maps;
using maps::MapReader;
using maps::TimeOfDay;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(maps::StartKind)

namespace {

// From X 2, Y 2 the walk reaches 9 steps: the 8 floor steps of the two inner rows and the stairs
// at X 1, Y 0.
const QStringList kRoomWithStairs = {"#S####", "#....#", "#....#", "######"};
// From X 2, Y 1 the walk reaches 13 steps: 4 floor above, the 4 ledges, 4 floor below and the
// stairs. From X 2, Y 4 only the 4 floor steps and the stairs, 5, since a ledge is never climbed
// back.
const QStringList kLedge = {"######", "#....#", "#vvvv#", "######", "#....#", "#S####"};
// The same ledge with no stairs below: 12 steps reached, and no way out.
const QStringList kLedgeToNowhere = {"######", "#....#", "#vvvv#", "######", "#....#", "######"};
// A corridor one step wide at X 1 with a person at Y 2. From X 3, Y 3 the 4 floor steps of row 3
// are all that a standing person leaves open; a walking person opens the 3 corridor steps as well,
// 7 in all.
const QStringList kCorridor = {"#S####", "#.####", "#P####", "#....#", "######", "######"};
// From X 1, Y 4 the stairs lie behind the block at X 0-1, Y 2-3, which block 0x70, all floor, opens.
const QStringList kWalledIn = {"#S####", "#.####", "######", "#.####", "#.####", "######"};
constexpr std::uint8_t kFloorBlock = 0x70;
// Where the tiles callback's script lies, and so where its jumps lead.
constexpr std::uint16_t kTilesScript = kScripts1.address + 0x50;
// The script's address split into its low and high byte, so the tiles-callback scripts below can
// hold jumps to their own bytes: kLow + 10 with kHigh names the byte at offset 10.
constexpr std::uint8_t kLow = kTilesScript & 0xFF, kHigh = kTilesScript >> 8;

// Opens the image with the default release, stops the test run if it cannot be read, and starts on
// map 1/1 in the day; the Result is returned so that a test can check a failing start.
MapReader::Result<maps::StartView> startOn(const Bytes &image, int x, int y)
{
    const auto reader = MapReader::fromImage(image::ImageBytes(image));
    if (!reader.ok())
        qFatal("the synthetic image's maps cannot be read: %s", reader.error().reason.c_str());
    return reader.value().start(1, 1, {x, y}, TimeOfDay::Day);
}

} // namespace

// Each test slot below takes the rows of its _data slot through QFETCH.
class TestWalk : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void findsWhereThePlayerCanGoOnFoot_data()
    {
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("reached");
        QTest::addColumn<QStringList>("waysOut");
        QTest::addColumn<bool>("coordEvent");
        // The stairs of every room built with "#S####" as its top row lead to map 1/2 from X 1, Y
        // 0.
        const QStringList toTheGym = {"warp 1/2 from 1,0"};
        QTest::newRow("an open room with its stairs") << walkImage(kRoomWithStairs) << 2 << 2 << 9 << toTheGym << false;
        // From X 4, Y 1 only the two steps of column 4 are reached; the counter at X 3 cuts them
        // off from the stairs.
        QTest::newRow("behind a counter") << walkImage({"#S####", "#..=.#", "#..=.#", "######"}) << 4 << 1 << 2
                                          << QStringList() << false;
        QTest::newRow("a ledge down to the stairs") << walkImage(kLedge) << 2 << 1 << 13
                                                    << QStringList{"warp 1/2 from 1,5"} << false;
        QTest::newRow("no way back up the ledge") << walkImage(kLedge) << 2 << 4 << 5
                                                  << QStringList{"warp 1/2 from 1,5"} << false;
        QTest::newRow("a ledge down into a pocket") << walkImage(kLedgeToNowhere) << 2 << 1 << 12 << QStringList()
                                                    << false;
        // Starting on the door at X 1, Y 0 still reaches 9 steps, and the door itself is listed as
        // the way out.
        QTest::newRow("a door start walks him down first") << walkImage({"#D####", "#....#", "#....#", "######"})
                                                           << 1 << 0 << 9 << QStringList{"warp 1/2 from 1,0"} << false;
        // The carpet is a way out only here, where the step off it lands on the wall; on the next
        // row the step off it lands on floor and nothing is listed. Both reach 8 floor steps.
        QTest::newRow("a carpet walked off into the wall") << walkImage({"######", "#....#", "#.C..#", "######"})
                                                           << 1 << 1 << 8 << QStringList{"warp 1/2 from 2,2"} << false;
        QTest::newRow("a carpet walked off onto the floor") << walkImage({"######", "#.C..#", "#....#", "######"})
                                                            << 1 << 1 << 8 << QStringList() << false;
        // The open step at X 5, Y 1 joins the map to its neighbour: 5 steps on row 1 and 4 on row
        // 2 make 9, and the edge is listed only while walkImage keeps the connection.
        QTest::newRow("an edge with a connection") << walkImage({"######", "#.....", "#....#", "######"}) << 1 << 1
                                                   << 9 << QStringList{"edge 1/2 from 5,1"} << false;
        QTest::newRow("an edge without one") << walkImage({"######", "#.....", "#....#", "######"}, false) << 1 << 1
                                             << 9 << QStringList() << false;
        Bytes brokenEast = walkImage({"######", "#.....", "#....#", "######"});
        // Writes 9 into one byte of map 1/1's attributes so that the connection names a map the
        // image lacks; the walk still succeeds, with the edge dropped.
        brokenEast[kAttributes1.offset() + layout::kAttributesSize + 1] = 9;
        QTest::newRow("an edge to a map the image lacks") << brokenEast << 1 << 1 << 9 << QStringList() << false;
        QTest::newRow("a person who stands blocks the corridor") << walkImage(kCorridor) << 3 << 3 << 4
                                                                 << QStringList() << false;
        QTest::newRow("a person who walks may make way") << walkImage(kCorridor.join('\n').replace('P', 'W').split('\n'))
                                                         << 3 << 3 << 7 << QStringList{"warp 1/2 from 1,0"} << false;
        // The coordinate event changes neither the steps reached nor the way out; it only sets
        // passesCoordEvent.
        QTest::newRow("a coordinate event on the way") << walkImage({"#S####", "#.E..#", "#....#", "######"}) << 4 << 2
                                                       << 9 << toTheGym << true;
        // The ladders lead within map 1/1, so the walk goes on from where they land to the stairs,
        // and only the stairs are listed as a way out.
        QTest::newRow("ladders into the same map walk on") << walkImage({"#.#a##", "#.#.##", "#b#.##", "#.#.##", "#S####", "######"})
            << 3 << 3 << 7 << QStringList{"warp 1/2 from 1,4"} << false;
        // A start off the map is not a failure: start() succeeds with nothing reached and no way
        // out.
        QTest::newRow("a start outside the map") << walkImage(kRoomWithStairs) << 9 << 9 << 0 << QStringList() << false;
    }
    // clang-format on

    // The one-sided walls, as the game checks them, on a corridor down from X 1, Y 1 to the stairs at X 1,
    // Y 4, or beside it.
    void oneSidedWallsBlockAsTheGameChecksThem_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("reached");
        QTest::addColumn<bool>("leaves");
        // The corridor runs from X 1, Y 1 through the tested step at Y 2 to the stairs at Y 4;
        // with nothing in the way its 4 steps are all reached. A row reaching 2 stops after the
        // tested step, a row reaching 1 never enters it.
        const auto corridor = [](char step) {
            return QStringList{"######", "#.####", QStringLiteral("#%1####").arg(step),
                               "#.####", "#S####", "######"};
        };
        QTest::newRow("nothing in the way") << corridor('.') << 1 << 1 << 4 << true;
        QTest::newRow("standing on B3, down") << corridor('3') << 1 << 1 << 2 << false;
        QTest::newRow("standing on B4, down") << corridor('4') << 1 << 1 << 2 << false;
        QTest::newRow("standing on B5, down") << corridor('5') << 1 << 1 << 2 << false;
        QTest::newRow("standing on B0, right only") << corridor('0') << 1 << 1 << 4 << true;
        QTest::newRow("down onto B2") << corridor('2') << 1 << 1 << 1 << false;
        QTest::newRow("down onto B6") << corridor('6') << 1 << 1 << 1 << false;
        QTest::newRow("down onto B7") << corridor('7') << 1 << 1 << 1 << false;
        QTest::newRow("up from B2") << QStringList{"#S####", "#.####", "#2####", "#.####", "######", "######"}
                                    << 1 << 3 << 2 << false;
        QTest::newRow("up from B6") << QStringList{"#S####", "#.####", "#6####", "#.####", "######", "######"}
                                    << 1 << 3 << 2 << false;
        QTest::newRow("up from B5") << QStringList{"#S####", "#.####", "#5####", "#.####", "######", "######"}
                                    << 1 << 3 << 4 << true;
        // The side rows put the tested step beside the corridor, at X 2 or X 0, so the check is of
        // a step the walk could turn into.
        QTest::newRow("down beside B5 on the right")
            << QStringList{"######", "#.####", "#.5###", "#.####", "#S####", "######"} << 1 << 1 << 3
            << false;
        QTest::newRow("down beside B6 on the left")
            << QStringList{"######", "##.###", "#6.###", "##.###", "##S###", "######"} << 2 << 1 << 3
            << false;
        QTest::newRow("down beside B1 on the right")
            << QStringList{"######", "#.####", "#.1###", "#.####", "#S####", "######"} << 1 << 1 << 3
            << false;
        QTest::newRow("down beside B0 on the left")
            << QStringList{"######", "##.###", "#0.###", "##.###", "##S###", "######"} << 2 << 1 << 3
            << false;
        // Reaches 5: the corridor's 4 steps at X 2 and the B1 step beside it, and still leaves by
        // the stairs.
        QTest::newRow("down beside B1 on the left")
            << QStringList{"######", "##.###", "#1.###", "##.###", "##S###", "######"} << 2 << 1 << 5 << true;
        QTest::newRow("down below B3")
            << QStringList{"######", "#3####", "#..###", "#.####", "#S####", "######"} << 2 << 2 << 3
            << false;
    }

    // The ledges no released map uses, as the game's table has them: over the cliff in each of their
    // directions, never in another; and said to be such.
    void ledgesJumpAsTheGamesTableHasThem_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("leaves");
        // The collision the frame reports as unused by the released maps, or 0 when it reports
        // none; it is reported whether or not the jump happens, as in "A7 not right".
        QTest::addColumn<int>("unused");
        // The stairs lie past the wall at Y 2, so only a jump up over the ledge at X 1, Y 3
        // reaches them from X 1, Y 4.
        const auto up = [](char ledge) {
            return QStringList{"#S####", "#.####", "######", QStringLiteral("#%1####").arg(ledge),
                               "#.####", "######"};
        };
        // From X 1, Y 2 the walk steps up onto the ledge at X 1, Y 1; only a jump right over the
        // wall at X 2 reaches the floor and the stairs at X 4, Y 2.
        const auto right = [](char ledge) {
            return QStringList{"######", QStringLiteral("#%1#..#").arg(ledge), "#.##S#", "######"};
        };
        // The mirror of the right-hand case: from X 4, Y 2 up onto the ledge, then a jump left
        // over the wall to the stairs at X 1.
        const auto left = [](char ledge) {
            return QStringList{"######", QStringLiteral("#..#%1#").arg(ledge), "#S##.#", "######"};
        };
        QTest::newRow("A2 up") << up('u') << 1 << 4 << true << 0xA2;
        QTest::newRow("A6 up") << up('R') << 1 << 4 << true << 0xA6;
        QTest::newRow("A7 up") << up('L') << 1 << 4 << true << 0xA7;
        QTest::newRow("A3 not up") << up('v') << 1 << 4 << false << 0;
        QTest::newRow("A6 right") << right('R') << 1 << 2 << true << 0xA6;
        QTest::newRow("A7 not right") << right('L') << 1 << 2 << false << 0xA7;
        QTest::newRow("A2 not right") << right('u') << 1 << 2 << false << 0xA2;
        QTest::newRow("A7 left") << left('L') << 4 << 2 << true << 0xA7;
        QTest::newRow("A6 not left") << left('R') << 4 << 2 << false << 0xA6;
    }

    void ledgesJumpAsTheGamesTableHasThem()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, leaves);
        QFETCH(int, unused);
        const auto start = startOn(walkImage(rows), x, y);
        QVERIFY2(start.ok(), start.ok() ? "" : start.error().reason.c_str());
        QCOMPARE(start.value().walk.leaves(), leaves);
        // The list must hold just the one collision expected, or be empty when the row gives 0.
        QCOMPARE(start.value().frame.unusedCollisions,
                 unused ? std::vector<std::uint8_t>{std::uint8_t(unused)} : std::vector<std::uint8_t>{});
    }

    void oneSidedWallsBlockAsTheGameChecksThem()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, reached);
        QFETCH(bool, leaves);
        const auto reader = MapReader::fromImage(image::ImageBytes(walkImage(rows)));
        QVERIFY(reader.ok());
        const auto start = reader.value().start(1, 1, {x, y}, TimeOfDay::Day);
        QVERIFY2(start.ok(), start.ok() ? "" : start.error().reason.c_str());
        const auto &walk = start.value().walk;
        QCOMPARE(walk.reachedCount, reached);
        // Any warp listed counts as leaving; these maps have no connections to compare.
        QCOMPARE(!walk.warps.empty(), leaves);
    }

    // clang-format off
    void saysWhatMayHappenOnTheWay_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("coordEvent");
        QTest::addColumn<bool>("trainer");
        QTest::newRow("a coordinate event of another scene") << QStringList{"#S####", "#.e..#", "#....#", "######"} << 4 << 2
                                                             << false << false;
        QTest::newRow("a coordinate event of any scene") << QStringList{"#S####", "#.F..#", "#....#", "######"} << 4 << 2
                                                         << true << false;
        QTest::newRow("in a trainer's sight, over a wall") << QStringList{"#T####", "######", "#..S.#", "######"} << 2 << 2
                                                           << false << true;
        QTest::newRow("past a trainer's sight") << QStringList{"#T####", "######", "######", "#..S.#"} << 2 << 3
                                                << false << false;
        QTest::newRow("behind a trainer's back") << QStringList{"#..S.#", "#T####", "######", "######"} << 2 << 0
                                                 << false << false;
        QTest::newRow("in sight of one facing up") << QStringList{"#..S.#", "#^####", "######", "######"} << 2 << 0
                                                   << false << true;
        QTest::newRow("in sight of one facing left") << QStringList{"#..<.#", "######", "######", "######"} << 1 << 0
                                                     << false << true;
        QTest::newRow("behind one facing left") << QStringList{"#<...#", "######", "######", "######"} << 4 << 0
                                                << false << false;
        QTest::newRow("in sight of one facing right") << QStringList{"#>...#", "######", "######", "######"} << 4 << 0
                                                      << false << true;
    }
    // clang-format on

    void saysWhatMayHappenOnTheWay()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, coordEvent);
        QFETCH(bool, trainer);
        const auto start = startOn(walkImage(rows), x, y);
        QVERIFY(start.ok());
        QCOMPARE(start.value().walk.passesCoordEvent, coordEvent);
        QCOMPARE(start.value().walk.seenByTrainer, trainer);
    }

    // clang-format off
    void theTilesCallbackChangesBlocksAsTheGameDoes_data()
    {
        QTest::addColumn<Bytes>("script");
        QTest::addColumn<int>("reached");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<bool>("mayChange");
        const std::uint8_t opens[] = {layout::kChangeBlock, 0, 2, kFloorBlock};
        // Negative numbers pick a byte of opens, -1 the first to -4 the last; any other number is
        // written as it stands.
        const auto script = [&](std::initializer_list<int> bytes) {
            Bytes out;
            for (const int byte : bytes)
                out.push_back(byte < 0 ? opens[-byte - 1] : static_cast<std::uint8_t>(byte));
            return out;
        };
        // -1 to -4 stand for the change that opens the wall.
        QTest::newRow("none") << Bytes{} << 2 << false << false;
        // The change opens the block at X 0-1, Y 2-3, so 7 steps are reached: its 4 steps, X 1, Y
        // 4, X 1, Y 1 and the stairs, against 2 while it stays walled in.
        QTest::newRow("a block changed") << script({-1, -2, -3, -4, 0x90}) << 7 << true << false;
        QTest::newRow("a flag no new game sets: no jump if set")
            << script({0x31, 0x10, 0x00, 0x09, kLow + 10, kHigh, -1, -2, -3, -4, 0x90}) << 7 << true << false;
        QTest::newRow("a flag no new game sets: a jump if not")
            << script({0x31, 0x10, 0x00, 0x08, kLow + 10, kHigh, -1, -2, -3, -4, 0x90}) << 2 << false << false;
        QTest::newRow("a jump over a change that closes it again")
            << script({-1, -2, -3, -4, 0x03, kLow + 11, kHigh, 0x79, 0, 2, 0x20, 0x8F}) << 7 << true << false;
        QTest::newRow("an unknown command keeps what was changed")
            << script({-1, -2, -3, -4, 0x0F, 0x00, 0x00, 0x79, 0, 2, 0x20, 0x90}) << 7 << true << true;
        QTest::newRow("an unknown command first") << script({0x0F, 0x00, 0x00, -1, -2, -3, -4, 0x90}) << 2 << false
                                                  << true;
    }
    // clang-format on

    void theTilesCallbackChangesBlocksAsTheGameDoes()
    {
        QFETCH(Bytes, script);
        QFETCH(int, reached);
        QFETCH(bool, leaves);
        QFETCH(bool, mayChange);
        Bytes image = walkImage(kWalledIn);
        putMapScripts(image, {}, script);
        const auto start = startOn(image, 1, 4);
        QVERIFY2(start.ok(), start.ok() ? "" : start.error().reason.c_str());
        QCOMPARE(start.value().walk.reachedCount, reached);
        QCOMPARE(!start.value().walk.warps.empty(), leaves);
        QCOMPARE(start.value().frame.blocksMayChange, mayChange);
    }

    // clang-format off
    void aMalformedTilesCallbackIsATypedFailure_data()
    {
        QTest::addColumn<Bytes>("image");
        Bytes outOfBank = walkImage(kWalledIn);
        // A jump to 0x3000, outside the bank the script lies in.
        putMapScripts(outOfBank, {}, {0x03, 0x00, 0x30});
        QTest::newRow("a jump out of its bank") << outOfBank;
        Bytes loop = walkImage(kWalledIn);
        // The jump target is the script's own first byte, so following it never ends.
        putMapScripts(loop, {}, {0x31, 0x10, 0x00, 0x03, kLow, kHigh});
        QTest::newRow("a loop") << loop;
        // The map's events and scripts in the image's last bank, the callback at its very end.
        Bytes pastTheEnd = walkImage(kWalledIn);
        put(pastTheEnd, kAttributes1.offset() + 6, {5, 0x00, 0x7D, 0x00, 0x7C});
        // The callback's pointer, 0x7FFE, lies two bytes before the bank's end, where kImageSize -
        // 2 puts the change command; its remaining arguments would lie past the image.
        put(pastTheEnd, *image::fileOffset(5, 0x7D00), {0, 1, layout::kTilesCallback, 0xFE, 0x7F});
        put(pastTheEnd, kImageSize - 2, {layout::kChangeBlock, 0});
        QTest::newRow("a command cut by the image's end") << pastTheEnd;
    }
    // clang-format on

    void aMalformedTilesCallbackIsATypedFailure()
    {
        QFETCH(Bytes, image);
        const auto start = startOn(image, 1, 4);
        QVERIFY(!start.ok());
        // Each malformed script must end the start with BadScript, not with another fault.
        QCOMPARE(start.error().fault, maps::MapFault::BadScript);
    }

    void findsWhereThePlayerCanGoOnFoot()
    {
        QFETCH(Bytes, image);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, reached);
        QFETCH(QStringList, waysOut);
        QFETCH(bool, coordEvent);
        const auto reader = MapReader::fromImage(image::ImageBytes(image));
        QVERIFY(reader.ok());
        const auto start = reader.value().start(1, 1, {x, y}, TimeOfDay::Day);
        QVERIFY2(start.ok(), start.ok() ? "" : start.error().reason.c_str());
        const auto &walk = start.value().walk;
        QCOMPARE(walk.reachedCount, reached);
        QStringList found;
        // Warps are listed before edges, so the expected strings must keep that order.
        for (const maps::WayOut &way : walk.warps)
            found << QStringLiteral("warp %1/%2 from %3,%4")
                         .arg(way.group)
                         .arg(way.number)
                         .arg(way.from.x)
                         .arg(way.from.y);
        for (const maps::WayOut &way : walk.edges)
            found << QStringLiteral("edge %1/%2 from %3,%4")
                         .arg(way.group)
                         .arg(way.number)
                         .arg(way.from.x)
                         .arg(way.from.y);
        QCOMPARE(found, waysOut);
        QCOMPARE(walk.passesCoordEvent, coordEvent);
    }

    // Every step's verdict is the walk's own from that step, so the search backwards and the walk cannot
    // drift apart.
    // clang-format off
    void judgesEveryStepAsTheWalkFromIt_data()
    {
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<bool>("anyLeave");
        QTest::newRow("a one-way ledge") << walkImage(kLedge) << true;
        QTest::newRow("a ledge into a pocket") << walkImage(kLedgeToNowhere) << false;
        QTest::newRow("a one-sided wall") << walkImage({"######", "#..###", "#2.3.#", "#..#.#", "#S####", "######"}) << true;
        QTest::newRow("ladders into the same map") << walkImage({"#.#a##", "#.#.##", "#b#.##", "#.#.##", "#S####", "######"}) << true;
        QTest::newRow("a ladder that lands on a door") << walkImage({"#a####", "#..#.#", "#..#b#", "#..#.#", "#S####", "######"}) << true;
        QTest::newRow("a door and a pocket behind a counter") << walkImage({"#D####", "#..=.#", "#..=.#", "######"}) << true;
        QTest::newRow("a carpet") << walkImage({"######", "#.C..#", "#=C..#", "######"}) << true;
        QTest::newRow("a person who stands") << walkImage(kCorridor) << true;
        QTest::newRow("a person, an item ball and a boulder") << walkImage({"#S####", "#P.I.#", "#..B.#", "#IP..#"}) << true;
        QTest::newRow("an item ball that blocks the way") << walkImage({"#S####", "#I####", "#.####", "######"}) << true;
        QTest::newRow("a person who walks") << walkImage(kCorridor.join('\n').replace('P', 'W').split('\n')) << true;
        QTest::newRow("an edge and a coordinate event") << walkImage({"######", "#.E...", "#..#.#", "######"}) << true;
        QTest::newRow("a trainer who sees only the stairs") << walkImage({"#T.###", "######", "#S.#.#", "######"}) << true;
        QTest::newRow("no way off") << walkImage({"######", "#.....", "#....#", "######"}, false) << false;
        Bytes scene = walkImage(kRoomWithStairs);
        putMapScripts(scene, {0x0F, 0x01, layout::kEnd}, {});
        QTest::newRow("a scene on arrival") << scene << true;
    }
    // clang-format on

    void judgesEveryStepAsTheWalkFromIt()
    {
        QFETCH(Bytes, image);
        QFETCH(bool, anyLeave);
        const auto reader = MapReader::fromImage(image::ImageBytes(image));
        QVERIFY(reader.ok());
        // starts() judges every step of the map in one pass; the loop below walks from each step
        // again and compares.
        const auto starts = reader.value().starts(1, 1, TimeOfDay::Day);
        QVERIFY2(starts.ok(), starts.ok() ? "" : starts.error().reason.c_str());
        int walkingAway = 0;
        for (int y = 0; y < starts.value().height; ++y) {
            for (int x = 0; x < starts.value().width; ++x) {
                const auto start = reader.value().start(1, 1, {x, y}, TimeOfDay::Day);
                QVERIFY(start.ok());
                const maps::StepStart judged = starts.value().at({x, y});
                const QByteArray where = QByteArray::number(x) + "," + QByteArray::number(y);
                // Only the ground keeps the game from starting him on a step; whoever stands there does not.
                QVERIFY2((judged.kind == maps::StartKind::CannotStand)
                             == (reader.value().ground(1, 1, x, y).value() != maps::Ground::Land),
                         where);
                // A step he cannot stand on has no walk to compare against.
                if (judged.kind == maps::StartKind::CannotStand)
                    continue;
                const maps::Walk &walk = start.value().walk;
                // walkedOff must agree with the frame: a start on an entrance is judged by the
                // walk that first takes him off it.
                QVERIFY2(judged.walkedOff == (start.value().frame.entrance != maps::Entrance::None), where);
                // WalksAway holds exactly when the walk from that step finds a warp or an edge.
                QVERIFY2((judged.kind == maps::StartKind::WalksAway)
                             == !(walk.warps.empty() && walk.edges.empty()),
                         where);
                // A step counts as scripted when a coordinate event, a trainer's sight or a scene
                // on arrival may interrupt the walk from it.
                QVERIFY2(judged.scripted
                             == (walk.passesCoordEvent || walk.seenByTrainer
                                 || start.value().frame.sceneOnArrival),
                         where);
                walkingAway += judged.kind == maps::StartKind::WalksAway;
            }
        }
        // Each map must have a step that walks away, except the ones built to have none.
        QCOMPARE(walkingAway > 0, anyLeave);
    }

    // clang-format off
    void saysWhereHeCannotStand_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<maps::StartKind>("kind");
        QTest::addColumn<bool>("walkedOff");
        QTest::newRow("the room") << 1 << 1 << maps::StartKind::WalksAway << false;
        QTest::newRow("the door") << 1 << 0 << maps::StartKind::WalksAway << true;
        QTest::newRow("behind the counter") << 4 << 2 << maps::StartKind::CannotLeave << false;
        QTest::newRow("the counter") << 3 << 1 << maps::StartKind::CannotStand << false;
        QTest::newRow("a wall") << 0 << 1 << maps::StartKind::CannotStand << false;
        QTest::newRow("water") << 2 << 2 << maps::StartKind::CannotStand << false;
        QTest::newRow("a person who stands") << 1 << 2 << maps::StartKind::WalksAway << false;
        QTest::newRow("a person who walks") << 2 << 1 << maps::StartKind::WalksAway << false;
    }
    // clang-format on

    void saysWhereHeCannotStand()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(maps::StartKind, kind);
        QFETCH(bool, walkedOff);
        // The door at X 1, Y 0; a walking person at X 1, Y 1 and a standing one at X 1, Y 2; water
        // at X 2, Y 2; the counter at X 3 cutting X 4 off from the door.
        const auto reader =
            MapReader::fromImage(image::ImageBytes(walkImage({"#D####", "#W.=.#", "#P~=.#", "######"})));
        QVERIFY(reader.ok());
        const auto starts = reader.value().starts(1, 1, TimeOfDay::Day);
        QVERIFY(starts.ok());
        QCOMPARE(starts.value().at({x, y}).kind, kind);
        QCOMPARE(starts.value().at({x, y}).walkedOff, walkedOff);
    }

    // clang-format off
    void findsTheNearestStartThatWorks_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("nearest");
        // From the pocket at X 4, Y 1-2 three steps lie 3 away: X 2, Y 0; X 1, Y 1; X 2, Y 2.
        QTest::newRow("among equals the smaller Y") << QStringList{"#S.###", "#.##.#", "#..=.#", "######"} << 4 << 1
                                                    << "X 2, Y 0";
        // From the pocket at X 3, Y 1 the stairs' corridors at X 1 and X 5 lie at the same
        // distance; the smaller X wins.
        QTest::newRow("among equals the smaller X") << QStringList{"#S###S", "#.#.#.", "######", "######"} << 3 << 1
                                                    << "X 1, Y 1";
        QTest::newRow("fewer steps below before more above") << QStringList{"#S.###", "####.#", "####=#", "#S...#"} << 4 << 1
                                                             << "X 4, Y 3";
        // The door, the steps beside the counter and the pocket at X 5, Y 2 are all passed over
        // for the floor at X 1, Y 1.
        QTest::newRow("never a door, a counter or a pocket") << QStringList{"#D=..#", "#.=..#", "#=###.", "######"} << 4 << 0
                                                             << "X 1, Y 1";
        QTest::newRow("no start works") << QStringList{"######", "#..=.#", "#..=.#", "######"} << 4 << 1 << "none";
    }
    // clang-format on

    void findsTheNearestStartThatWorks()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, nearest);
        // With no connection, only the stairs or the door can make a start work.
        const auto reader = MapReader::fromImage(image::ImageBytes(walkImage(rows, false)));
        QVERIFY(reader.ok());
        const auto starts = reader.value().starts(1, 1, TimeOfDay::Day);
        QVERIFY(starts.ok());
        // An empty result, when no step works, is printed as "none".
        const auto found = starts.value().nearestStart({x, y});
        QCOMPARE(found ? QStringLiteral("X %1, Y %2").arg(found->x).arg(found->y) : QStringLiteral("none"),
                 nearest);
    }

    // From where a scene left the player, over the blocks it changed and past the people where they stand.
    void walksTheMapAsTheGameHoldsIt()
    {
        const auto walledIn = MapReader::fromImage(image::ImageBytes(walkImage(kWalledIn)));
        QVERIFY(walledIn.ok());
        const auto own = walledIn.value().heldCells(1, 1);
        QVERIFY(own.ok());
        // The player at X 1, Y 4, the map's own blocks as held, and no people moved.
        maps::HeldMap held{{1, 4}, own.value(), {}};
        // With the blocks unchanged the stairs stay walled off.
        QVERIFY(walledIn.value().walkAsHeld(1, 1, TimeOfDay::Day, held).value().warps.empty());
        // The block at X 0-1, Y 2-3: 3 margin rows and columns before it, 3 + 3 + 3 blocks a row.
        held.cells[(1 + 3) * 9 + (0 + 3)] = kFloorBlock;
        QCOMPARE(walledIn.value().walkAsHeld(1, 1, TimeOfDay::Day, held).value().warps.size(),
                 std::size_t(1));

        const auto corridor = MapReader::fromImage(image::ImageBytes(walkImage(kCorridor)));
        QVERIFY(corridor.ok());
        // The corridor's person, moved to X 4, Y 3, leaves the way up to the stairs open.
        maps::HeldMap moved{{2, 3}, {}, {{0, {4, 3}, std::nullopt}}}; // the person stepped aside
        QCOMPARE(corridor.value().walkAsHeld(1, 1, TimeOfDay::Day, moved).value().warps.size(),
                 std::size_t(1));
        // Back in the corridor at X 1, Y 2 he blocks it again.
        moved.people.front().step = {1, 2};
        QVERIFY(corridor.value().walkAsHeld(1, 1, TimeOfDay::Day, moved).value().warps.empty());

        // A trainer as the game turned him: facing down he sees the way to the stairs, facing up he does not.
        const auto watched =
            MapReader::fromImage(image::ImageBytes(walkImage({"######", "#T...#", "#....#", "#S####"})));
        QVERIFY(watched.ok());
        // The trainer stands at X 1, Y 1 with no facing given; the player at X 3, Y 2 is seen on
        // the way to the stairs.
        maps::HeldMap turned{{3, 2}, {}, {{0, {1, 1}, std::nullopt}}};
        QVERIFY(watched.value().walkAsHeld(1, 1, TimeOfDay::Day, turned).value().seenByTrainer);
        // Turned up, he no longer sees the way.
        turned.people.front().facing = maps::Facing::Up;
        QVERIFY(!watched.value().walkAsHeld(1, 1, TimeOfDay::Day, turned).value().seenByTrainer);
    }
};

QTEST_GUILESS_MAIN(TestWalk)
#include "tst_walk.moc"
