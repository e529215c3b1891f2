/*
 * Checks two Town Map lookups against the synthetic map image: which maps belong to a landmark, in
 * what order, and what status text and screen place a map named in the boxes gets. Each case
 * patches bytes of the image's map header table, reads the image back through reader() and queries
 * the doc functions with the Gold/Silver catalogue.
 */
#include "SyntheticTownMap.h"
#include "TownMapPlaces.h"

#include <QTest>

using namespace synthetic::town;

namespace {

// Stops the whole run with the reader's reason if a patched image cannot be read, so no case
// continues without a reader.
maps::MapReader reader(Bytes image)
{
    auto opened = maps::MapReader::fromImage(image::ImageBytes(std::move(image)));
    if (!opened.ok())
        qFatal("the synthetic image's maps cannot be read: %s", opened.error().reason.c_str());
    return std::move(opened.value());
}

// Fills bank and number from the arguments, sets the next two boxes to "1" and leaves the last one
// empty.
fields::FieldTexts boxes(const char *bank, const char *number)
{
    return {
        QString::fromLatin1(bank), QString::fromLatin1(number), QStringLiteral("1"), QStringLiteral("1"), {}};
}

} // namespace

class TestTownMapPlaces : public QObject {
    Q_OBJECT

private slots:
    // Map 1/1 indoors and 1/2 in the open, both at NEW BARK: the one in the open comes first.
    void aLandmarksMapsInTheOpenComeFirst()
    {
        Bytes image = withTownMap(synthetic::maps::mapImage());
        // Byte 5 of the second header (map 1/2) is the byte the status test writes a landmark
        // into, so both maps now share NEW BARK.
        image[synthetic::maps::kHeaders.offset() + 2] = 4;
        image[synthetic::maps::kHeaders.offset() + layout::kHeaderSize + 5] = kNewBark;
        const auto read = reader(image);
        const auto maps = doc::landmarkMaps(read, maps::MapCatalogue::goldSilver(), kNewBark);
        QCOMPARE(maps.size(), std::size_t(2));
        QCOMPARE(maps[0].number, 2);
        QCOMPARE(maps[1].number, 1);
        // No header carries the Plateau landmark, so its list comes back empty rather than as an
        // error.
        QVERIFY(doc::landmarkMaps(read, maps::MapCatalogue::goldSilver(), kPlateau).empty());
    }

    void theStatusNamesTheLandmarkAndTheMap_data()
    {
        QTest::addColumn<int>("landmark");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("placed");
        QTest::newRow("a town") << kViolet << "Landmark: VIOLET CITY. Map: Olivine Pokecenter 1F." << true;
        QTest::newRow("the ship") << kFastShip
                                  << "Landmark: SHIP, which the game shows off the coast, with the cursor on "
                                     "NEW BARK. Map: Olivine Pokecenter 1F."
                                  << true;
        // Landmark 0 still counts as placed, because the screen falls back to NEW BARK.
        QTest::newRow("the special landmark")
            << 0
            << "Olivine Pokecenter 1F has no place on the Town Map: the game shows the place of the map the "
               "player came from, and a new game came from none: it shows NEW BARK, as its tables give for "
               "no "
               "map."
            << true;
    }
    void theStatusNamesTheLandmarkAndTheMap()
    {
        QFETCH(int, landmark);
        QFETCH(QString, status);
        QFETCH(bool, placed);
        Bytes image = withTownMap(synthetic::maps::mapImage());
        image[synthetic::maps::kHeaders.offset() + 5] = static_cast<std::uint8_t>(landmark);
        const auto read = reader(image);
        const auto &catalogue = maps::MapCatalogue::goldSilver();
        // Map 1/1, whose landmark byte was just written, is named through the boxes; 9/9 below
        // names no map and gets kNoSuchMap whatever the landmark is.
        const auto start =
            doc::townMapStart(doc::namedMap(boxes("1", "1"), catalogue, &read), read, read.townMap().value());
        QCOMPARE(start.status, status);
        QCOMPARE(start.screen.has_value(), placed);
        QCOMPARE(
            doc::townMapStart(doc::namedMap(boxes("9", "9"), catalogue, &read), read, read.townMap().value())
                .status,
            doc::kNoSuchMap);
    }
};

QTEST_GUILESS_MAIN(TestTownMapPlaces)
#include "tst_townmapplaces.moc"
