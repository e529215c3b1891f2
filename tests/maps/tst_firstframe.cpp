/*
 * Tests how MapReader reads and draws the first frame of a start on synthetic maps. The frame
 * covers which people get a slot and which appear on the first screen, their palettes and
 * mirroring, and the player drawn over them. It also covers hour ranges, flags, scenes that start
 * on arrival, entrances that walk the player down, the colours of the hour, and typed faults for
 * malformed records. Images come from peopleImage, patched byte by byte or rebuilt by withPeople.
 * reader opens each image and stops the whole run if its maps cannot be read. The helpers
 * onScreen, ground and pixel turn steps into pixels of the first screen and of the whole-map
 * picture. The expected colours come from screenRgb and objectColourWord.
 */
#include "MapReader.h"
#include "SyntheticMaps.h"

#include <QTest>

#include <set>

using namespace synthetic::maps;
using maps::Entrance;
using maps::MapReader;
using maps::Step;
using maps::TimeOfDay;
using Fault = maps::MapReader::Fault;
using Indexes = std::set<std::size_t>;

// These types serve as QTest data columns.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(TimeOfDay)
Q_DECLARE_METATYPE(Indexes)
Q_DECLARE_METATYPE(Entrance)

namespace {

// The first frame of a start, as the program reads it: with the walk from there.
MapReader::Result<maps::FirstFrame> firstFrame(const MapReader &maps, int group, int number, Step start,
                                               TimeOfDay time)
{
    // The frame is taken from the start's view; a failed start passes its error on unchanged.
    auto view = maps.start(group, number, start, time);
    if (!view.ok())
        return view.error();
    return view.value().frame;
}

MapReader reader(Bytes image = peopleImage())
{
    // qFatal ends the test process, since no test can run on an image whose maps do not open.
    auto opened = MapReader::fromImage(image::ImageBytes(std::move(image)));
    if (!opened.ok())
        qFatal("the synthetic image's maps cannot be read: %s", opened.error().reason.c_str());
    return std::move(opened.value());
}

using Rgb = std::array<std::uint8_t, 3>;

Rgb pixel(const maps::MapPicture &picture, int x, int y)
{
    // Pixels are packed three bytes each, row after row: x 2, y 1 on a 160-wide picture is at (160
    // + 2) × 3 = 486.
    const auto at = static_cast<std::size_t>((y * picture.width + x) * 3);
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

constexpr int kDay = layout::kDayRow;
const Step kStart{kStartX, kStartY};

// The first screen's pixel x, y of the 16 × 16 square drawn for a step, 4 pixels above it.
QPoint onScreen(Step step, int x, int y)
{
    // The start's square has its top-left at 64, 60 on the 160 × 144 screen, and each step is 16
    // pixels: the step right of the start at x 0 is pixel 80.
    return {64 + 16 * (step.x - kStartX) + x, 60 + 16 * (step.y - kStartY) + y};
}

// The ground the first screen shows at a screen pixel, drawn without anyone on it.
Rgb ground(const maps::MapPicture &map, QPoint screen)
{
    // In the whole map, the start's square begins at margin + 16 × kStartX. Screen pixel 64 lies
    // over it, so subtracting 64 lines the two pictures up. For y the same 64 is used, and the
    // 4-pixel lift of onScreen stays in place.
    return pixel(map, map.margin + 16 * kStartX - 64 + screen.x(),
                 map.margin + 16 * kStartY - 64 + screen.y());
}

// A person placed this many steps from kStart.
struct Placed {
    std::uint8_t sprite;
    int dx, dy;
    int colour = 0;
    // These defaults are written into the object record unchanged.
    int hour1 = 0xFF, hour2 = 0xFF;
    std::uint16_t flag = 0xFFFF;
};

// The image with people, map 1/1 holding only these, in an environment of its own; sprites 5 to 14 walk
// and 15 to 17 stand still, drawn as the walker and the still sprite are.
Bytes withPeople(const std::vector<Placed> &people, std::uint8_t environment = layout::kTown)
{
    Bytes image = peopleImage();
    // The chosen environment goes into the header bytes at offset 2.
    image[kHeaders.offset() + 2] = environment;
    for (std::uint8_t id = 5; id <= 17; ++id) {
        const bool still = id >= 15;
        const At graphics = still ? kStillGraphics : kPersonGraphics;
        // Sprite headers are indexed from id 1. Each gives the graphics address low byte first, a
        // frame byte, the bank and the sprite type. Still sprites get 0x40 where walkers get 0xC0;
        // 0x40 on a walker is the one-frame case the fault test rejects.
        put(image, kSpriteHeaders.offset() + layout::kSpriteHeaderSize * (id - 1u),
            {graphics.address & 0xFF, graphics.address >> 8, still ? 0x40 : 0xC0, graphics.bank,
             still ? layout::kStillSprite : layout::kWalkingSprite, 0});
    }
    // The object count sits just before the first record; 15 there is the fault case "15 objects".
    image[objectRecord(0) - 1] = static_cast<std::uint8_t>(people.size());
    for (std::size_t i = 0; i < people.size(); ++i) {
        const Placed &person = people[i];
        // Steps are stored with kObjectOffset added, y before x, and the flag word low byte first.
        put(image, objectRecord(i),
            {person.sprite, kStartY + person.dy + layout::kObjectOffset,
             kStartX + person.dx + layout::kObjectOffset, kFacesDown, 0, person.hour1, person.hour2,
             person.colour, 0, 0, 0, person.flag & 0xFF, person.flag >> 8});
    }
    return image;
}

Indexes firstScreenPeople(const maps::FirstFrame &frame)
{
    Indexes shown;
    for (const maps::Figure &figure : frame.people) {
        if (figure.onFirstScreen)
            shown.insert(figure.object);
    }
    return shown;
}

} // namespace

class TestFirstFrame : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void aPersonFacesEachWayRightMirrored_data()
    {
        QTest::addColumn<int>("movement");
        QTest::addColumn<int>("colour");     // of the person's pixels
        QTest::addColumn<int>("firstDrawn"); // the columns that show them
        QTest::addColumn<int>("lastDrawn");
        QTest::newRow("down") << int(kFacesDown) << 1 << 0 << 15;
        QTest::newRow("up") << int(kFacesUp) << 2 << 0 << 15;
        // Facing left draws only columns 0 to 3 in colour 3. Facing right is that image mirrored,
        // so columns 12 to 15.
        QTest::newRow("left") << int(kFacesLeft) << 3 << 0 << 3;
        QTest::newRow("right") << int(kFacesRight) << 3 << 12 << 15;
    }
    // clang-format on

    void aPersonFacesEachWayRightMirrored()
    {
        QFETCH(int, movement);
        QFETCH(int, colour);
        QFETCH(int, firstDrawn);
        QFETCH(int, lastDrawn);
        Bytes image = peopleImage();
        // Byte 3 of an object record is its movement, the same place withPeople writes kFacesDown.
        image[objectRecord(kLooksLeft) + 3] = static_cast<std::uint8_t>(movement);
        const MapReader maps = reader(image);
        const auto map = maps.draw(1, 1, TimeOfDay::Day);
        const auto screen = maps.drawFirstScreen(1, 1, kStart, TimeOfDay::Day);
        QVERIFY(map.ok() && screen.ok());
        QCOMPARE(screen.value().width, 160);
        QCOMPARE(screen.value().height, 144);
        const auto &person = kPeople[kLooksLeft];
        // Its own palette: the standing sprite's 2.
        const Rgb own = screenRgb(objectColourWord(kDay, 2, colour));
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QPoint at = onScreen({person.x, person.y}, x, y);
                const bool drawn = x >= firstDrawn && x <= lastDrawn;
                // Columns the sprite leaves transparent must show exactly the ground from the
                // whole map.
                QCOMPARE(pixel(screen.value(), at.x(), at.y()), drawn ? own : ground(map.value(), at));
            }
        }
    }

    // The player over everyone, 4 pixels above his step, facing down in palette 0; colour 0 lets the ground
    // through, so a person's step shows the person only where the player is transparent.
    void thePlayerStandsOverThePersonOnHisStep()
    {
        const MapReader maps = reader();
        const auto &person = kPeople[kLooksLeft];
        const Step start{person.x, person.y};
        const auto frame = firstFrame(maps, 1, 1, start, TimeOfDay::Day);
        QVERIFY(frame.ok());
        QVERIFY(std::ranges::any_of(
            frame.value().people, [&](const maps::Figure &f) { return f.step == start && f.onFirstScreen; }));
        const auto screen = maps.drawFirstScreen(1, 1, start, TimeOfDay::Day);
        QVERIFY(screen.ok());
        const Rgb player = screenRgb(objectColourWord(kDay, 0, 1));
        // The player covers the 16 × 16 square from 64, 60 to 79, 75; the checks just above and
        // below it show the square's edges.
        QCOMPARE(pixel(screen.value(), 64, 60), player);
        QCOMPARE(pixel(screen.value(), 79, 75), player);
        QVERIFY(pixel(screen.value(), 64, 59) != player);
        QVERIFY(pixel(screen.value(), 64, 76) != player);

        // The whole map leaves him out, as he moves with the start: the person shows, and he comes alone.
        const auto map = maps.draw(1, 1, TimeOfDay::Day, true);
        QVERIFY(map.ok());
        // The whole map adds its margin and draws people 4 pixels above their step.
        const int left = map.value().margin + 16 * start.x, top = map.value().margin + 16 * start.y - 4;
        // Palette 2, colour 3 is the person facing left, as at column 0 in the mirroring test, so
        // no player covers the person here.
        QCOMPARE(pixel(map.value(), left, top), screenRgb(objectColourWord(kDay, 2, 3)));
        const auto sprite = maps.drawPlayer(1, 1, TimeOfDay::Day);
        QVERIFY(sprite.ok());
        const auto &rgba = sprite.value().rgba;
        // drawPlayer gives RGBA; its top-left pixel is opaque and in the player's palette 0,
        // colour 1.
        QCOMPARE((Rgb{rgba[0], rgba[1], rgba[2]}), player);
        QCOMPARE(rgba[3], std::uint8_t(0xFF));
    }

    // clang-format off
    void palettesFollowTheColourTheSpriteAndTheLoadedGraphics_data()
    {
        QTest::addColumn<int>("person");
        QTest::addColumn<int>("palette");
        QTest::addColumn<int>("colour"); // at the frame's top-left pixel
        QTest::newRow("colour nibble 9: palette 1") << int(kStoryHides) << 1 << 0;
        QTest::newRow("the still sprite's own, facing ignored") << int(kItemBall) << 3 << 3;
        QTest::newRow("a Pokémon's icon, its first frame") << int(kPokemonIcon) << 0 << 2;
        QTest::newRow("a variable sprite unset: the player") << int(kVariable) << 0 << 1;
        QTest::newRow("not in the town's list: the player's graphics, its palette")
            << int(kNotLoaded) << 4 << 1;
    }
    // clang-format on

    void palettesFollowTheColourTheSpriteAndTheLoadedGraphics()
    {
        QFETCH(int, person);
        QFETCH(int, palette);
        QFETCH(int, colour);
        const MapReader maps = reader();
        const auto screen = maps.drawFirstScreen(1, 1, kStart, TimeOfDay::Day);
        QVERIFY(screen.ok());
        const auto &object = kPeople[person];
        // The walker faces right: its leftmost column is transparent, its rightmost colour 3.
        const int x = person == kStoryHides ? 15 : 0;
        const QPoint at = onScreen({object.x, object.y}, x, 0);
        // A 0 in the colour column is checked as colour 3, which the walker row reads at its
        // rightmost column.
        QCOMPARE(pixel(screen.value(), at.x(), at.y()),
                 screenRgb(objectColourWord(kDay, palette, colour ? colour : 3)));
    }

    // clang-format off
    void theFirstScreenShowsWhoTheFlagsTheHourAndTheWindowLetIn_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("number");
        QTest::addColumn<TimeOfDay>("time");
        QTest::addColumn<Indexes>("shown");
        QTest::addColumn<bool>("storyHides");
        const Indexes always = {kLooksLeft, kStoryHides, kItemBall, kPokemonIcon, kVariable, kNotLoaded};
        // Morning and night each add the person limited to that time.
        Indexes morning = always, night = always;
        morning.insert(kMorningOnly);
        night.insert(kNightOnly);
        QTest::newRow("day") << 1 << 1 << TimeOfDay::Day << always << true;
        QTest::newRow("morning") << 1 << 1 << TimeOfDay::Morning << morning << true;
        QTest::newRow("night") << 1 << 1 << TimeOfDay::Night << night << true;
        // The list hides its flag's person, and makes the variable sprite a still one.
        QTest::newRow("the player's room") << 24 << 7 << TimeOfDay::Day << Indexes{1} << false;
    }
    // clang-format on

    void theFirstScreenShowsWhoTheFlagsTheHourAndTheWindowLetIn()
    {
        QFETCH(int, group);
        QFETCH(int, number);
        QFETCH(TimeOfDay, time);
        QFETCH(Indexes, shown);
        QFETCH(bool, storyHides);
        const auto frame = firstFrame(reader(), group, number, kStart, time);
        // The message reads the reason only when there is an error; on success it is empty.
        QVERIFY2(frame.ok(), frame.ok() ? "" : frame.error().reason.c_str());
        QCOMPARE(firstScreenPeople(frame.value()), shown);
        QCOMPARE(frame.value().storyHides, storyHides);
        QCOMPARE(frame.value().scriptsMayMove, true);
        // In the player's room the list turns the last person's variable sprite into the still
        // one.
        if (group == layout::kPlayersRoomGroup)
            QCOMPARE(frame.value().people.back().sprite, kStill);
    }

    // The story sentence and the person on the start step hold exactly when the saved first screen shows
    // the person: drawn with and without them, the screens differ.
    void theFirstScreenShowsWhoItSaysItShows_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<int>("dy");
        for (int offset = -6; offset <= 6; ++offset) {
            // Every pair is added both ways round, so the rows and the columns around the start
            // both get values on either side of the first screen's reach.
            for (const int across : {-5, -4, 1, 5, 6}) {
                QTest::addRow("dx %d, dy %d", offset, across) << offset << across;
                QTest::addRow("dx %d, dy %d", across, offset) << across << offset;
            }
        }
    }

    void theFirstScreenShowsWhoItSaysItShows()
    {
        QFETCH(int, dx);
        QFETCH(int, dy);
        const Placed person{kStander, dx, dy, 0, 0xFF, 0xFF, kListedFlag};
        const auto frame = firstFrame(reader(withPeople({person})), 1, 1, kStart, TimeOfDay::Day);
        // The same person drawn and absent: the screens differ only if the person is really
        // visible.
        const auto screen = reader(withPeople({person})).drawFirstScreen(1, 1, kStart, TimeOfDay::Day);
        const auto empty = reader(withPeople({})).drawFirstScreen(1, 1, kStart, TimeOfDay::Day);
        QVERIFY(frame.ok() && screen.ok() && empty.ok());
        const bool shown = screen.value().rgb != empty.value().rgb;
        QCOMPARE(frame.value().storyHides, shown);
        QCOMPARE(!firstScreenPeople(frame.value()).empty(), shown);
    }

    // The game gives 12 people a slot, in event order; it keeps graphics for 9 people's sprites and 2 still
    // ones, first come first served, and draws the others with the player's.
    void theGameKeepsTwelveSlotsAndGraphicsForNinePeopleAndTwoThings()
    {
        std::vector<Placed> crowd;
        for (std::uint8_t sprite = 5; sprite <= 17; ++sprite) {
            const int i = sprite - 5;
            // 13 people in a grid six wide, dx −2 to 3 and dy −1 to 1, all close to the start and
            // in environment 4.
            crowd.push_back({sprite, i % 6 - 2, i / 6 - 1});
        }
        const auto frame = firstFrame(reader(withPeople(crowd, 4)), 1, 1, kStart, TimeOfDay::Day);
        QVERIFY(frame.ok());
        std::vector<int> drawnAs, onScreen;
        for (const maps::Figure &figure : frame.value().people) {
            drawnAs.push_back(figure.sprite);
            onScreen.push_back(figure.onFirstScreen);
        }
        // Walkers 5 to 13 keep their graphics; the tenth walker, 14, is drawn as sprite 1. Still
        // sprites 15 and 16 keep theirs; the third, 17, is also drawn as 1.
        QCOMPARE(drawnAs, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 1, 15, 16, 1}));
        // The thirteenth person is past the twelve slots and is not on the first screen.
        QCOMPARE(onScreen, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0}));
    }

    // clang-format off
    void anHourRangeShowsItsPersonWithinIt_data()
    {
        QTest::addColumn<int>("hour1");
        QTest::addColumn<int>("hour2");
        QTest::addColumn<QList<bool>>("shown"); // morning (6:00), day (10:00), night (20:00)
        QTest::newRow("6 to 18") << 6 << 18 << QList<bool>{true, true, false};
        // Both end hours count, as the rows show: 18 to 6 includes 6:00, and 8 to 20 includes
        // 20:00.
        QTest::newRow("18 to 6, over midnight") << 18 << 6 << QList<bool>{true, false, true};
        QTest::newRow("8 to 20") << 8 << 20 << QList<bool>{false, true, true};
        QTest::newRow("the same hour: always") << 3 << 3 << QList<bool>{true, true, true};
    }
    // clang-format on

    void anHourRangeShowsItsPersonWithinIt()
    {
        QFETCH(int, hour1);
        QFETCH(int, hour2);
        QFETCH(QList<bool>, shown);
        const MapReader maps = reader(withPeople({{kStander, 1, 1, 0, hour1, hour2}}));
        QList<bool> found;
        for (const TimeOfDay time : {TimeOfDay::Morning, TimeOfDay::Day, TimeOfDay::Night}) {
            const auto frame = firstFrame(maps, 1, 1, kStart, time);
            QVERIFY(frame.ok());
            // The image holds only this person, so an empty list means the hour hid them.
            found << !frame.value().people.empty();
        }
        QCOMPARE(found, shown);
    }

    // A new game's scene is 0: its script runs as the player arrives, unless it only ends.
    void aSceneStartsOnArrivalWhereSceneZeroDoesSomething_data()
    {
        QTest::addColumn<Bytes>("scene");
        QTest::addColumn<bool>("starts");
        QTest::newRow("no scenes") << Bytes{} << false;
        QTest::newRow("scene 0 ends at once") << Bytes{layout::kEnd} << false;
        QTest::newRow("scene 0 does something") << Bytes{0x0F, 0x01, layout::kEnd} << true;
    }

    void aSceneStartsOnArrivalWhereSceneZeroDoesSomething()
    {
        QFETCH(Bytes, scene);
        QFETCH(bool, starts);
        Bytes image = peopleImage();
        // The scene bytes become the map's scene scripts, with no callbacks.
        putMapScripts(image, scene, {});
        const auto frame = firstFrame(reader(image), 1, 1, kStart, TimeOfDay::Day);
        QVERIFY(frame.ok());
        QCOMPARE(frame.value().sceneOnArrival, starts);
    }

    // Two people on one step: the earlier one is drawn over the later one.
    void earlierPeopleLieOnTop()
    {
        const MapReader maps = reader(withPeople({{kStander, 1, 0, 0x80}, {kStander, 1, 0, 0x90}}));
        const auto screen = maps.drawFirstScreen(1, 1, kStart, TimeOfDay::Day);
        QVERIFY(screen.ok());
        // Pixel 88, 68 lies inside the step right of the start. The expected palette 0 is that of
        // the earlier person, whose colour byte is 0x80.
        QCOMPARE(pixel(screen.value(), 64 + 16 + 8, 60 + 8), screenRgb(objectColourWord(kDay, 0, 1)));
    }

    // Six columns right and five rows down get a slot but are not drawn at the fade-in; the whole map shows
    // them, and never those that a flag FFxx keeps away.
    void theWholeMapShowsEveryonePresent()
    {
        const MapReader maps = reader();
        const auto frame = firstFrame(maps, 1, 1, kStart, TimeOfDay::Day);
        QVERIFY(frame.ok());
        Indexes present;
        for (const maps::Figure &figure : frame.value().people)
            present.insert(figure.object);
        QCOMPARE(present, (Indexes{kLooksLeft, kStoryHides, kItemBall, kPokemonIcon, kVariable, kNotLoaded,
                                   kSixRight, kFiveDown}));
        // The whole map draws people off the first screen as well.
        const auto map = maps.draw(1, 1, TimeOfDay::Day, true);
        QVERIFY(map.ok());
        const auto &far = kPeople[kFiveDown];
        const int left = map.value().margin + 16 * far.x, top = map.value().margin + 16 * far.y - 4;
        // The person five rows down shows in palette 2, colour 1 at the top-left of their lifted
        // square.
        QCOMPARE(pixel(map.value(), left, top), screenRgb(objectColourWord(kDay, 2, 1)));
    }

    // clang-format off
    void aStartOnAnEntranceWalksThePlayerDown_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<Entrance>("entrance");
        QTest::addColumn<int>("standsOnY");
        QTest::newRow("door") << kDoorX << kDoorY << Entrance::Door << kDoorY + 1;
        QTest::newRow("staircase") << kStairX << kStairY << Entrance::Staircase << kStairY + 1;
        // A cave entrance moves him one step down, from y 5 to 6, like a door or a staircase.
        QTest::newRow("cave entrance") << 1 << 5 << Entrance::Cave << 6;
        QTest::newRow("a carpet keeps him") << kCarpetX << kCarpetY << Entrance::None << kCarpetY;
        QTest::newRow("land keeps him") << kStartX << kStartY << Entrance::None << kStartY;
        // A start outside the map is kept as given, with no entrance.
        QTest::newRow("outside the map") << 20 << 20 << Entrance::None << 20;
    }
    // clang-format on

    void aStartOnAnEntranceWalksThePlayerDown()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(Entrance, entrance);
        QFETCH(int, standsOnY);
        const auto frame = firstFrame(reader(), 1, 1, {x, y}, TimeOfDay::Day);
        QVERIFY(frame.ok());
        QCOMPARE(frame.value().entrance, entrance);
        QCOMPARE(frame.value().start, (Step{x, y}));
        QCOMPARE(frame.value().standing, (Step{x, standsOnY}));
    }

    // The background and the people change colour with the hour; a house's palette mode keeps its day.
    void theHourColoursTheMapUnlessItsModeForcesIt()
    {
        const MapReader town = reader();
        const auto day = town.drawFirstScreen(1, 1, kStart, TimeOfDay::Day);
        const auto night = town.drawFirstScreen(1, 1, kStart, TimeOfDay::Night);
        QVERIFY(day.ok() && night.ok());
        // At night the player at 64, 60 takes the night row's palette 0, colour 1.
        QCOMPARE(pixel(night.value(), 64, 60), screenRgb(objectColourWord(layout::kNightRow, 0, 1)));
        // Ground far from anyone: block 1's pattern tile, palette 1, colour 3 at its top-left pixel.
        const QPoint ground = onScreen({7, 3}, 0, 4);
        QCOMPARE(pixel(day.value(), ground.x(), ground.y()), screenRgb(colourWord(1, 3)));
        // The night ground uses colour word 0x11 where the day ground uses 1.
        QCOMPARE(pixel(night.value(), ground.x(), ground.y()), screenRgb(colourWord(0x11, 3)));

        Bytes house = peopleImage();
        // Header byte 7 set to 1 is the palette mode that keeps the day's colours.
        house[kHeaders.offset() + 7] = 1;
        const auto forced = reader(house).drawFirstScreen(1, 1, kStart, TimeOfDay::Night);
        QVERIFY(forced.ok());
        QCOMPARE(pixel(forced.value(), 64, 60), pixel(day.value(), 64, 60));
        // Both the player and the ground must match the day screen even though night was asked
        // for.
        QCOMPARE(pixel(forced.value(), ground.x(), ground.y()), pixel(day.value(), ground.x(), ground.y()));
    }

    void eventsAreReadWithTheirSteps()
    {
        const auto events = reader().events(1, 1);
        QVERIFY(events.ok());
        const maps::MapEvents &read = events.value();
        // Only the first warp is checked field by field, with the door as its step.
        QCOMPARE(read.warps.size(), std::size_t(3));
        QCOMPARE(read.warps[0].step, (Step{kDoorX, kDoorY}));
        QCOMPARE(read.warps[0].group, 1);
        QCOMPARE(read.warps[0].number, 2);
        QCOMPARE(read.warps[0].destinationWarp, 1);
        QCOMPARE(read.coordEvents.size(), std::size_t(1));
        QCOMPARE(read.coordEvents[0].step, (Step{3, 3}));
        QCOMPARE(read.bgEvents.size(), std::size_t(2));
        QCOMPARE(read.bgEvents[1].step, (Step{6, 4}));
        QCOMPARE(read.bgEvents[1].kind, ::maps::kHiddenItem);
        // Every person in kPeople is read as an object, including those without a slot.
        QCOMPARE(read.objects.size(), std::size(kPeople));
        QCOMPARE(read.objects[kItemBall].step, (Step{kPeople[kItemBall].x, kPeople[kItemBall].y}));
        QCOMPARE(read.objects[kItemBall].kind, ::maps::kItemBall);
        QCOMPARE(read.objects[kStoryHides].colour, std::uint8_t(9));
    }

    // clang-format off
    void malformedRecordsAreTypedFailures_data()
    {
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("number");
        QTest::addColumn<Fault>("fault");
        Bytes tooMany = peopleImage();
        tooMany[objectRecord(0) - 1] = 15;
        QTest::newRow("15 objects") << tooMany << 1 << 1 << Fault::BadEvents;
        Bytes pastTheBank = peopleImage();
        // The attributes word at offset 9 points to 0x7FFE, and 40 is written at the byte before 4
        // × kBankSize, so the records it counts run past the bank's end.
        putWord(pastTheBank, kMovedAttributes1.offset() + 9, 0x7FFE);
        pastTheBank[layout::kBankSize * 4 - 1] = 40;
        QTest::newRow("warps past the bank's end") << pastTheBank << 1 << 1 << Fault::BadEvents;
        Bytes badType = peopleImage();
        // Byte 4 of a sprite header is its type; 9 is not one.
        badType[kSpriteHeaders.offset() + layout::kSpriteHeaderSize * (kStander - 1) + 4] = 9;
        QTest::newRow("a sprite of no type") << badType << 1 << 1 << Fault::BadSprite;
        Bytes shortSprite = peopleImage();
        shortSprite[kSpriteHeaders.offset() + layout::kSpriteHeaderSize * (kStander - 1) + 2] = 0x40;
        QTest::newRow("a person with one frame") << shortSprite << 1 << 1 << Fault::BadSprite;
        Bytes callbacks = peopleImage();
        putWord(callbacks, kMovedAttributes1.offset() + 7, 0x7FFF);
        // The scene-script pointer at offset 7 points to 0x7FFF; a count of 3 there needs bytes
        // beyond the bank.
        callbacks[layout::kBankSize * 4 - 1] = 3;
        QTest::newRow("scene scripts past the bank's end") << callbacks << 1 << 1 << Fault::BadScript;
        Bytes endless = peopleImage();
        endless[kFlagList.offset() + 9] = 0x33;
        // Map 24/7 is the player's room, the map that reads the flag list.
        QTest::newRow("a flag list without end") << endless << 24 << 7 << Fault::BadScript;
        Bytes unknown = peopleImage();
        unknown[kFlagList.offset() + 3] = 0x77;
        QTest::newRow("a flag list with another command") << unknown << 24 << 7 << Fault::BadScript;
    }
    // clang-format on

    void malformedRecordsAreTypedFailures()
    {
        QFETCH(Bytes, image);
        QFETCH(int, group);
        QFETCH(int, number);
        QFETCH(Fault, fault);
        const auto screen = reader(image).drawFirstScreen(group, number, kStart, TimeOfDay::Day);
        // Each malformed image must fail with its own fault, not merely fail.
        QVERIFY(!screen.ok());
        QCOMPARE(screen.error().fault, fault);
    }
};

QTEST_GUILESS_MAIN(TestFirstFrame)
#include "tst_firstframe.moc"
