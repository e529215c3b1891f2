#include "MapReader.h"
#include "SyntheticTownMap.h"
#include "TownMap.h"

#include <QTest>

using namespace synthetic::town;
using maps::Region;
using maps::TownMapScreen;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(std::optional<TownMapScreen>)
Q_DECLARE_METATYPE(std::uint16_t)

namespace {

maps::MapReader reader(Bytes image, const maps::Release &release = maps::Release::goldSilver())
{
    auto opened = maps::MapReader::fromImage(image::ImageBytes(std::move(image)), release);
    if (!opened.ok())
        qFatal("the synthetic image's maps cannot be read: %s", opened.error().reason.c_str());
    return std::move(opened.value());
}

const maps::TownMap &townOf(const maps::MapReader &read)
{
    const auto &town = read.townMap();
    if (!town.ok())
        qFatal("the synthetic Town Map cannot be read: %s", town.error().reason.c_str());
    return town.value();
}

std::array<std::uint8_t, 3> pixel(const maps::MapPicture &picture, int x, int y)
{
    const auto at = static_cast<std::size_t>((y * picture.width + x) * 3);
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

// Object palette p's colour c in the day, as the sprites take them.
std::array<std::uint8_t, 3> objectColour(int palette, int colour)
{
    return synthetic::maps::screenRgb(
        synthetic::maps::objectColourWord(maps::layout::kDayRow, palette, colour));
}

std::array<std::uint8_t, 3> townColour(int palette, int colour, bool girl = false)
{
    return synthetic::maps::screenRgb(townColourWord(palette, colour, girl));
}

// Row by row, a row of cells from a column.
std::vector<std::uint8_t> cells(const std::array<std::uint8_t, maps::kTownMapCells> &tiles, int column,
                                int row, int count)
{
    const auto from = tiles.begin() + row * maps::kTownMapColumns + column;
    return {from, from + count};
}

} // namespace

class TestTownMap : public QObject {
    Q_OBJECT

private slots:
    // A new game that starts on a special map shows the place the game's tables give for map 0/0, as of any
    // map: a fixed byte of the image, which may name a landmark past the table, or lie in memory.
    void aNewGamesSpecialStartShowsTheTablesPlaceForNoMap_data()
    {
        QTest::addColumn<std::uint16_t>("headers");
        QTest::addColumn<int>("landmark");
        QTest::addColumn<std::optional<TownMapScreen>>("screen");
        QTest::addColumn<std::uint16_t>("pastTableName");
        const std::uint16_t here = kNoMapHeaders.address, names = kNames.address;
        QTest::newRow("Johto's first, as US Gold's")
            << here << kNewBark << std::optional(TownMapScreen{Region::Johto, kNewBark, kNewBark, false})
            << names;
        QTest::newRow("a Kanto landmark")
            << here << kPallet << std::optional(TownMapScreen{Region::Kanto, kPallet, kPallet, false})
            << names;
        QTest::newRow("past the table, in Kanto's range")
            << here << 9 << std::optional(TownMapScreen{Region::Kanto, 9, 9, false}) << names;
        // As Japanese Silver's: an empty name box, measured in the game.
        QTest::newRow("past the table, its name in the console's memory")
            << here << 9 << std::optional(TownMapScreen{Region::Kanto, 9, 9, false}) << std::uint16_t(0xFA47);
        QTest::newRow("the special landmark again")
            << here << 0 << std::optional(TownMapScreen{Region::Johto, 0, 0, false}) << names;
        QTest::newRow("in the console's memory")
            << std::uint16_t(0x8000) << 0 << std::optional<TownMapScreen>() << names;
    }

    void aNewGamesSpecialStartShowsTheTablesPlaceForNoMap()
    {
        QFETCH(std::uint16_t, headers);
        QFETCH(int, landmark);
        QFETCH(std::optional<TownMapScreen>, screen);
        QFETCH(std::uint16_t, pastTableName);
        Bytes image = withTownMap(synthetic::maps::mapImage());
        putNoMapLandmark(image, headers, static_cast<std::uint8_t>(landmark));
        // Entry 9, past the table: off the screen, with a name that ends at once.
        const std::size_t entry = synthetic::maps::kLandmarks.offset() + layout::kLandmarkSize * 9;
        put(image, entry,
            {200, 200, static_cast<std::uint8_t>(pastTableName & 0xFF),
             static_cast<std::uint8_t>(pastTableName >> 8)});
        image[kNames.offset()] = 0x50;
        const auto read = reader(image);
        const maps::TownMap &town = townOf(read);

        const auto shown = town.newGameSpecialScreen();

        QCOMPARE(shown.has_value(), screen.has_value());
        if (!screen)
            return;
        QCOMPARE(shown->region, screen->region);
        QCOMPARE(shown->cursor, screen->cursor);
        QCOMPARE(shown->player, screen->player);
        QCOMPARE(shown->onShip, screen->onShip);
        const auto picture = town.draw(*shown, maps::Player::Boy);
        const auto plain = town.draw({shown->region, 0, std::nullopt, false}, maps::Player::Boy);
        if (landmark == kNewBark || landmark == kPallet) {
            const auto place = kPlaces[static_cast<std::size_t>(landmark)];
            QCOMPARE(pixel(picture, place.x - 1, place.y - 9), objectColour(0, 1));
            QVERIFY(town.tiles(*shown) != town.tiles({shown->region, 0, std::nullopt, false}));
        } else {
            // Nothing to draw, or all of it off the screen, and an empty name box.
            QCOMPARE(picture.rgb, plain.rgb);
        }
    }

    void aStartsLandmarkPicksTheScreen_data()
    {
        QTest::addColumn<int>("landmark");
        QTest::addColumn<std::optional<TownMapScreen>>("screen");
        QTest::newRow("Johto") << kViolet
                               << std::optional(TownMapScreen{Region::Johto, kViolet, kViolet, false});
        QTest::newRow("Kanto from its first landmark")
            << kPallet << std::optional(TownMapScreen{Region::Kanto, kPallet, kPallet, false});
        QTest::newRow("the Fast Ship: Johto, the cursor at home")
            << kFastShip << std::optional(TownMapScreen{Region::Johto, kNewBark, kFastShip, true});
        QTest::newRow("the special landmark has no place") << 0 << std::optional<TownMapScreen>();
        QTest::newRow("past the table") << kFastShip + 1 << std::optional<TownMapScreen>();
    }
    void aStartsLandmarkPicksTheScreen()
    {
        QFETCH(int, landmark);
        QFETCH(std::optional<TownMapScreen>, screen);
        const auto read = reader(withTownMap(synthetic::maps::mapImage()));
        const auto shown = townOf(read).screenOf(landmark);
        QCOMPARE(shown.has_value(), screen.has_value());
        if (screen) {
            QCOMPARE(shown->region, screen->region);
            QCOMPARE(shown->cursor, screen->cursor);
            QCOMPARE(shown->player, screen->player);
            QCOMPARE(shown->onShip, screen->onShip);
        }
    }

    void theCursorRunsThroughTheRegionInTheGamesOrder()
    {
        const auto read = reader(withTownMap(synthetic::maps::mapImage()));
        const maps::TownMap &town = townOf(read);
        QCOMPARE(town.next(Region::Johto, kNewBark), kViolet);
        QCOMPARE(town.next(Region::Johto, kViolet), kNewBark);
        QCOMPARE(town.previous(Region::Johto, kNewBark), kViolet);
        QCOMPARE(town.previous(Region::Kanto, kPlateau), kPallet);
        QCOMPARE(town.landmark(kViolet).name, std::string("VIOLET CITY"));
        QCOMPARE(town.landmark(kViolet).x, 92);
        QCOMPARE(town.landmark(kViolet).y, 76);
    }

    // The name box: the card icons, the marker, the name on two lines from its first line break, and the
    // line under the box; the region's tilemap below.
    void theNameBoxHoldsTheLandmarksName()
    {
        const auto read = reader(withTownMap(synthetic::maps::mapImage()));
        const auto tiles = townOf(read).tiles({Region::Johto, kViolet, kNewBark, false});
        using Row = std::vector<std::uint8_t>;
        QCOMPARE(cells(tiles, 0, 0, 20), (Row{0x46, 0x47, 0x40, 0x41, 0x4F, 0x4F, 0x4F, 0x4F, 0x34, 0x95,
                                              0x88, 0x8E, 0x8B, 0x84, 0x93, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}));
        QCOMPARE(cells(tiles, 0, 1, 20), (Row{0x56, 0x57, 0x50, 0x51, 0x4F, 0x4F, 0x4F, 0x4F, 0x7F, 0x82,
                                              0x88, 0x93, 0x98, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F}));
        Row line(20, 0x07);
        line.front() = 0x06;
        line.back() = 0x17;
        QCOMPARE(cells(tiles, 0, 2, 20), line);
        QCOMPARE(tiles[5 * 20 + 7], johtoCell(5 * 20 + 7));
        const auto kanto = townOf(read).tiles({Region::Kanto, kPallet, std::nullopt, false});
        QCOMPARE(kanto[17 * 20 + 19], kantoCell(17 * 20 + 19));
    }

    // Japanese names: one line under the marks of voiced kana, in a box with corners; "route" spelt out.
    void japaneseNamesTakeTheirOwnBox()
    {
        Bytes image = withTownMap(synthetic::maps::japaneseMapImage());
        const std::size_t route29 = kNames.offset() + 0x40;
        put(image, route29, {0xF8, 0xFF, 0x35, 0x50});
        putWord(image, synthetic::maps::kLandmarks.offset() + 4 * kViolet + 2, image::addressOf(route29));
        const auto read = reader(image);
        using Row = std::vector<std::uint8_t>;
        const auto home = townOf(read).tiles({Region::Johto, kNewBark, kNewBark, false});
        QCOMPARE(cells(home, 8, 0, 12),
                 (Row{0x30, 0x7F, 0x7F, 0xE5, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x31}));
        QCOMPARE(cells(home, 8, 1, 12),
                 (Row{0x7F, 0xA9, 0x85, 0x99, 0x8F, 0x82, 0xAB, 0x7F, 0x7F, 0x7F, 0x7F, 0x34}));
        QCOMPARE(cells(home, 8, 2, 12),
                 (Row{0x32, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x33}));
        QCOMPARE(home[2 * 20 + 3], johtoCell(2 * 20 + 3)); // no line under the icons
        const auto route = townOf(read).tiles({Region::Johto, kViolet, kNewBark, false});
        QCOMPARE(cells(route, 9, 1, 8), (Row{0xF8, 0xFF, 0xCA, 0xDE, 0x7F, 0xC4, 0xB3, 0xDB}));
        QCOMPARE(cells(route, 9, 0, 8), (Row{0x7F, 0x7F, 0xE5, 0x7F, 0x7F, 0xE5, 0x7F, 0x7F}));
        QCOMPARE(townOf(read).landmark(kViolet).name, std::string("２９ばん　どうろ"));
    }

    // Every cell in its tile's palette, the text in palette 0; the arrow, then the icon, then the cursor on
    // top of each other.
    void theScreenIsPaintedAsTheGameShowsIt_data()
    {
        QTest::addColumn<bool>("crystal");
        QTest::addColumn<maps::Player>("player");
        QTest::newRow("Gold and Silver") << false << maps::Player::Boy;
        QTest::newRow("Crystal's boy") << true << maps::Player::Boy;
        QTest::newRow("Crystal's girl") << true << maps::Player::Girl;
    }
    void theScreenIsPaintedAsTheGameShowsIt()
    {
        QFETCH(bool, crystal);
        QFETCH(maps::Player, player);
        const bool girl = player == maps::Player::Girl;
        const auto read = reader(withTownMap(crystal ? synthetic::maps::asCrystal(synthetic::maps::mapImage())
                                                     : synthetic::maps::mapImage(),
                                             crystal),
                                 crystal ? maps::Release::crystal() : maps::Release::goldSilver());
        const maps::TownMap &town = townOf(read);
        const auto picture = town.draw({Region::Johto, kViolet, kNewBark, false}, player);
        QCOMPARE(picture.width, 160);
        QCOMPARE(picture.height, 144);
        // Cells of Johto's tilemap; the second is of palette 3, which the girl's colours change.
        for (const int cell : {10 * 20 + 4, 4 * 20 + 11}) {
            const std::uint8_t id = johtoCell(cell);
            QCOMPARE(pixel(picture, cell % 20 * 8 + 4, cell / 20 * 8 + 4),
                     townColour(tilePalette(id), townTileColour(id), girl));
        }
        QCOMPARE(tilePalette(johtoCell(4 * 20 + 11)), 3);
        // The marker, a Pokégear tile; a blank of the box, and a letter's clear pixel, in palette 0.
        QCOMPARE(pixel(picture, 8 * 8 + 4, 4),
                 townColour(tilePalette(0x34), gearTileColour(0x34 - 0x30), girl));
        QCOMPARE(pixel(picture, 19 * 8 + 4, 4), townColour(0, 0, girl));
        // The arrow over the map card's icon; the cursor around VIOLET; the icon on NEW BARK, the girl's in
        // her own palette.
        QCOMPARE(pixel(picture, 16, 12), objectColour(0, kArrowColour));
        QCOMPARE(pixel(picture, kPlaces[kViolet].x - 16, kPlaces[kViolet].y - 24),
                 objectColour(0, kCursorColour));
        QCOMPARE(pixel(picture, kPlaces[kNewBark].x - 1, kPlaces[kNewBark].y - 9),
                 girl ? objectColour(1, 3) : objectColour(0, 1));
        // The ship in the place of the icon, in the icon's palette: the girl's is her own.
        const auto onShip = town.draw(*town.screenOf(kFastShip), player);
        QCOMPARE(pixel(onShip, kPlaces[kFastShip].x - 16, kPlaces[kFastShip].y - 24),
                 objectColour(girl ? 1 : 0, kShipColour));
    }

    // The maps still read; only the Town Map says why it cannot be drawn.
    void anImageWithoutATablesCodeStillOpens_data()
    {
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<QString>("reason");
        Bytes noRegion = withTownMap(synthetic::maps::mapImage());
        noRegion[kRegionCodeAt] = 0;
        QTest::newRow("missing") << noRegion << "the code that picks the region shown is not found";
        Bytes twice = withTownMap(synthetic::maps::mapImage());
        std::copy_n(twice.begin() + kJohtoCodeAt, 16, twice.begin() + kJohtoCodeAt + 0x40);
        QTest::newRow("twice") << twice << "the code that moves the cursor in Johto is found more than once";
        Bytes badTiles = withTownMap(synthetic::maps::mapImage());
        badTiles[kGearTiles.offset() + 3 * 10] = 0xFF;
        QTest::newRow("too few tiles") << badTiles << "the Pokégear's tiles: they hold too few tiles";
        Bytes noLoader = withTownMap(synthetic::maps::japaneseMapImage());
        noLoader[kRouteLoad] = 0;
        QTest::newRow("no route text") << noLoader << "the code that writes \"route\" in names is not found";
    }
    void anImageWithoutATablesCodeStillOpens()
    {
        QFETCH(Bytes, image);
        QFETCH(QString, reason);
        const auto read = reader(image);
        QVERIFY(read.size(1, 1).ok());
        const auto &town = read.townMap();
        QVERIFY(!town.ok());
        QCOMPARE(QString::fromStdString(town.error().reason), reason);
    }

    void aMapSaysItsLandmarkAndWhetherItLiesOutdoors()
    {
        const auto read = reader(withTownMap(synthetic::maps::mapImage()));
        QCOMPARE(read.place(1, 1).value().landmark, kNewBark);
        QVERIFY(read.place(1, 1).value().outdoors);
        QCOMPARE(read.place(1, 2).value().landmark, 0);
        QVERIFY(!read.place(9, 9).ok());
    }
};

QTEST_GUILESS_MAIN(TestTownMap)
#include "tst_townmap.moc"
