/*
 * Drives the map tool window through the main window, as a user would. open() writes an image into
 * a temporary folder, queues its path for the fixture's desktop to return from the file chooser,
 * then triggers a File command. The cases trigger mnuMap and inspect the MapWindow's children by
 * object name. Pixel checks rely on a 3-block margin of 96 pixels at 1× around each map, 32-pixel
 * blocks and 16-pixel steps, doubled at the default 2× zoom. init shows a fresh main window before
 * each case and cleanup closes it.
 */
#include "MainWindowFixture.h"
#include "MapWindow.h"
#include "SyntheticImage.h"
#include "SyntheticMaps.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

// The synthetic map image, starting on map 1/1 at X 3, Y 2.
QByteArray mapImage(const synthetic::maps::Bytes &bytes = synthetic::maps::mapImage())
{
    // Copies the generated bytes unchanged before the start location is written over them.
    QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 2});
    return image;
}

} // namespace

class TestMapWindow : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Holds the written images for the whole test object; each file is named after its command, so
    // opening again with the same command overwrites the same file.
    QTemporaryDir m_dir;

    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    MapWindow *mapWindow() const { return m_window->findChild<MapWindow *>(); }
    QString status() const { return control<QLabel>("mapStatus", mapWindow())->text(); }
    QLabel *picture() const { return control<QLabel>("mapPicture", mapWindow()); }

    QString open(const QByteArray &image, const char *command = "mnuOpen")
    {
        const QString path = m_dir.filePath(QStringLiteral("%1.gbc").arg(command));
        if (!synthetic::writeFile(path, image))
            qFatal("cannot write the test image");
        // The fixture's desktop answers the next file dialog with this path, so triggering the
        // command opens it without user input.
        m_desktop->fileNamesToChoose << path;
        item(command)->trigger();
        return path;
    }

    void typeInto(const char *name, const QString &keys)
    {
        // Clears the box and gives it focus before typing, so the keys replace the text the way a
        // user's edit would.
        box(name)->clear();
        box(name)->setFocus();
        QTest::keyClicks(box(name), keys);
    }

    // Clicks the middle of step (x, y) of the map at 2×, past the 3-block margin.
    void clickStep(int x, int y)
    {
        // Worked example: step (1, 1) is clicked at ((96 + 16 + 8) × 2, same) = (240, 240); step
        // (-1, 0) lands at x (96 − 16 + 8) × 2 = 176, inside the margin.
        QTest::mouseClick(picture(), Qt::LeftButton, {},
                          QPoint((96 + 16 * x + 8) * 2, (96 + 16 * y + 8) * 2));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        showWindow();
    }

    void cleanup() { closeWindow(); }

    void viewMenuStandsBetweenFileAndAbout()
    {
        QStringList menus;
        for (QAction *action : m_window->menuBar()->actions())
            menus << action->text();
        QCOMPARE(menus, (QStringList{"&File", "&View", "&About"}));
        QCOMPARE(item("mnuMap")->text(), QStringLiteral("Map"));
        QCOMPARE(item("mnuMap")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
        // The Map command stays disabled until an image has been opened.
        QVERIFY(!item("mnuMap")->isEnabled());

        open(mapImage());

        QVERIFY(item("mnuMap")->isEnabled());
    }

    void showsTheStartMapAsOneOwnedToolWindow()
    {
        open(mapImage());
        // Shows the window twice, by shortcut and by menu; the count below proves the second
        // showing reuses the first window.
        QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);
        item("mnuMap")->trigger();

        QCOMPARE(m_window->findChildren<MapWindow *>().size(), 1);
        QVERIFY(mapWindow()->isVisible());
        QCOMPARE(mapWindow()->windowType(), Qt::Tool);
        QCOMPARE(mapWindow()->windowTitle(), QStringLiteral("Map"));
        // Map 1/1 is 4 × 3 blocks; with 3 blocks of margin on each side it becomes 10 × 9 blocks
        // of 32 pixels, doubled at 2×.
        QCOMPARE(picture()->pixmap().size(), QSize(10 * 32 * 2, 9 * 32 * 2));
        QCOMPARE(status(), QStringLiteral("Olivine Pokecenter 1F — NEW BARK — 8 × 6 steps"));
        QVERIFY(!control<QLabel>("mapUnreadable", mapWindow())->isVisible());

        // Index 0 is 1×, so both sides halve.
        control<QComboBox>("mapZoom", mapWindow())->setCurrentIndex(0);
        QCOMPARE(picture()->pixmap().size(), QSize(10 * 32, 9 * 32));
    }

    // The main window's location boxes stay free to type in, and the start is in sight, far from the corner.
    void opensBesideTheMainWindowWithTheStartInView()
    {
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 7, 5});
        open(image);

        item("mnuMap")->trigger();

        QVERIFY(!mapWindow()->frameGeometry().intersects(m_window->frameGeometry()));
        QVERIFY(m_window->screen()->availableGeometry().contains(mapWindow()->frameGeometry()));
        auto *view = control<QScrollArea>("mapView", mapWindow());
        // The visible part of the picture, in picture coordinates: a scrolled picture has a
        // negative position, so negating it gives the viewport's top-left.
        const QRect seen(-picture()->pos(), view->viewport()->size());
        // Step (7, 5) at 2×: ((96 + 112) × 2, (96 + 80) × 2) = (416, 352), one step being 32
        // pixels square.
        const QRect start((96 + 16 * 7) * 2, (96 + 16 * 5) * 2, 32, 32);
        QVERIFY2(seen.contains(start), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                      .arg(seen.x())
                                                      .arg(seen.y())
                                                      .arg(seen.width())
                                                      .arg(seen.height())));
        QCOMPARE(heardName(control<QLabel>("mapStatus", mapWindow())), status());
    }

    // The name comes through as the image spells it; where no installed font can draw it, the status line
    // says why it shows as boxes.
    void japaneseNamesReachThePickerAndTheStatusLine()
    {
        open(mapImage(synthetic::maps::japaneseMapImage()));

        item("mnuMap")->trigger();

        // The name as the Japanese image spells it; the picker and the status line must both show
        // it unchanged.
        const QString name = QStringLiteral("ワカバタウン");
        QCOMPARE(control<QComboBox>("mapPicker", mapWindow())->currentText(),
                 QStringLiteral("Olivine Pokecenter 1F (%1)").arg(name));
        const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
        // Set where CTest runs this on a system of Latin fonts only.
        if (qEnvironmentVariableIsSet("VERINDEL_LATIN_FONTS_ONLY"))
            QVERIFY(families.isEmpty());
        QString expected = QStringLiteral("Olivine Pokecenter 1F — %1 — 8 × 6 steps").arg(name);
        // The font note is added only when no Japanese family is installed.
        if (families.isEmpty())
            expected +=
                QStringLiteral(" — no Japanese font is installed to show the names; install one, such "
                               "as fonts-vlgothic");
        QCOMPARE(status(), expected);
        // True when a family holds every letter of the name.
        const auto draws = [&](const QString &family) {
            const QFontMetrics metrics{QFont(family)};
            return std::ranges::all_of(name, [&](QChar letter) { return metrics.inFont(letter); });
        };
        QVERIFY(families.isEmpty() || std::ranges::any_of(families, draws));
    }

    // Map 1/2 with its margin is 256 pixels square at 1×: room enough beside a main window at the screen's
    // left.
    void aMapThatFitsIsShownWhole()
    {
        // Puts the main window at the top-left corner of the screen, leaving the rest of the width
        // for the map window to its right.
        m_window->move(m_window->screen()->availableGeometry().topLeft());
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 2, 1, 1});
        open(image);
        item("mnuMap")->trigger();
        // The checks after reopening hold only if the reopened window keeps the 1× zoom chosen
        // before it was closed.
        control<QComboBox>("mapZoom", mapWindow())->setCurrentIndex(0);
        mapWindow()->close();

        item("mnuMap")->trigger();

        auto *view = control<QScrollArea>("mapView", mapWindow());
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QVERIFY(!view->verticalScrollBar()->isVisible());
        QCOMPARE(picture()->pos(), QPoint(0, 0));
        QVERIFY(view->viewport()->rect().contains(QRect(QPoint(0, 0), picture()->size())));
        QVERIFY(mapWindow()->frameGeometry().left() > m_window->frameGeometry().right());
    }

    // The picture stays as it was scaled; only the frame over it moves.
    void anotherStepMovesOnlyTheFrame()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        // The cache key identifies the pixmap; keeping the same key shows the picture was not
        // redrawn when the step changed.
        const qint64 shown = picture()->pixmap().cacheKey();

        typeInto("xPos", QStringLiteral("6"));

        QCOMPARE(picture()->pixmap().cacheKey(), shown);
        const auto frames = picture()->findChildren<QWidget *>();
        QCOMPARE(frames.size(), 1);
        QVERIFY(frames.first()->isVisible());
        // Step (6, 2) at 2×: ((96 + 96) × 2, (96 + 32) × 2) = (384, 256).
        QCOMPARE(frames.first()->geometry(), QRect((96 + 16 * 6) * 2, (96 + 16 * 2) * 2, 32, 32));
    }

    void aClickPutsTheStepIntoTheBoxes()
    {
        open(mapImage());
        item("mnuMap")->trigger();

        clickStep(1, 1);

        QCOMPARE(box("xPos")->text(), QStringLiteral("1"));
        QCOMPARE(box("yPos")->text(), QStringLiteral("1"));
        QCOMPARE(status(),
                 QStringLiteral("Olivine Pokecenter 1F — NEW BARK — 8 × 6 steps — X 1, Y 1 is water"));

        clickStep(0, 1);
        QVERIFY2(status().endsWith(QStringLiteral("X 0, Y 1 is a wall")), qPrintable(status()));
        // The click lands in the margin, so the X box keeps the 0 set by the previous click.
        clickStep(-1, 0); // in the margin: no step of this map
        QCOMPARE(box("xPos")->text(), QStringLiteral("0"));
    }

    void followsTheBoxes()
    {
        open(mapImage());
        item("mnuMap")->trigger();

        typeInto("xPos", QStringLiteral("9"));
        // Map 1/1 is 8 steps wide (X 0–7), so X 9 falls outside it.
        QVERIFY2(status().endsWith(QStringLiteral("X 9, Y 2 is outside the map")), qPrintable(status()));

        typeInto("mNum", QStringLiteral("2"));
        // Map 1/2 is 2 × 2 blocks; with its margin that makes 8 blocks, times 32 pixels, times 2 =
        // 512 on each side.
        QCOMPARE(picture()->pixmap().size(), QSize(8 * 32 * 2, 8 * 32 * 2));
        QVERIFY2(status().startsWith(QStringLiteral("Olivine Gym — 4 × 4 steps")), qPrintable(status()));

        typeInto("mNum", QStringLiteral("3"));
        QCOMPARE(status(), QStringLiteral("No such map"));
        QVERIFY(picture()->pixmap().isNull());

        // Clicking an unrelated check box leaves the unknown-map status as it was.
        QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
        QCOMPARE(status(), QStringLiteral("No such map"));
    }

    void thePickerChoosesAMapByName()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        auto *picker = control<QComboBox>("mapPicker", mapWindow());
        QCOMPARE(picker->currentText(), QStringLiteral("Olivine Pokecenter 1F (NEW BARK)"));

        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("Gym"));
        QVERIFY(picker->completer()->completionCount() > 1);
        // setCurrentRow returns false past the last completion, which ends the loop; every
        // completion must contain the typed word.
        for (int row = 0; picker->completer()->setCurrentRow(row); ++row)
            QVERIFY(picker->completer()->currentCompletion().contains(QStringLiteral("Gym")));

        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("Olivine Gym"));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);

        // Choosing the name by Return writes that map's bank and number into the main window's
        // boxes.
        QCOMPARE(box("mBank")->text(), QStringLiteral("1"));
        QCOMPARE(box("mNum")->text(), QStringLiteral("2"));
    }

    void savesTheMapsOwnAreaAsAPicture()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        const QString path = m_dir.filePath(QStringLiteral("map.png"));
        m_desktop->fileNamesToChoose << path;

        QTest::mouseClick(control<QPushButton>("savePicture", mapWindow()), Qt::LeftButton);

        const QImage saved(path);
        // Only the map's own 4 × 3 blocks are saved, at 1×: no margin and no zoom, even though the
        // window shows 2×.
        QCOMPARE(saved.size(), QSize(4 * 32, 3 * 32));
        // Colour 3 of the synthetic palette 1, 0x5707, as a screen shows it.
        QCOMPARE(saved.pixelColor(0, 0), QColor(57, 198, 173));
        // An empty message list means saving raised no error dialog.
        QVERIFY(m_desktop->messages.isEmpty());
    }

    void anImageWhoseMapsCannotBeReadSaysSoInOneLine()
    {
        // A random image has none of the map tables, so reading its maps fails while the start
        // location can still be written.
        QByteArray image = synthetic::randomImage("GLD");
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 2, 3, 4});
        const QString path = open(image);
        item("mnuMap")->trigger();

        auto *unreadable = control<QLabel>("mapUnreadable", mapWindow());
        QVERIFY(unreadable->isVisible());
        QCOMPARE(unreadable->text(),
                 QStringLiteral("This image's maps cannot be shown: cannot read this image's "
                                "maps: the code that reads one of its tables is not found "
                                "exactly once."));
        QVERIFY(picture()->pixmap().isNull());

        // The start data is still saved, where an image of no known release keeps it.
        QTest::mouseClick(control<QCheckBox>("Check2"), Qt::LeftButton);
        const QByteArray before = synthetic::readFile(path);
        item("mnuSave")->trigger();
        QCOMPARE(m_desktop->messages.last().text, QStringLiteral("Changes were successfully made"));
        // Only the two money bytes may differ from the file as it was before saving.
        QByteArray expected = before;
        expected[rom::layout::kMoneyHighOffset] = '\x0B';
        expected[rom::layout::kMoneyLowOffset] = '\xB8';
        QCOMPARE(synthetic::readFile(path), expected);
    }

    void openNewRomReadsTheNewImage()
    {
        open(synthetic::randomImage("GLD"));
        item("mnuMap")->trigger();
        QVERIFY(picture()->pixmap().isNull());

        // Opening through the New ROM command must refresh the already open map window with the
        // new image.
        open(mapImage(), "mnuNewROM");

        QVERIFY(!control<QLabel>("mapUnreadable", mapWindow())->isVisible());
        QCOMPARE(picture()->pixmap().size(), QSize(10 * 32 * 2, 9 * 32 * 2));
    }

    // The image's own sizes decide, not the released games' list: map 1/1 is 4 × 3 blocks here.
    void theNoteTakesSizesFromTheImage()
    {
        open(mapImage());
        auto *note = control<QLabel>("lblMapName");

        typeInto("xPos", QStringLiteral("8"));
        // The range comes from the image's own 4 × 3 blocks, 2 steps per block: X 0–7, Y 0–5.
        QCOMPARE(note->text(), QStringLiteral("Olivine Pokecenter 1F\nOutside this map: X 0–7, Y 0–5"));
        typeInto("mNum", QStringLiteral("3"));
        QCOMPARE(note->text(), QStringLiteral("No such map"));
    }
};

QTEST_MAIN(TestMapWindow)
#include "tst_mapwindow.moc"
