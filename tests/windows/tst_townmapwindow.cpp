#include "GamePicture.h"
#include "MainWindowFixture.h"
#include "MapReader.h"
#include "MapWindow.h"
#include "SyntheticImage.h"
#include "SyntheticTownMap.h"
#include "TownMapView.h"
#include "TownMapWindow.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace synthetic::town;

namespace {

// The synthetic image with its Town Map, starting on map 1/1 (NEW BARK) at X 3, Y 2; map 1/2 lies at
// PALLET, in Kanto, and the player's room 24/7 has the special landmark; group 24's first map, indoors, lies
// at NEW BARK too. Spawn points: the start, 1/2 at X 1, Y 1, and a step outside 1/1.
QByteArray townImage(Bytes bytes = withTownMap(synthetic::maps::peopleImage()))
{
    bytes[synthetic::maps::kHeaders.offset() + layout::kHeaderSize + 5] = kPallet;
    bytes[synthetic::maps::kPlayersRoomHeaders.offset() + 5] = kNewBark;
    QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    const auto table = static_cast<qsizetype>(rom::layout::kLocationOffset);
    image.replace(table, 16,
                  QByteArray::fromHex("01010302"
                                      "01020101"
                                      "01012020"
                                      "FFFFFFFF"));
    return image;
}

QColor objectColour(int palette, int colour)
{
    const auto rgb =
        synthetic::maps::screenRgb(synthetic::maps::objectColourWord(maps::layout::kDayRow, palette, colour));
    return QColor(rgb[0], rgb[1], rgb[2]);
}

} // namespace

class TestTownMapWindow : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    TownMapWindow *townWindow() const { return m_window->findChild<TownMapWindow *>(); }
    TownMapView *view() const { return control<TownMapView>("townMapView", townWindow()); }
    // Where the view shows a pixel of the screen, at the zoom it shows.
    QPoint onView(int x, int y) const
    {
        const int zoom = view()->shownZoom();
        return {zoom * x + zoom / 2, zoom * y + zoom / 2};
    }
    QPoint landmarkPoint(int id) const
    {
        return onView(kPlaces[static_cast<std::size_t>(id)].x - 8,
                      kPlaces[static_cast<std::size_t>(id)].y - 16);
    }
    QString status() const { return control<QLabel>("townMapStatus", townWindow())->text(); }
    QListWidget *landmarkMaps() const { return control<QListWidget>("landmarkMaps", townWindow()); }
    QTreeWidget *spawns() const { return control<QTreeWidget>("spawnPoints", townWindow()); }
    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    QStringList boxes() const
    {
        return {box("mBank")->text(), box("mNum")->text(), box("xPos")->text(), box("yPos")->text()};
    }
    QColor shown(QPoint at) const { return view()->grab().toImage().pixelColor(at); }

    QString openTownMap(const QByteArray &image = townImage())
    {
        const QString path = m_dir.filePath(QStringLiteral("town.gbc"));
        if (!synthetic::writeFile(path, image))
            qFatal("cannot write the test image");
        m_desktop->fileNamesToChoose << path;
        item("mnuOpen")->trigger();
        QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);
        if (!townWindow() || !townWindow()->isVisible())
            qFatal("Ctrl+T opened no Town Map");
        return path;
    }

    void typeInto(const char *name, const QString &keys)
    {
        box(name)->clear();
        box(name)->setFocus();
        QTest::keyClicks(box(name), keys);
    }

    void clickItem(QAbstractItemView *list, const QModelIndex &index)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }

private slots:
    void init() { showWindow(); }
    void cleanup() { closeWindow(); }

    // The start's region with the icon on its landmark; other starts move it at once, or say it has no place.
    void itShowsWhereTheStartLiesAndFollowsTheBoxes()
    {
        openTownMap();
        const auto *regions = control<QTabBar>("townMapRegion", townWindow());
        QCOMPARE(regions->currentIndex(), 0);
        const QPoint home = onView(kPlaces[kNewBark].x - 1, kPlaces[kNewBark].y - 9);
        QCOMPARE(shown(home), objectColour(0, 1));
        QVERIFY2(status().startsWith(QStringLiteral("Landmark: NEW BARK. Map: ")), qPrintable(status()));

        typeInto("mNum", QStringLiteral("2"));
        QCOMPARE(regions->currentIndex(), 1);
        QCOMPARE(shown(onView(kPlaces[kPallet].x - 1, kPlaces[kPallet].y - 9)), objectColour(0, 1));
        QVERIFY2(status().startsWith(QStringLiteral("Landmark: PALLET.")), qPrintable(status()));

        // A special map: the place the game's tables give for no map, since a new game comes from none.
        typeInto("mBank", QStringLiteral("24"));
        typeInto("mNum", QStringLiteral("7"));
        QVERIFY2(status().contains(QStringLiteral("has no place on the Town Map")), qPrintable(status()));
        QVERIFY2(status().endsWith(QStringLiteral("it shows NEW BARK, as its tables give for no map.")),
                 qPrintable(status()));
        QCOMPARE(regions->currentIndex(), 0);
        QCOMPARE(shown(home), objectColour(0, 1));
    }

    // The game's cursor and the name where the mouse rests, for the eye and for a screen reader.
    void hoveringALandmarkNamesIt()
    {
        openTownMap();
        QTest::mouseMove(view(), landmarkPoint(kViolet));
        QTRY_COMPARE(heardName(view()), QStringLiteral("VIOLET CITY"));
        QCOMPARE(view()->toolTip(), QStringLiteral("VIOLET CITY"));
        QVERIFY2(status().startsWith(QStringLiteral("Under the mouse: VIOLET CITY.")), qPrintable(status()));
        QCOMPARE(shown(onView(kPlaces[kViolet].x - 16, kPlaces[kViolet].y - 24)),
                 objectColour(0, kCursorColour));
    }

    // A click lists the landmark's maps, the one in the open first; choosing one shows it in the Map window,
    // and a double-click takes the first at once.
    void aLandmarksMapsGoToTheMapWindow()
    {
        openTownMap();
        QTest::mouseClick(view(), Qt::LeftButton, {}, landmarkPoint(kNewBark));
        QCOMPARE(landmarkMaps()->count(), 2);
        QVERIFY(landmarkMaps()->item(0)->text().endsWith(QStringLiteral("(1, 1)")));
        QVERIFY(landmarkMaps()->item(1)->text().endsWith(QStringLiteral("(24, 1)")));

        clickItem(landmarkMaps(), landmarkMaps()->model()->index(1, 0));
        QCOMPARE(boxes(), (QStringList{"24", "1", "3", "2"}));
        auto *mapWindow = m_window->findChild<MapWindow *>();
        QVERIFY(mapWindow && mapWindow->isVisible());

        QTest::mouseDClick(view(), Qt::LeftButton, {}, landmarkPoint(kNewBark));
        QCOMPARE(boxes(), (QStringList{"1", "1", "3", "2"}));
    }

    // The window opens with the picture focused; Up and Down run through the region's landmarks in the game's
    // order, Enter picks, Ctrl+Tab goes to the other region and Tab leaves the picture.
    void theKeysMoveTheCursor()
    {
        openTownMap();
        QApplication::setActiveWindow(townWindow());
        QTRY_VERIFY(townWindow()->isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), view());
        QTest::keyClick(view(), Qt::Key_Up);
        QCOMPARE(heardName(view()), QStringLiteral("VIOLET CITY"));
        QTest::keyClick(view(), Qt::Key_Up);
        QCOMPARE(heardName(view()), QStringLiteral("NEW BARK"));
        QTest::keyClick(view(), Qt::Key_Down);
        QCOMPARE(heardName(view()), QStringLiteral("VIOLET CITY"));
        QTest::keyClick(view(), Qt::Key_Down);
        QTest::keyClick(view(), Qt::Key_Return);
        QCOMPARE(landmarkMaps()->count(), 2);
        QTest::keyClick(view(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(control<QTabBar>("townMapRegion", townWindow())->currentIndex(), 1);
        QCOMPARE(townWindow()->focusWidget(), view());
        QTest::keyClick(view(), Qt::Key_Up);
        QCOMPARE(heardName(view()), QStringLiteral("PLATEAU"));
        QTest::keyClick(view(), Qt::Key_Tab);
        QCOMPARE(control<QTabBar>("townMapRegion", townWindow())->currentIndex(), 1);
        QVERIFY(townWindow()->focusWidget() != view());
    }

    // Every entry with its map, its step and what a start there does; Use Spawn Point is one step of Undo.
    void aSpawnPointGoesIntoTheBoxes()
    {
        openTownMap();
        QCOMPARE(spawns()->topLevelItemCount(), 3);
        QCOMPARE(spawns()->topLevelItem(1)->text(2), QStringLiteral("X 1, Y 1"));
        QVERIFY(!spawns()->topLevelItem(1)->text(3).isEmpty());
        QCOMPARE(spawns()->topLevelItem(2)->text(3), QStringLiteral("the step lies outside the map"));
        // The mark of the spawn at PALLET shows on Kanto's map; a click on PALLET picks its spawn point.
        QTest::keyClick(view(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(shown(landmarkPoint(kPallet)), QColor(200, 0, 160));
        QTest::mouseClick(view(), Qt::LeftButton, {}, landmarkPoint(kPallet));
        QCOMPARE(spawns()->currentItem(), spawns()->topLevelItem(1));

        QTest::mouseClick(control<QPushButton>("useSpawnPoint", townWindow()), Qt::LeftButton);
        QCOMPARE(boxes(), (QStringList{"1", "2", "1", "1"}));
        item("mnuUndo")->trigger();
        QCOMPARE(boxes(), (QStringList{"1", "1", "3", "2"}));
    }

    // The start's own mark stands clear of the player's icon; after Save ROM, entry 0 is the start saved.
    void theStartsMarkLeavesTheIconWholeAndFollowsASave()
    {
        const QString path = openTownMap();
        const QByteArray before = synthetic::readFile(path);
        const QPoint icon = onView(kPlaces[kNewBark].x - 16, kPlaces[kNewBark].y - 24);
        const QImage picture = view()->grab().toImage();
        const int size = 16 * view()->shownZoom();
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                QVERIFY(picture.pixelColor(icon + QPoint(x, y)) != QColor(200, 0, 160));

        typeInto("xPos", QStringLiteral("5"));
        typeInto("Text1", QStringLiteral("3000"));
        QTest::keyClick(m_window.get(), Qt::Key_S, Qt::ControlModifier);

        QCOMPARE(spawns()->topLevelItem(0)->text(2), QStringLiteral("X 5, Y 2"));
        // Only X and the money's two bytes may differ, and they hold what was saved.
        const QByteArray after = synthetic::readFile(path);
        const auto moneyHigh =
                       static_cast<qsizetype>(synthetic::kFixedMoneyCode + rom::layout::kMoneyHighInCode),
                   moneyLow =
                       static_cast<qsizetype>(synthetic::kFixedMoneyCode + rom::layout::kMoneyLowInCode),
                   x = static_cast<qsizetype>(rom::layout::kLocationOffset + 2);
        for (const qsizetype changed : synthetic::differences(before, after))
            QVERIFY(changed == x || changed == moneyHigh || changed == moneyLow);
        QCOMPARE(synthetic::byteAt(after, x), 5);
        QCOMPARE(synthetic::byteAt(after, moneyHigh) * 256 + synthetic::byteAt(after, moneyLow), 3000);
    }

    // The picture grows with the window in whole steps, and the zoom chosen sizes the window to it.
    void thePictureGrowsWithTheWindowInWholeSteps()
    {
        openTownMap();
        auto *zoom = control<QComboBox>("townMapZoom", townWindow());
        const int opened = view()->shownZoom();
        QCOMPARE(zoom->currentIndex(), opened - 1);
        const QPoint home(kPlaces[kNewBark].x - 1, kPlaces[kNewBark].y - 9);

        townWindow()->resize(townWindow()->size() + QSize(160, 144));
        QTRY_COMPARE(view()->shownZoom(), opened + 1);
        QCOMPARE(zoom->currentIndex(), opened);
        QCOMPARE(shown(onView(home.x(), home.y())), objectColour(0, 1));

        zoom->setCurrentIndex(0);
        QTRY_COMPARE(view()->shownZoom(), 1);
        QCOMPARE(shown(onView(home.x(), home.y())), objectColour(0, 1));
    }

    // The screen as the game shows it, one pixel a pixel, without the marks; the image itself untouched.
    void savePictureWritesTheScreen()
    {
        const QString image = openTownMap();
        const QByteArray before = synthetic::readFile(image);
        const QString path = m_dir.filePath(QStringLiteral("town.png"));
        m_desktop->fileNamesToChoose << path;
        QTest::mouseClick(control<QPushButton>("saveTownMap", townWindow()), Qt::LeftButton);
        QCOMPARE(m_desktop->proposedPaths.last(), m_dir.filePath(QStringLiteral("town Town Map Johto.png")));
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(160, 144));
        const QByteArray bytes = townImage();
        auto reader = maps::MapReader::fromImage(
            image::ImageBytes(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                        static_cast<std::size_t>(bytes.size()))));
        const auto &town = reader.value().townMap().value();
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB888),
                 imageOf(town.draw(*town.screenOf(kNewBark), maps::Player::Boy)));
        QCOMPARE(synthetic::readFile(image), before);
    }

    void anImageWithoutTheTownMapSaysWhy()
    {
        Bytes bytes = withTownMap(synthetic::maps::peopleImage());
        bytes[kRegionCodeAt] = 0;
        openTownMap(townImage(bytes));
        const auto *why = control<QLabel>("townMapUnreadable", townWindow());
        QVERIFY(why->isVisible());
        QCOMPARE(why->text(),
                 QStringLiteral("The Town Map cannot be drawn for this image: the code that picks the "
                                "region shown is not found."));
        QVERIFY(!control<QPushButton>("saveTownMap", townWindow())->isEnabled());
        QCOMPARE(spawns()->topLevelItemCount(), 3);
    }
};

QTEST_MAIN(TestTownMapWindow)
#include "tst_townmapwindow.moc"
