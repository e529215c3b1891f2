#include "Document.h"
#include "MainWindowFixture.h"
#include "MapData.h"
#include "MapReader.h"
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
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

namespace {

QColor colourOf(std::uint16_t colour)
{
    const auto rgb = synthetic::maps::screenRgb(colour);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// The image with people, starting on map 1/1 at step (x, y).
QByteArray peopleAt(int x = synthetic::maps::kStartX, int y = synthetic::maps::kStartY)
{
    const synthetic::maps::Bytes bytes = synthetic::maps::peopleImage();
    QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    synthetic::putLocation(image, rom::layout::kLocationOffset,
                           {1, 1, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y)});
    return image;
}

// The synthetic map image, starting on map 1/1 at X 3, Y 2.
QByteArray mapImage(const synthetic::maps::Bytes &bytes = synthetic::maps::mapImage())
{
    QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 2});
    return image;
}

// The first screen at the synthetic start on map 1/1, in the day, worked out from the fixture: block b shows
// tile b, the border block 2 around the map, each person's frame at 64 + 16·dx, 60 + 16·dy, and the player
// over them at 64, 60.
QImage expectedFirstScreen()
{
    using namespace synthetic::maps;
    QImage screen(160, 144, QImage::Format_RGB888);
    const int blocks[3][4] = {{1, 1, 1, kRoofBlock}, {1, 1, 1, 1}, {kEntranceBlock, 1, 1, 1}};
    const int patternColours[8] = {3, 3, 1, 1, 2, 2, 0, 0};
    for (int y = 0; y < 144; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Map pixels from the start's 64 + 16·2 - 64 and 64 + 16·3 - 64 (its 4-pixel lift in the 64).
            const int mapX = x + 32 - 64, mapY = y + 48 - 64;
            const int column = mapX < 0 ? -1 : mapX / 32, row = mapY < 0 ? -1 : mapY / 32;
            const bool inside = column >= 0 && column < kWidth1 && row >= 0 && row < kHeight1;
            const int block = inside ? blocks[row][column] : kBorderBlock;
            std::uint16_t colour = 0;
            if (block == 1)
                colour = colourWord(1, patternColours[(mapX % 8 + 8) % 8]);
            else if (block == kBorderBlock)
                colour = colourWord(2, 1);
            else if (block == kRoofBlock)
                colour = kRoofColour1;
            else
                colour = colourWord(0, 0);
            screen.setPixelColor(x, y, colourOf(colour));
        }
    }
    // Later people first; the columns each frame shows.
    struct Drawn {
        int x, y, palette, colour, firstColumn, lastColumn;
    };
    const Drawn people[] = {
        {kPeople[kNotLoaded].x, kPeople[kNotLoaded].y, 4, 1, 0, 15}, // the player's graphics, its palette
        {kPeople[kVariable].x, kPeople[kVariable].y, 0, 1, 0, 15},   // unset: the player
        {kPeople[kPokemonIcon].x, kPeople[kPokemonIcon].y, 0, 2, 0, 15},
        {kPeople[kItemBall].x, kPeople[kItemBall].y, 3, 3, 0, 15},
        {kPeople[kStoryHides].x, kPeople[kStoryHides].y, 1, 3, 12, 15}, // facing right
        {kPeople[kLooksLeft].x, kPeople[kLooksLeft].y, 2, 3, 0, 3},
        {kStartX, kStartY, 0, 1, 0, 15}, // the player
    };
    for (const Drawn &person : people) {
        const int left = 64 + 16 * (person.x - kStartX), top = 60 + 16 * (person.y - kStartY);
        for (int y = 0; y < 16; ++y)
            for (int x = person.firstColumn; x <= person.lastColumn; ++x)
                if (QRect(0, 0, 160, 144).contains(left + x, top + y))
                    screen.setPixelColor(left + x, top + y,
                                         colourOf(objectColourWord(1, person.palette, person.colour)));
    }
    return screen;
}

} // namespace

class TestMapWindow : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QLineEdit *box(const char *name) const { return control<QLineEdit>(name); }
    MapWindow *mapWindow() const { return m_window->findChild<MapWindow *>(); }
    QString status() const { return control<QLabel>("mapStatus", mapWindow())->text(); }
    QLabel *picture() const { return control<QLabel>("mapPicture", mapWindow()); }
    Document *document() const { return m_window->findChild<Document *>(); }

    QString open(const QByteArray &image, const char *command = "mnuOpen")
    {
        const QString path = m_dir.filePath(QStringLiteral("%1.gbc").arg(command));
        if (!synthetic::writeFile(path, image))
            qFatal("cannot write the test image");
        m_desktop->fileNamesToChoose << path;
        item(command)->trigger();
        return path;
    }

    void typeInto(const char *name, const QString &keys)
    {
        box(name)->clear();
        box(name)->setFocus();
        QTest::keyClicks(box(name), keys);
    }

    // The start step's frame, the player, and the first screen's outline where they are shown.
    QList<QWidget *> visibleOverlays() const
    {
        QList<QWidget *> shown = picture()->findChildren<QWidget *>();
        shown.removeIf([](const QWidget *outline) { return !outline->isVisible(); });
        return shown;
    }

    // The colour seen at pixel (x, y) of step (stepX, stepY) at 2×, past the 3-block margin: the picture with
    // the player, the frames and the outline over it.
    QColor shownPixel(int stepX, int stepY, int x = 0, int y = 0) const
    {
        return picture()->grab().toImage().pixelColor((96 + 16 * stepX + x) * 2, (96 + 16 * stepY + y) * 2);
    }

    // Beside the main window where the screen has room for the game's screen there; on a smaller screen
    // over its lower part at most, never over its location boxes.
    void checkPlacedClearOfTheBoxes() const
    {
        const QRect placed = mapWindow()->frameGeometry();
        const QRect screen = m_window->screen()->availableGeometry();
        if (screen.width() >= 1600) {
            QVERIFY(!placed.intersects(m_window->frameGeometry()));
        } else {
            for (const char *name : {"mBank", "mNum", "xPos", "yPos"}) {
                auto *locationBox = box(name);
                QVERIFY2(!placed.intersects(QRect(locationBox->mapToGlobal(QPoint()), locationBox->size())),
                         name);
            }
        }
        const QSize view = control<QScrollArea>("mapView", mapWindow())->viewport()->size();
        QVERIFY2(view.width() >= 160 && view.height() >= 144,
                 qPrintable(QStringLiteral("%1 × %2").arg(view.width()).arg(view.height())));
    }

    // Moves the mouse over the middle of step (x, y); the offscreen platform has no cursor to move.
    void hoverStep(int x, int y)
    {
        const QPointF at((96 + 16 * x + 8) * 2, (96 + 16 * y + 8) * 2);
        QMouseEvent move(QEvent::MouseMove, at, picture()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(picture(), &move);
    }

    // Clicks the middle of step (x, y) of the map at 2×, past the 3-block margin.
    void clickStep(int x, int y)
    {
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
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&About"}));
        QCOMPARE(item("mnuMap")->text(), QStringLiteral("Map"));
        QCOMPARE(item("mnuMap")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
        QVERIFY(!item("mnuMap")->isEnabled());

        open(mapImage());

        QVERIFY(item("mnuMap")->isEnabled());
    }

    void showsTheStartMapAsOneOwnedToolWindow()
    {
        open(mapImage());
        QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);
        item("mnuMap")->trigger();

        QCOMPARE(m_window->findChildren<MapWindow *>().size(), 1);
        QVERIFY(mapWindow()->isVisible());
        QCOMPARE(mapWindow()->windowType(), Qt::Tool);
        QCOMPARE(mapWindow()->windowTitle(), QStringLiteral("Map"));
        QCOMPARE(picture()->pixmap().size(), QSize(10 * 32 * 2, 9 * 32 * 2));
        QCOMPARE(status(),
                 QStringLiteral("Olivine Pokecenter 1F — NEW BARK — 8 × 6 steps. On foot the player "
                                "reaches: Olivine Gym."));
        QVERIFY(!control<QLabel>("mapUnreadable", mapWindow())->isVisible());

        control<QComboBox>("mapZoom", mapWindow())->setCurrentIndex(0);
        QCOMPARE(picture()->pixmap().size(), QSize(10 * 32, 9 * 32));
    }

    // Crystal's maps are drawn from its own tables, named from its list, judged by the same walk.
    void showsACrystalMap()
    {
        const synthetic::maps::Bytes bytes = synthetic::maps::asCrystal(synthetic::maps::mapImage());
        QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        synthetic::start::putCrystalLayout(image, {1, 1, 3, 2});
        open(image);
        QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);

        QVERIFY(!control<QLabel>("mapUnreadable", mapWindow())->isVisible());
        QCOMPARE(picture()->pixmap().size(), QSize(10 * 32 * 2, 9 * 32 * 2));
        // Crystal's walk is said as Gold's is.
        QCOMPARE(status(),
                 QStringLiteral("Olivine Pokecenter 1F — NEW BARK — 8 × 6 steps. On foot the player "
                                "reaches: Olivine Gym."));
    }

    // Crystal's dungeon group holds 91 maps: the numbers past Gold's and Silver's 82 can be typed and picked
    // by name, and the boxes hold the map chosen; Gold's boxes stop at 82 whatever its table holds.
    void mapNumbersFollowTheImagesTable_data()
    {
        QTest::addColumn<bool>("crystal");
        QTest::addColumn<QString>("shown88");
        QTest::addColumn<QString>("shown92");
        QTest::newRow("Crystal") << true << "88"
                                 << "91";
        QTest::newRow("Gold") << false << "82"
                              << "82";
    }

    void mapNumbersFollowTheImagesTable()
    {
        QFETCH(bool, crystal);
        QFETCH(QString, shown88);
        QFETCH(QString, shown92);
        synthetic::maps::Bytes bytes = synthetic::maps::withCrystalDungeons(synthetic::maps::mapImage());
        if (crystal)
            bytes = synthetic::maps::asCrystal(bytes);
        QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        if (crystal)
            synthetic::start::putCrystalLayout(image, {1, 1, 3, 2});
        else
            synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 2});
        open(image);

        typeInto("mBank", QStringLiteral("3"));
        typeInto("mNum", QStringLiteral("88"));
        QCOMPARE(box("mNum")->text(), shown88);
        typeInto("mNum", QStringLiteral("92"));
        QCOMPARE(box("mNum")->text(), shown92);
        if (!crystal)
            return;
        typeInto("mBank", QStringLiteral("1"));
        typeInto("mNum", QStringLiteral("1"));
        item("mnuMap")->trigger();
        auto *picker = control<QComboBox>("mapPicker", mapWindow());
        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("Rock Tunnel B1F"));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
        QCOMPARE(box("mBank")->text() + '/' + box("mNum")->text(), QStringLiteral("3/88"));
        QVERIFY2(status().startsWith(QStringLiteral("Rock Tunnel B1F")), qPrintable(status()));
    }

    // The main window's location boxes stay free to type in, and the start is in sight, far from the corner.
    void opensBesideTheMainWindowWithTheStartInView()
    {
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 7, 5});
        open(image);

        item("mnuMap")->trigger();

        checkPlacedClearOfTheBoxes();
        QVERIFY(m_window->screen()->availableGeometry().contains(mapWindow()->frameGeometry()));
        auto *view = control<QScrollArea>("mapView", mapWindow());
        const QRect seen(-picture()->pos(), view->viewport()->size());
        // At 2× where the window holds its picture whole, else at 1×.
        const int zoom = control<QComboBox>("mapZoom", mapWindow())->currentIndex() + 1;
        const QRect start((96 + 16 * 7) * zoom, (96 + 16 * 5) * zoom, 16 * zoom, 16 * zoom);
        QVERIFY2(seen.contains(start), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                      .arg(seen.x())
                                                      .arg(seen.y())
                                                      .arg(seen.width())
                                                      .arg(seen.height())));
        QCOMPARE(heardName(control<QLabel>("mapStatus", mapWindow())), status());
        QCOMPARE(heardName(picture()), QStringLiteral("Olivine Pokecenter 1F"));
        QCOMPARE(QAccessible::queryAccessibleInterface(picture())->text(QAccessible::Description),
                 QStringLiteral("The start: X 7, Y 5. The player cannot leave from here on foot. The nearest "
                                "start from which he can walk away: X 7, Y 2."));
    }

    // The name comes through as the image spells it; where no installed font can draw it, the status line
    // says why it shows as boxes.
    void japaneseNamesReachThePickerAndTheStatusLine()
    {
        open(mapImage(synthetic::maps::japaneseMapImage()));

        item("mnuMap")->trigger();

        const QString name = QStringLiteral("ワカバタウン");
        QCOMPARE(control<QComboBox>("mapPicker", mapWindow())->currentText(),
                 QStringLiteral("Olivine Pokecenter 1F (%1)").arg(name));
        const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
        // Set where CTest runs this on a system of Latin fonts only.
        if (qEnvironmentVariableIsSet("VERINDEL_LATIN_FONTS_ONLY"))
            QVERIFY(families.isEmpty());
        QString expected = QStringLiteral("Olivine Pokecenter 1F — %1 — 8 × 6 steps").arg(name);
        if (families.isEmpty())
            expected +=
                QStringLiteral(" — no Japanese font is installed to show the names; install one, such "
                               "as fonts-vlgothic");
        QCOMPARE(status(), expected + QStringLiteral(". On foot the player reaches: Olivine Gym."));
        const auto draws = [&](const QString &family) {
            const QFontMetrics metrics{QFont(family)};
            return std::ranges::all_of(name, [&](QChar letter) { return metrics.inFont(letter); });
        };
        QVERIFY(families.isEmpty() || std::ranges::any_of(families, draws));
    }

    // Map 1/2 with its margin is 256 pixels square at 1×: it lies in the middle of the view, whose dark
    // background fills the rest, without scroll bars.
    void aMapSmallerThanTheViewLiesInTheMiddleOfItsDarkArea()
    {
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 2, 1, 1});
        open(image);
        item("mnuMap")->trigger();

        QTest::keyClick(control<QComboBox>("mapZoom", mapWindow()), Qt::Key_Up);

        auto *view = control<QScrollArea>("mapView", mapWindow());
        QCOMPARE(picture()->size(), QSize(256, 256));
        QVERIFY(!view->horizontalScrollBar()->isVisible());
        QVERIFY(!view->verticalScrollBar()->isVisible());
        const QSize around = view->viewport()->size() - picture()->size();
        QCOMPARE(picture()->pos(), QPoint(around.width() / 2, around.height() / 2));
        const QImage shown = view->viewport()->grab().toImage();
        const QColor dark = view->viewport()->palette().color(QPalette::Dark);
        QCOMPARE(shown.pixel(0, 0), dark.rgb());
        QCOMPARE(shown.pixel(shown.width() - 1, shown.height() - 1), dark.rgb());
        // Up to 4×, every pixel a square of 4: the view scrolls.
        for (int zoom = 2; zoom <= 4; ++zoom)
            QTest::keyClick(control<QComboBox>("mapZoom", mapWindow()), Qt::Key_Down);
        QCOMPARE(picture()->size(), QSize(1024, 1024));
        QTRY_VERIFY(view->verticalScrollBar()->isVisible());
        QCOMPARE(picture()->pixmap().toImage().pixelColor(96 * 4 + 3, 96 * 4 + 3),
                 picture()->pixmap().toImage().pixelColor(96 * 4, 96 * 4));
    }

    // Each combo box is heard by its visible caption.
    void theComboBoxesAreLabelledByTheirCaptions()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        for (const auto &[name, caption] : {std::pair("mapPicker", "Map:"), std::pair("mapZoom", "Zoom:"),
                                            std::pair("timeOfDay", "Time of day:")}) {
            QAccessibleInterface *box =
                QAccessible::queryAccessibleInterface(control<QComboBox>(name, mapWindow()));
            const auto labels = box->relations(QAccessible::Label);
            QVERIFY2(std::ranges::any_of(labels,
                                         [&](const auto &relation) {
                                             return relation.first->text(QAccessible::Name)
                                                    == QLatin1String(caption);
                                         }),
                     name);
        }
    }

    // Once open, the window moves and resizes only by the user's hand: not for a larger or a smaller map, a
    // zoom or another image.
    void theWindowStaysWhereItIs()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        const QRect placed = mapWindow()->geometry();
        const auto unchanged = [&](const char *after) {
            QApplication::processEvents();
            QVERIFY2(mapWindow()->geometry() == placed, after);
            checkPlacedClearOfTheBoxes();
        };

        typeInto("mBank", QStringLiteral("24"));
        typeInto("mNum", QStringLiteral("7"));
        unchanged("a larger map");
        typeInto("mBank", QStringLiteral("1"));
        typeInto("mNum", QStringLiteral("2"));
        unchanged("a smaller map");
        QTest::keyClick(control<QComboBox>("mapZoom", mapWindow()), Qt::Key_Up);
        unchanged("another zoom");
        open(peopleAt(), "mnuNewROM");
        unchanged("another image");

        const QSize chosen = placed.size() + QSize(20, 10);
        mapWindow()->resize(chosen);
        typeInto("mNum", QStringLiteral("1"));
        QApplication::processEvents();
        QCOMPARE(mapWindow()->size(), chosen);
    }

    // A new X on the same map draws nothing again; a change of several boxes is one update of the document,
    // which every view follows: no map on the way is judged or drawn.
    void eachMapIsDrawnOnce()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        const qint64 drawn = picture()->pixmap().cacheKey();
        QSignalSpy changes(document(), &Document::valuesChanged);

        typeInto("xPos", QStringLiteral("5")); // emptied, then typed
        QCOMPARE(changes.size(), 2);
        QCOMPARE(picture()->pixmap().cacheKey(), drawn);

        // The picker sets both boxes: map 1/2 alone is shown, not group 24's map 1 on the way.
        auto *picker = control<QComboBox>("mapPicker", mapWindow());
        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("Olivine Gym"));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
        QCOMPARE(changes.size(), 3);
        QCOMPARE(box("mBank")->text() + '/' + box("mNum")->text(), QStringLiteral("1/2"));
        QVERIFY(picture()->pixmap().cacheKey() != drawn);
    }

    // Default Location sets four boxes in one update; another image shows its own start in one update, not
    // the old start from the new image first.
    void aChangeOfSeveralBoxesIsOneUpdate()
    {
        QByteArray image = peopleAt();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 2, 1, 1});
        open(image);
        item("mnuMap")->trigger();
        QSignalSpy changes(document(), &Document::valuesChanged);

        QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(control<QComboBox>("mapPicker", mapWindow())->currentText(),
                 QStringLiteral("Player's House 2F"));

        QSignalSpy images(document(), &Document::imageChanged);
        open(peopleAt(), "mnuNewROM");
        QCOMPARE(images.size(), 1);
        QCOMPARE(changes.size(), 2);
    }

    // Hover and click name the same step, also at a pixel that halves to a step's last one.
    void hoverAndClickNameTheSameStep()
    {
        using namespace synthetic::maps;
        open(peopleAt());
        item("mnuMap")->trigger();
        QTest::mouseClick(control<QCheckBox>("showEvents", mapWindow()), Qt::LeftButton);
        // X 1, Y 4 ends at pixel 96 + 31 at 1×, 255 at 2×: its last pixel at 2× is 255 and 254 halves to it.
        const QPoint lastPixel((96 + 16 * kStairX + 15) * 2 + 1, (96 + 16 * kStairY + 8) * 2);
        QMouseEvent move(QEvent::MouseMove, lastPixel, picture()->mapToGlobal(lastPixel), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(picture(), &move);
        QVERIFY2(status().startsWith(QStringLiteral("X 1, Y 4: staircase to")), qPrintable(status()));
        QTest::mouseClick(picture(), Qt::LeftButton, {}, lastPixel);
        QCOMPARE(box("xPos")->text(), QStringLiteral("1"));
        QCOMPARE(box("yPos")->text(), QStringLiteral("4"));
    }

    // Over a step, its place and what each overlay shown says of it, in the status line and as the tip.
    void hoverTellsWhatTheOverlaysSayOfAStep()
    {
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 4});
        open(image);
        item("mnuMap")->trigger();
        const auto under = [&](int x, int y) {
            hoverStep(x, y);
            const QString said = status().section(QStringLiteral(" — "), 0, 0);
            return said == picture()->toolTip()
                       ? said
                       : QStringLiteral("status %1, tip %2").arg(said, picture()->toolTip());
        };
        QCOMPARE(under(3, 4), QStringLiteral("X 3, Y 4"));

        QTest::mouseClick(control<QCheckBox>("showStarts", mapWindow()), Qt::LeftButton);
        QTest::mouseClick(control<QCheckBox>("showReach", mapWindow()), Qt::LeftButton);

        QCOMPARE(under(3, 4), QStringLiteral("X 3, Y 4: a start here cannot leave; he reaches it on foot"));
        QCOMPARE(under(0, 1), QStringLiteral("X 0, Y 1: he cannot stand here; he cannot reach it on foot"));
        QCOMPARE(under(5, 2),
                 QStringLiteral("X 5, Y 2: a start here walks away; he cannot reach it on foot"));
    }

    // The picture stays as it was scaled; only the frame and the player over it move.
    void anotherStepMovesOnlyTheFrameAndThePlayer()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        const qint64 shown = picture()->pixmap().cacheKey();

        typeInto("xPos", QStringLiteral("6"));

        QCOMPARE(picture()->pixmap().cacheKey(), shown);
        const QRect step((96 + 16 * 6) * 2, (96 + 16 * 2) * 2, 32, 32);
        const auto overlays = visibleOverlays();
        QCOMPARE(overlays.size(), 2);
        QVERIFY(
            std::ranges::any_of(overlays, [&](const QWidget *frame) { return frame->geometry() == step; }));
        QCOMPARE(control<QLabel>("player", picture())->geometry(), step.translated(0, -8));
    }

    void aClickPutsTheStepIntoTheBoxes()
    {
        open(mapImage());
        item("mnuMap")->trigger();

        clickStep(1, 1);

        QCOMPARE(box("xPos")->text(), QStringLiteral("1"));
        QCOMPARE(box("yPos")->text(), QStringLiteral("1"));
        QCOMPARE(status(),
                 QStringLiteral("Olivine Pokecenter 1F — NEW BARK — 8 × 6 steps — X 1, Y 1 is water. On foot "
                                "the player reaches: Olivine Gym."));

        clickStep(0, 1);
        QVERIFY2(status().contains(QStringLiteral("X 0, Y 1 is a wall.")), qPrintable(status()));
        clickStep(-1, 0); // in the margin: no step of this map
        QCOMPARE(box("xPos")->text(), QStringLiteral("0"));
    }

    void followsTheBoxes()
    {
        open(mapImage());
        item("mnuMap")->trigger();

        typeInto("xPos", QStringLiteral("9"));
        QVERIFY2(status().endsWith(QStringLiteral("X 9, Y 2 is outside the map")), qPrintable(status()));

        typeInto("mNum", QStringLiteral("2"));
        QCOMPARE(picture()->pixmap().size(), QSize(8 * 32 * 2, 8 * 32 * 2));
        QVERIFY2(status().startsWith(QStringLiteral("Olivine Gym — 4 × 4 steps")), qPrintable(status()));

        typeInto("mNum", QStringLiteral("3"));
        QCOMPARE(status(), QStringLiteral("No such map"));
        QVERIFY(picture()->pixmap().isNull());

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
        for (int row = 0; picker->completer()->setCurrentRow(row); ++row)
            QVERIFY(picker->completer()->currentCompletion().contains(QStringLiteral("Gym")));

        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("Olivine Gym"));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);

        QCOMPARE(box("mBank")->text(), QStringLiteral("1"));
        QCOMPARE(box("mNum")->text(), QStringLiteral("2"));
    }

    // Any part of the name, case ignored: the name itself first, then names that begin so, then the rest;
    // Enter takes the first.
    // clang-format off
    void thePickerTakesTheBestMatchOnEnter_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("number");
        QTest::newRow("the name, lower case") << "route 29" << "Route 29" << "24" << "3";
        QTest::newRow("a name that begins so before a place that holds it") << "new bark" << "New Bark Town" << "24"
                                                                           << "4";
        QTest::newRow("the place the image names") << "NEW BARK" << "New Bark Town" << "24" << "4";
        QTest::newRow("inside a name") << "pokecenter 1f (new" << "Olivine Pokecenter 1F (NEW BARK)" << "1" << "1";
        QTest::newRow("another game's name") << "olivine gym" << "Olivine Gym" << "1" << "2";
    }
    // clang-format on

    void thePickerTakesTheBestMatchOnEnter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, first);
        QFETCH(QString, bank);
        QFETCH(QString, number);
        open(mapImage());
        item("mnuMap")->trigger();
        auto *picker = control<QComboBox>("mapPicker", mapWindow());
        typeInto("mNum", QStringLiteral("5"));

        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), typed);
        QVERIFY(picker->completer()->setCurrentRow(0));
        QCOMPARE(picker->completer()->currentCompletion(), first);
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);

        QCOMPARE(box("mBank")->text(), bank);
        QCOMPARE(box("mNum")->text(), number);
        QCOMPARE(picker->currentText(), first);
    }

    // Among equal matches the maps in the open come first, then the shorter names: "goldenrod" is the city,
    // not its underground.
    void thePickerPutsTheMapsInTheOpenFirst_data()
    {
        QTest::addColumn<int>("gymsEnvironment");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("number");
        QTest::newRow("both in the open: the shorter name") << 1 << "Olivine Gym"
                                                            << "2";
        QTest::newRow("the longer name alone in the open") << 3 << "Olivine Pokecenter 1F (NEW BARK)"
                                                           << "1";
    }

    void thePickerPutsTheMapsInTheOpenFirst()
    {
        QFETCH(int, gymsEnvironment);
        QFETCH(QString, first);
        QFETCH(QString, number);
        QByteArray image = mapImage();
        image[static_cast<qsizetype>(synthetic::maps::kHeaders.offset() + maps::layout::kHeaderSize + 2)] =
            static_cast<char>(gymsEnvironment);
        open(image);
        item("mnuMap")->trigger();
        auto *picker = control<QComboBox>("mapPicker", mapWindow());

        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("olivine"));
        QVERIFY(picker->completer()->setCurrentRow(0));
        QCOMPARE(picker->completer()->currentCompletion(), first);
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);

        QCOMPARE(box("mNum")->text(), number);
    }

    // A map picked by name takes the start to a step from which he can walk away, the nearest to the old one,
    // as one step of Undo.
    void aPickedMapTakesTheStartWhereHeCanWalkAway()
    {
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 2, 3, 4});
        open(image);
        item("mnuMap")->trigger();
        const auto place = [this] {
            return QStringList{box("mBank")->text(), box("mNum")->text(), box("xPos")->text(),
                               box("yPos")->text()}
                .join(',');
        };
        auto *picker = control<QComboBox>("mapPicker", mapWindow());

        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("Olivine Pokecenter 1F"));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);

        QCOMPARE(place(), QStringLiteral("1,1,3,2"));
        QVERIFY2(status().endsWith(QStringLiteral("On foot the player reaches: Olivine Gym.")),
                 qPrintable(status()));
        item("mnuUndo")->trigger();
        QCOMPARE(place(), QStringLiteral("1,2,3,4"));
    }

    void savesTheMapsOwnAreaAsAPicture()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        const QString path = m_dir.filePath(QStringLiteral("map.png"));
        m_desktop->fileNamesToChoose << path;

        QTest::mouseClick(control<QPushButton>("savePicture", mapWindow()), Qt::LeftButton);

        // Beside the image, named for it and the map.
        QCOMPARE(m_desktop->proposedPaths,
                 QStringList{m_dir.filePath(QStringLiteral("mnuOpen Olivine Pokecenter 1F.png"))});
        const QImage saved(path);
        QCOMPARE(saved.size(), QSize(4 * 32, 3 * 32));
        // Colour 3 of the synthetic palette 1, 0x5707, as a screen shows it.
        QCOMPARE(saved.pixelColor(0, 0), QColor(57, 198, 173));
        // The player on the start step, X 3, Y 2, 4 pixels above it; the frame left out.
        QCOMPARE(saved.pixelColor(3 * 16, 2 * 16 - 4), colourOf(synthetic::maps::objectColourWord(1, 0, 1)));
        QCOMPARE(saved.pixelColor(3 * 16 + 1, 2 * 16 + 14), QColor(57, 198, 173));
        QVERIFY(m_desktop->messages.isEmpty());
    }

    // Map 1/1: rows 0, 2 and 4 are land, rows 1, 3 and 5 walls and water but for the roof block's X 6-7, Y 1,
    // which joins rows 0 and 2 to the warp; row 4 leads nowhere. 26 steps to stand on, 18 to walk away from.
    void shadesEveryStepByWhatAStartThereDoes()
    {
        const QString path = m_dir.filePath(QStringLiteral("map.png"));
        const QString shadedPath = m_dir.filePath(QStringLiteral("starts.png"));
        open(mapImage());
        item("mnuMap")->trigger();
        auto *legend = control<QLabel>("startsLegend", mapWindow());
        QVERIFY(!legend->isVisible());
        m_desktop->fileNamesToChoose << path;
        QTest::mouseClick(control<QPushButton>("savePicture", mapWindow()), Qt::LeftButton);

        QTest::mouseClick(control<QCheckBox>("showStarts", mapWindow()), Qt::LeftButton);

        QVERIFY(legend->isVisible());
        QVERIFY2(
            QAccessible::queryAccessibleInterface(picture())
                ->text(QAccessible::Description)
                .endsWith(QStringLiteral("Of 26 steps where the player can stand, 18 let him walk away.")),
            qPrintable(QAccessible::queryAccessibleInterface(picture())->text(QAccessible::Description)));
        m_desktop->fileNamesToChoose << shadedPath;
        QTest::mouseClick(control<QPushButton>("savePicture", mapWindow()), Qt::LeftButton);
        const QImage plain(path), shaded(shadedPath);
        QCOMPARE(shaded.size(), plain.size());
        const auto pixels = [&](int x, int y) {
            const QPoint at(16 * x + 2, 16 * y + 14);
            return std::pair{plain.pixelColor(at), shaded.pixelColor(at)};
        };
        // Walks away: left clear.
        for (const QPoint step : {QPoint(0, 0), QPoint(5, 2), QPoint(7, 1)})
            QCOMPARE(pixels(step.x(), step.y()).second, pixels(step.x(), step.y()).first);
        // Cannot leave: redder; cannot stand: bluer.
        for (int x = 0; x < 8; ++x) {
            const auto [before, after] = pixels(x, 4);
            QVERIFY(after.red() - after.blue() > before.red() - before.blue());
        }
        for (const QPoint step : {QPoint(0, 1), QPoint(1, 3), QPoint(4, 5)}) {
            const auto [before, after] = pixels(step.x(), step.y());
            QVERIFY(after.blue() - after.red() > before.blue() - before.red());
        }
        // Told apart without colour: stripes rising to the right where he cannot leave, a cross where he
        // cannot stand. Column 6 of a step: its stripe at row 2, the cross at row 6 (the ground is the same
        // down a column).
        const auto marked = [&](QPoint step, int row) {
            return shaded.pixelColor(16 * step.x() + 6, 16 * step.y() + row)
                   != shaded.pixelColor(16 * step.x() + 6, 16 * step.y() + 4);
        };
        QVERIFY(marked({2, 4}, 2) && !marked({2, 4}, 6));
        QVERIFY(marked({1, 3}, 6) && !marked({1, 3}, 2));
        QVERIFY(m_desktop->messages.isEmpty());
    }

    // The start in the corridor of row 4 cannot leave: the button, the menu item and their shortcut put the
    // nearest start that can into the boxes as one change, which Undo takes back and Redo makes again.
    void usesTheNearestStartAsOneChange()
    {
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 4});
        open(image);
        item("mnuMap")->trigger();
        auto *useNearest = control<QPushButton>("useNearestStart", mapWindow());
        QVERIFY(useNearest->isEnabled());
        QVERIFY(!item("mnuUndo")->isEnabled());

        QTest::mouseClick(useNearest, Qt::LeftButton);

        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,2"));
        QVERIFY(!useNearest->isEnabled());
        QVERIFY(!item("mnuNearest")->isEnabled());
        QVERIFY2(!status().contains(QStringLiteral("nearest")), qPrintable(status()));
        item("mnuUndo")->trigger();
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,4"));
        QVERIFY(useNearest->isEnabled());
        item("mnuRedo")->trigger();
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,2"));

        m_window->activateWindow();
        QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,4"));
        QTest::keyClick(mapWindow(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,2"));
        QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,2"));
        QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,2"));

        // Map 1/2 has no way off at all.
        typeInto("mNum", QStringLiteral("2"));
        typeInto("xPos", QStringLiteral("1"));
        typeInto("yPos", QStringLiteral("1"));
        QVERIFY2(status().endsWith(QStringLiteral("No start on this map lets him walk away.")),
                 qPrintable(status()));
        QVERIFY(!useNearest->isEnabled());
    }

    // Ctrl+N, Undo and Redo from the Map window as from the main one, one shortcut each; in a box, Undo and
    // Redo are the program's, which a box's own history would not know (a step clicked on the map).
    void theKeysWorkFromEveryWindowTheyAreOfferedIn()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Ambiguous")));
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 4});
        open(image);
        item("mnuMap")->trigger();
        const auto place = [this] { return box("xPos")->text() + ',' + box("yPos")->text(); };
        QApplication::setActiveWindow(mapWindow());
        QTRY_VERIFY(mapWindow()->isActiveWindow());
        QWidget *view = control<QWidget>("mapView", mapWindow());
        view->setFocus();

        QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(place(), QStringLiteral("3,2"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(place(), QStringLiteral("3,4"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(place(), QStringLiteral("3,2"));

        clickStep(5, 0);
        QApplication::setActiveWindow(m_window.get());
        QTRY_VERIFY(m_window->isActiveWindow());
        box("yPos")->setFocus();
        QTest::keyClick(box("yPos"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(place(), QStringLiteral("3,2"));
        QTest::keyClick(box("yPos"), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(place(), QStringLiteral("5,0"));
    }

    // Each change of the start and the money is one step back: a click on the map, a map picked by name, a
    // preset, and a run of typing in one box. Another image starts afresh.
    // A run of typing is one step while it stays in one box; typing on in another box is the next step.
    void typingInAnotherBoxIsAnotherStep()
    {
        open(mapImage());
        const auto typeOver = [this](const char *name, const QString &keys) {
            box(name)->setFocus();
            box(name)->selectAll();
            QTest::keyClicks(box(name), keys);
        };
        typeOver("xPos", QStringLiteral("51"));
        typeOver("yPos", QStringLiteral("4"));
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("51,4"));

        item("mnuUndo")->trigger();
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("51,2"));
        item("mnuUndo")->trigger();
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("3,2"));
    }

    // The focus leaving a box ends its run of typing: typing there again is the next step.
    void typingAfterTheFocusCameBackIsAnotherStep()
    {
        open(mapImage());
        QApplication::setActiveWindow(m_window.get());
        QTRY_VERIFY(m_window->isActiveWindow());
        box("xPos")->setFocus();
        box("xPos")->selectAll();
        QTest::keyClicks(box("xPos"), QStringLiteral("5"));
        QTest::keyClick(box("xPos"), Qt::Key_Tab);
        QVERIFY(!box("xPos")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QVERIFY(box("xPos")->hasFocus());
        QTest::keyClick(box("xPos"), Qt::Key_End);
        QTest::keyClicks(box("xPos"), QStringLiteral("1"));
        QCOMPARE(box("xPos")->text(), QStringLiteral("51"));

        item("mnuUndo")->trigger();
        QCOMPARE(box("xPos")->text(), QStringLiteral("5"));
        item("mnuUndo")->trigger();
        QCOMPARE(box("xPos")->text(), QStringLiteral("3"));
    }

    void undoesEachChangeAsOneStep()
    {
        open(mapImage());
        item("mnuMap")->trigger();
        const auto values = [this] {
            QStringList texts;
            for (const char *name : {"mBank", "mNum", "xPos", "yPos", "Text1"})
                texts << box(name)->text();
            return texts.join(',');
        };
        const QString loaded = values();
        clickStep(5, 0);
        const QString clicked = values();
        QCOMPARE(clicked, QStringLiteral("1,1,5,0,") + fields::kMoneyHint);
        auto *picker = control<QComboBox>("mapPicker", mapWindow());
        picker->lineEdit()->selectAll();
        QTest::keyClicks(picker->lineEdit(), QStringLiteral("Olivine Gym"));
        QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
        const QString picked = values();
        QCOMPARE(picked.left(4), QStringLiteral("1,2,"));
        QTest::mouseClick(control<QCheckBox>("Check2"), Qt::LeftButton);
        QCOMPARE(values(), picked.chopped(fields::kMoneyHint.size()) + QStringLiteral("3000"));
        typeInto("xPos", QStringLiteral("12"));
        const QString typed = values();
        QTest::mouseClick(control<QCheckBox>("Check1"), Qt::LeftButton);
        QCOMPARE(values(), QStringLiteral("24,7,3,3,3000"));

        for (const QString &before :
             {typed, picked.chopped(fields::kMoneyHint.size()) + QStringLiteral("3000"), picked, clicked,
              loaded}) {
            QVERIFY(item("mnuUndo")->isEnabled());
            item("mnuUndo")->trigger();
            QCOMPARE(values(), before);
        }
        QVERIFY(!item("mnuUndo")->isEnabled());
        QVERIFY(!control<QCheckBox>("Check2")->isChecked());
        for (int redo = 0; redo < 5; ++redo)
            item("mnuRedo")->trigger();
        QCOMPARE(values(), QStringLiteral("24,7,3,3,3000"));
        QVERIFY(control<QCheckBox>("Check1")->isChecked());
        QVERIFY(control<QCheckBox>("Check2")->isChecked());

        m_desktop->fileNamesToChoose << m_dir.filePath(QStringLiteral("mnuOpen.gbc"));
        item("mnuNewROM")->trigger();
        QVERIFY(!item("mnuUndo")->isEnabled());
        QVERIFY(!item("mnuRedo")->isEnabled());
    }

    // With the picture focused the arrow keys walk the start, a step a key, never off the map; the boxes
    // follow and the picture says what a start there does.
    void theArrowKeysWalkTheStart()
    {
        QByteArray image = mapImage();
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 6, 0});
        open(image);
        item("mnuMap")->trigger();
        picture()->setFocus();

        for (const auto key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left})
            QTest::keyClick(picture(), key);

        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("6,1"));
        QVERIFY2(
            QAccessible::queryAccessibleInterface(picture())
                ->text(QAccessible::Description)
                .startsWith(QStringLiteral("The start: X 6, Y 1. On foot the player reaches: ")),
            qPrintable(QAccessible::queryAccessibleInterface(picture())->text(QAccessible::Description)));
        QCOMPARE(mapWindow()->focusWidget(), static_cast<QWidget *>(picture()));
        item("mnuUndo")->trigger();
        QCOMPARE(box("xPos")->text() + ',' + box("yPos")->text(), QStringLiteral("7,1"));
    }

    void anImageWhoseMapsCannotBeReadSaysSoInOneLine()
    {
        QByteArray image = synthetic::randomImage("GLD");
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 2, 3, 4});
        const QString path = open(image);
        item("mnuMap")->trigger();

        auto *unreadable = control<QLabel>("mapUnreadable", mapWindow());
        QVERIFY(unreadable->isVisible());
        QCOMPARE(
            unreadable->text(),
            QStringLiteral("This image's maps cannot be shown: the code that reads the map groups is not "
                           "found."));
        QVERIFY(picture()->pixmap().isNull());

        // The start data is still saved, where an image of no known release keeps it.
        QTest::mouseClick(control<QCheckBox>("Check2"), Qt::LeftButton);
        const QByteArray before = synthetic::readFile(path);
        item("mnuSave")->trigger();
        QCOMPARE(m_desktop->messages.last().text, QStringLiteral("Changes were successfully made"));
        QByteArray expected = before;
        expected[rom::layout::kMoneyHighOffset] = '\x0B';
        expected[synthetic::kFixedMoneyCode + rom::layout::kMoneyLowInCode] = '\xB8';
        QCOMPARE(synthetic::readFile(path), expected);
    }

    // A connection to a map the image lacks: the map is shown, and the status line says which side.
    void aBrokenConnectionIsNamed()
    {
        synthetic::maps::Bytes bytes = synthetic::maps::mapImage();
        bytes[synthetic::maps::kAttributes1.offset() + maps::layout::kAttributesSize + 1] = 9;
        open(mapImage(bytes));
        item("mnuMap")->trigger();
        QVERIFY(!picture()->pixmap().isNull());
        QVERIFY2(status().contains(QStringLiteral(
                     "its connection east to map 1/9 cannot be read, so that side shows the border")),
                 qPrintable(status()));
    }

    void openNewRomReadsTheNewImage()
    {
        open(synthetic::randomImage("GLD"));
        item("mnuMap")->trigger();
        QVERIFY(picture()->pixmap().isNull());

        open(mapImage(), "mnuNewROM");

        QVERIFY(!control<QLabel>("mapUnreadable", mapWindow())->isVisible());
        QCOMPARE(picture()->pixmap().size(), QSize(10 * 32 * 2, 9 * 32 * 2));
    }

    // The player stands on the start step, 4 pixels above it, and follows the boxes; "People" off shows the
    // ground alone. Colour 1 of object palette 0 is his, of palette 2 the standing person's above him.
    void thePeopleAndThePlayerFollowTheStartAndTheCheckBox()
    {
        using namespace synthetic::maps;
        open(peopleAt());
        item("mnuMap")->trigger();
        const QColor player = colourOf(objectColourWord(1, 0, 1));
        QCOMPARE(shownPixel(kStartX, kStartY, 0, -4), player);
        QVERIFY(shownPixel(kStartX, kStartY, 0, -5) != player);
        QCOMPARE(shownPixel(kPeople[kLooksLeft].x, kPeople[kLooksLeft].y, 0, -4),
                 colourOf(objectColourWord(1, 2, 3)));

        typeInto("xPos", QStringLiteral("3"));
        QCOMPARE(shownPixel(3, kStartY, 0, -4), player);
        QVERIFY(shownPixel(kStartX, kStartY, 0, -4) != player);

        const QColor person = shownPixel(kPeople[kLooksLeft].x, kPeople[kLooksLeft].y, 0, -4);
        QTest::mouseClick(control<QCheckBox>("showPeople", mapWindow()), Qt::LeftButton);
        QVERIFY(shownPixel(3, kStartY, 0, -4) != player);
        QVERIFY(shownPixel(kPeople[kLooksLeft].x, kPeople[kLooksLeft].y, 0, -4) != person);
    }

    // The hour recolours the town, and shows who keeps night hours.
    void theTimeOfDayRecoloursTheMapAndItsPeople()
    {
        using namespace synthetic::maps;
        open(peopleAt());
        item("mnuMap")->trigger();
        auto *time = control<QComboBox>("timeOfDay", mapWindow());
        QCOMPARE(time->currentText(), QStringLiteral("Day"));
        const auto &night = kPeople[kNightOnly];
        QVERIFY(shownPixel(night.x, night.y, 0, -4) != colourOf(objectColourWord(2, 2, 1)));

        time->setFocus();
        QTest::keyClick(time, Qt::Key_Down);

        QCOMPARE(time->currentText(), QStringLiteral("Night"));
        QCOMPARE(shownPixel(kStartX, kStartY, 0, -4), colourOf(objectColourWord(2, 0, 1)));
        QCOMPARE(shownPixel(night.x, night.y, 0, -4), colourOf(objectColourWord(2, 2, 1)));
        QCOMPARE(shownPixel(7, 3, 0, 4), colourOf(colourWord(0x11, 3)));
    }

    // clang-format off
    void theStatusLineSaysWhatTheFirstFrameDoes_data()
    {
        using namespace synthetic::maps;
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<QString>("sentences");
        const QString scripts = QStringLiteral("This map's scripts may change who stands where.");
        const QString story = QStringLiteral("No story flags are set: people the story hides may be here.");
        QTest::newRow("door") << kDoorX << kDoorY
            << QStringLiteral("X 0, Y 4 is a door: the game walks the player down to X 0, Y 5. ") + scripts + ' '
                   + story;
        QTest::newRow("staircase") << kStairX << kStairY
            << QStringLiteral("X 1, Y 4 is a staircase: the game walks the player down to X 1, Y 5. ") + scripts
                   + ' ' + story;
        QTest::newRow("a person's step") << kPeople[kLooksLeft].x << kPeople[kLooksLeft].y
            << QStringLiteral("A person stands on X 2, Y 2. ") + scripts + ' ' + story;
        QTest::newRow("an item ball's step") << kPeople[kItemBall].x << kPeople[kItemBall].y
            << QStringLiteral("An item ball lies on X 4, Y 4. ") + scripts + ' ' + story;
    }
    // clang-format on

    void theStatusLineSaysWhatTheFirstFrameDoes()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(QString, sentences);
        open(peopleAt(x, y));
        item("mnuMap")->trigger();
        QVERIFY2(status().endsWith(QStringLiteral(" steps. ") + sentences
                                   + QStringLiteral(" On foot the player reaches: Olivine Gym.")),
                 qPrintable(status()));
    }

    // "Events" marks the warps and the rest with its legend, and names a warp's destination under the mouse;
    // "First screen" outlines the 160 × 144 pixels around the player.
    void eventsAndTheFirstScreenAreMarkedOnDemand()
    {
        using namespace synthetic::maps;
        open(peopleAt());
        item("mnuMap")->trigger();
        auto *legend = control<QLabel>("eventsLegend", mapWindow());
        QVERIFY(!legend->isVisible());
        // The mark's left edge, 3 pixels into the step as shown.
        const auto onMark = [&] {
            return picture()->pixmap().toImage().pixelColor((96 + 16 * kDoorX) * 2 + 3,
                                                            (96 + 16 * kDoorY + 8) * 2);
        };
        const QColor unmarked = onMark();

        QTest::mouseClick(control<QCheckBox>("showEvents", mapWindow()), Qt::LeftButton);

        QVERIFY(legend->isVisible());
        QVERIFY(onMark() != unmarked);
        hoverStep(kDoorX, kDoorY);
        QVERIFY2(status().startsWith(QStringLiteral("X 0, Y 4: door to Olivine Gym — Olivine Pokecenter 1F")),
                 qPrintable(status()));
        hoverStep(kCarpetX, kCarpetY);
        QVERIFY2(status().startsWith(QStringLiteral("X 0, Y 5: warp to Olivine Gym — ")),
                 qPrintable(status()));

        QCOMPARE(visibleOverlays().size(), 2);
        QTest::mouseClick(control<QCheckBox>("showFirstScreen", mapWindow()), Qt::LeftButton);
        const auto outlines = visibleOverlays();
        QCOMPARE(outlines.size(), 3);
        QVERIFY(std::ranges::any_of(outlines, [](const QWidget *outline) {
            return outline->geometry()
                   == QRect((96 + 16 * (kStartX - 4)) * 2, (96 + 16 * (kStartY - 4)) * 2, 320, 288);
        }));
    }

    // The saved first screen is the game's 160 × 144 at 1×, marks left out.
    void savesTheFirstScreen()
    {
        using namespace synthetic::maps;
        const QString imagePath = open(peopleAt());
        const QByteArray before = synthetic::readFile(imagePath);
        item("mnuMap")->trigger();
        QTest::mouseClick(control<QCheckBox>("showEvents", mapWindow()), Qt::LeftButton);
        const QString path = m_dir.filePath(QStringLiteral("first.png"));
        m_desktop->fileNamesToChoose << path;

        QTest::mouseClick(control<QPushButton>("saveFirstScreen", mapWindow()), Qt::LeftButton);

        QCOMPARE(m_desktop->dialogTitles.last(), QStringLiteral("Save First Screen"));
        QCOMPARE(m_desktop->proposedPaths.last(),
                 m_dir.filePath(QStringLiteral("mnuOpen Olivine Pokecenter 1F.png")));
        const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB888);
        QCOMPARE(saved.size(), QSize(160, 144));
        const QImage expected = expectedFirstScreen();
        for (int y = 0; y < 144; ++y)
            for (int x = 0; x < 160; ++x)
                QCOMPARE(saved.pixelColor(x, y), expected.pixelColor(x, y));
        QVERIFY(m_desktop->messages.isEmpty());
        QCOMPARE(synthetic::readFile(imagePath), before);
    }

    // Map 1/1's bottom row of steps is a corridor between walls and water whose east end has no neighbour:
    // the status line and the main window's note say so, and name the nearest step that leads away; "Reach"
    // dims every other step.
    void sayWhenThePlayerCannotLeave()
    {
        using namespace synthetic::maps;
        Bytes bytes = synthetic::maps::mapImage();
        put(bytes, kEvents1.offset() + 3, {1, 0, 4, 5, 0, 0, 0, 0, 0}); // a coordinate event at X 5, Y 4
        QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
        synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 4});
        open(image);
        item("mnuMap")->trigger();

        const QString nearest = QStringLiteral("The nearest start from which he can walk away: X 3, Y 2.");
        QVERIFY2(
            status().endsWith(QStringLiteral(" steps. The player cannot leave from here on foot. A script "
                                             "may stop the player on the way. ")
                              + nearest),
            qPrintable(status()));
        QCOMPARE(control<QLabel>("lblMapName")->text(),
                 QStringLiteral("Olivine Pokecenter 1F\nThe player cannot leave from here on foot. ")
                     + nearest);

        const QColor above = shownPixel(3, 2, 8, 14), beside = shownPixel(2, 4, 8, 14);
        QTest::mouseClick(control<QCheckBox>("showReach", mapWindow()), Qt::LeftButton);
        QVERIFY(shownPixel(3, 2, 8, 14) != above);
        QCOMPARE(shownPixel(2, 4, 8, 14), beside);
        // At 1× the same steps: the shade follows the zoom.
        auto *zoom = control<QComboBox>("mapZoom", mapWindow());
        const auto atOne = [&](int x, int y) {
            return picture()->grab().toImage().pixelColor(96 + 16 * x + 8, 96 + 16 * y + 14);
        };
        QTest::keyClick(zoom, Qt::Key_Up);
        const QColor aboveDimmed = atOne(3, 2), besideShown = atOne(2, 4);
        QTest::mouseClick(control<QCheckBox>("showReach", mapWindow()), Qt::LeftButton);
        QVERIFY(atOne(3, 2) != aboveDimmed);
        QCOMPARE(atOne(2, 4), besideShown);
        QTest::mouseClick(control<QCheckBox>("showReach", mapWindow()), Qt::LeftButton);
        QTest::keyClick(zoom, Qt::Key_Down);

        typeInto("yPos", QStringLiteral("2"));
        QVERIFY2(status().endsWith(QStringLiteral("On foot the player reaches: Olivine Gym.")),
                 qPrintable(status()));
        QCOMPARE(control<QLabel>("lblMapName")->text(), QStringLiteral("Olivine Pokecenter 1F"));
        QCOMPARE(shownPixel(3, 2, 8, 14), above);
        QVERIFY(shownPixel(2, 4, 8, 14) != beside);
    }

    // A scene on arrival is said in the status line and under the map's name in the main window.
    void aSceneOnArrivalIsSaidInBothWindows()
    {
        synthetic::maps::Bytes bytes = synthetic::maps::mapImage();
        synthetic::maps::putMapScripts(bytes, {0x0F, 0x01, maps::layout::kEnd}, {});
        open(mapImage(bytes));
        item("mnuMap")->trigger();
        const QString scene = QStringLiteral(
            "A scene starts as soon as the player arrives: it may move him or hold him still.");
        QVERIFY2(status().contains(scene), qPrintable(status()));
        QCOMPARE(control<QLabel>("lblMapName")->text(), QStringLiteral("Olivine Pokecenter 1F\n") + scene);
    }

    // A person who stands in the corridor east at night only: the note follows the Map window's hour.
    void theNoteIsJudgedAtTheMapWindowsHour()
    {
        using namespace synthetic::maps;
        Bytes bytes = synthetic::maps::mapImage();
        put(bytes, kEvents1.offset() + 5,
            {1, kStander, 2 + 4, 5 + 4, kFacesDown, 0, 0xFF, 4, 0, 0, 0, 0, 0xFF, 0xFF});
        open(mapImage(bytes));
        auto *note = control<QLabel>("lblMapName");
        QCOMPARE(note->text(), QStringLiteral("Olivine Pokecenter 1F"));
        item("mnuMap")->trigger();

        auto *time = control<QComboBox>("timeOfDay", mapWindow());
        time->setFocus();
        QTest::keyClick(time, Qt::Key_Down);

        const QString cannotLeave =
            QStringLiteral("The player cannot leave from here on foot. The nearest start "
                           "from which he can walk away: X 3, Y 0.");
        QCOMPARE(note->text(), QStringLiteral("Olivine Pokecenter 1F\n") + cannotLeave);
        QVERIFY2(status().endsWith(cannotLeave), qPrintable(status()));
    }

    // The image's own sizes decide, not the released games' list: map 1/1 is 4 × 3 blocks here.
    void theNoteTakesSizesFromTheImage()
    {
        open(mapImage());
        auto *note = control<QLabel>("lblMapName");

        typeInto("xPos", QStringLiteral("8"));
        QCOMPARE(note->text(), QStringLiteral("Olivine Pokecenter 1F\nOutside this map: X 0–7, Y 0–5"));
        typeInto("mNum", QStringLiteral("3"));
        QCOMPARE(note->text(), QStringLiteral("No such map"));
    }
};

QTEST_MAIN(TestMapWindow)
#include "tst_mapwindow.moc"
