/*
 * Checks the map catalogue: that it holds 368 maps, each with a group and number in range, a size
 * and a name, and that find(group, number) returns the right map or a null pointer. The second
 * test is table-driven: QFETCH reads back each row that its _data slot adds.
 */
#include "MapCatalogue.h"

#include <QTest>

using maps::MapCatalogue;

class TestMaps : public QObject {
    Q_OBJECT

private slots:
    void theListHoldsEveryMap()
    {
        const MapCatalogue &catalogue = MapCatalogue::goldSilver();
        // The count is checked first, so a short or padded list fails here before the loop checks
        // each entry's bounds.
        QCOMPARE(catalogue.all().size(), std::size_t(368));
        for (const maps::MapInfo &map : catalogue.all()) {
            QVERIFY(map.group >= 1 && map.group <= 26 && map.number >= 1 && map.number <= 82);
            QVERIFY(map.size.widthBlocks > 0 && map.size.heightBlocks > 0 && !map.name.empty());
        }
    }

    // clang-format off
    void groupAndNumberNameAMap_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name"); // empty: no map
        QTest::addColumn<int>("lastX");
        QTest::addColumn<int>("lastY");
        QTest::newRow("the default start") << 24 << 7 << "Player's House 2F" << 7 << 5;
        QTest::newRow("first map") << 1 << 1 << "Olivine Pokecenter 1F" << 9 << 7;
        QTest::newRow("last map of group 1") << 1 << 14 << "Olivine City" << 39 << 35;
        // Group 1 ends at number 14, so 15 must miss even though it lies inside the 1 to 82 that
        // the first test allows.
        QTest::newRow("past group 1's last map") << 1 << 15 << "" << 0 << 0;
        QTest::newRow("widest map") << 24 << 2 << "Route 27" << 79 << 17;
        QTest::newRow("tallest map") << 24 << 1 << "Route 26" << 19 << 107;
        QTest::newRow("group and number 0") << 0 << 0 << "" << 0 << 0;
        QTest::newRow("number 0") << 24 << 0 << "" << 0 << 0;
        QTest::newRow("group 0") << 0 << 7 << "" << 0 << 0;
        QTest::newRow("group past the last") << 27 << 1 << "" << 0 << 0;
    }
    // clang-format on

    void groupAndNumberNameAMap()
    {
        QFETCH(int, group);
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(int, lastX);
        QFETCH(int, lastY);

        const maps::MapInfo *map = MapCatalogue::goldSilver().find(group, number);

        // A null result must match an empty name, so the early return never hides a map that
        // should have been found.
        QCOMPARE(map != nullptr, !name.isEmpty());
        if (!map)
            return;
        QCOMPARE(QString::fromStdString(map->name), name);
        QCOMPARE(map->size.lastX(), lastX);
        QCOMPARE(map->size.lastY(), lastY);
    }
};

QTEST_GUILESS_MAIN(TestMaps)
#include "tst_maps.moc"
