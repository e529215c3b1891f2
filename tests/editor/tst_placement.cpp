/*
 * Feeds placement::besideOwner one table row at a time, giving the owner's frame, the area to keep
 * clear, the screen, the wished-for size and the least size, and compares the result with the
 * expected frame. Every result must also lie inside the screen.
 */
#include "Placement.h"

#include <QTest>

// Frames on a 1600 × 1000 screen but where a case says otherwise; the window would like 500 × 400 and needs
// at least 300 × 330.
class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void opensBesideTheOwnerNeverOverIt_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("keepClear");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("placed");
        const QRect screen(0, 0, 1600, 1000);
        // The owner ends at x 500, and 500 + 500 fits in 1600, so the window takes the wished-for
        // size there at the owner's top.
        QTest::newRow("room on the right") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 150) << screen
                                           << QRect(500, 100, 500, 400);
        // On the right, 1500 + 500 would pass 1600, so the window goes to the left: 1000 − 500 =
        // 500.
        QTest::newRow("room on the left only") << QRect(1000, 100, 500, 300) << QRect(1000, 100, 500, 150) << screen
                                               << QRect(500, 100, 500, 400);
        // Only 300 pixels are free on either side, but 400 + 400 fits in 1000 below the owner.
        QTest::newRow("room below only") << QRect(300, 100, 1000, 300) << QRect(300, 100, 1000, 150) << screen
                                         << QRect(300, 400, 500, 400);
        // The top of 800 would end at 1200, so the frame moves up to 1000 − 400 = 600.
        QTest::newRow("the owner low on the right: moved up to fit") << QRect(100, 800, 400, 200)
                                                                      << QRect(100, 800, 400, 100) << screen
                                                                      << QRect(500, 600, 500, 400);
        // Left and right each give 300 pixels, less than 500 wide; below gives 1000 − 650 = 350 of
        // height, which is cut to that but still at least 330.
        QTest::newRow("no side holds it whole: the roomiest, cut to it") << QRect(300, 100, 1000, 550)
                                                                          << QRect(300, 100, 1000, 150) << screen
                                                                          << QRect(300, 650, 500, 350);
        // Every side gives only 50 pixels, so the window takes the least size just below the
        // kept-clear boxes at y 250 and overlaps the rest of the owner.
        QTest::newRow("no side holds the least: below the boxes") << QRect(50, 50, 700, 500) << QRect(50, 50, 700, 200)
                                                                   << QRect(0, 0, 800, 600) << QRect(50, 250, 300, 330);
        // The height is cut to the screen's 300 even though that is below the least of 330.
        QTest::newRow("a screen smaller than both windows") << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 120)
                                                            << QRect(0, 0, 400, 300) << QRect(0, 0, 300, 300);
    }
    // clang-format on

    void opensBesideTheOwnerNeverOverIt()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, keepClear);
        QFETCH(QRect, screen);
        QFETCH(QRect, placed);
        const QRect frame =
            placement::besideOwner({owner, keepClear, screen, QSize(500, 400), QSize(300, 330)});
        QCOMPARE(frame, placed);
        QVERIFY(screen.contains(frame));
    }
};

QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
