/*
 * Tests placement::besideOwner, which returns a frame for a new window from the owner's frame, the
 * part of it to keep clear, the screen, the wished sizes, two minimum sizes and the other open
 * windows. The data-driven test makes one call per row and checks both the exact rectangle and
 * that it lies wholly on the screen. The two plain tests vary the wished sizes and the scale.
 * Everything is pure geometry, so no window is ever shown.
 */
#include "Placement.h"

#include <QTest>

#include <vector>

// QFETCH and addColumn need std::vector<QRect> registered as a metatype before a row can carry it.
Q_DECLARE_METATYPE(std::vector<QRect>)

// Frames on a 1600 × 1000 screen but where a case says otherwise; the window would like 500 × 400 and needs
// at least 300 × 330; the owner's other open windows are to be kept clear of as well.
class TestPlacement : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void opensBesideTheOwnerNeverOverIt_data()
    {
        QTest::addColumn<QRect>("owner");
        QTest::addColumn<QRect>("keepClear");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<std::vector<QRect>>("others");
        QTest::addColumn<QRect>("placed");
        // Rows that pass their own screen give a tighter case; the rest share this one.
        const QRect screen(0, 0, 1600, 1000);
        const std::vector<QRect> none;
        // The owner ends at x 500, so the right side has 1100 free: the frame goes flush against
        // the owner, at the screen's top.
        QTest::newRow("room on the right") << QRect(100, 100, 400, 300) << QRect(100, 100, 400, 150) << screen
                                           << none << QRect(500, 0, 500, 400);
        // Only 100 is free on the right, so the frame goes left, ending at the owner's x 1000:
        // 1000 − 500 = 500.
        QTest::newRow("room on the left only") << QRect(1000, 100, 500, 300) << QRect(1000, 100, 500, 150) << screen
                                               << none << QRect(500, 0, 500, 400);
        // Each side has only 300 of width and above has only 100 of height, so it goes below at y
        // 400, aligned with the owner's left edge.
        QTest::newRow("room below only") << QRect(300, 100, 1000, 300) << QRect(300, 100, 1000, 150) << screen
                                         << none << QRect(300, 400, 500, 400);
        QTest::newRow("the owner low on the right: at the top of the room") << QRect(100, 800, 400, 200)
                                                                      << QRect(100, 800, 400, 100) << screen
                                                                      << none << QRect(500, 0, 500, 400);
        // Below has 1000 − 650 = 350 of height, which is under 400 but still at least the 330
        // needed.
        QTest::newRow("no side holds it whole: the roomiest, cut to it") << QRect(300, 100, 1000, 550)
                                                                          << QRect(300, 100, 1000, 150) << screen
                                                                          << none << QRect(300, 650, 500, 350);
        QTest::newRow("both sides hold it: the right") << QRect(550, 100, 500, 300) << QRect(550, 100, 500, 150)
                                                       << screen << none << QRect(1050, 0, 500, 400);
        // Below is the largest room at 1600 × 200, but 200 is under the minimum height of 330, so
        // the frame takes the 300-wide left side instead.
        QTest::newRow("the roomiest side lower than the least: the left") << QRect(300, 100, 1010, 700)
                                                                            << QRect(300, 100, 1010, 150) << screen
                                                                            << none << QRect(0, 0, 300, 400);
        QTest::newRow("the other window on the right: beyond it") << QRect(100, 100, 400, 300)
                                                                   << QRect(100, 100, 400, 150) << screen
                                                                   << std::vector{QRect(500, 100, 500, 400)}
                                                                   << QRect(1000, 0, 500, 400);
        // The other window fills x 1000 to 1600, so the frame goes left of the owner: 600 − 500 =
        // 100.
        QTest::newRow("the other window fills the right: the left") << QRect(600, 100, 400, 300)
                                                                     << QRect(600, 100, 400, 150) << screen
                                                                     << std::vector{QRect(1000, 0, 600, 1000)}
                                                                     << QRect(100, 0, 500, 400);
        // The right side is free only below y 500, and the left side is taken whole.
        QTest::newRow("the other window above on the right: under it") << QRect(600, 100, 400, 300)
                                                                        << QRect(600, 100, 400, 150) << screen
                                                                        << std::vector{QRect(1000, 0, 600, 500),
                                                                                       QRect(0, 0, 600, 1000)}
                                                                        << QRect(1000, 500, 500, 400);
        // The left side has 400 and the right 480 on a 1280-wide screen, both under 500, so the
        // frame goes above, ending at the owner's y 450.
        QTest::newRow("the other window below, the sides narrow: above") << QRect(400, 450, 400, 300)
                                                                          << QRect(400, 450, 400, 150)
                                                                          << QRect(0, 0, 1280, 1024)
                                                                          << std::vector{QRect(400, 750, 500, 274)}
                                                                          << QRect(400, 50, 500, 400);
        // The left room is 400 × 1000, but it would hold only 400 × 400 of the wish; below holds
        // 500 × 340.
        QTest::newRow("no side holds it whole: the most of it, not the largest room") << QRect(400, 340, 500, 320)
                                                                                      << QRect(400, 340, 500, 150)
                                                                                      << QRect(0, 0, 1000, 1000) << none
                                                                                      << QRect(400, 660, 500, 340);
        // Lower than right below the boxes, so as to cover less of the owner.
        QTest::newRow("no side holds the least: the least covered below the boxes") << QRect(50, 50, 700, 500)
                                                                                     << QRect(50, 50, 700, 200)
                                                                                     << QRect(0, 0, 800, 600) << none
                                                                                     << QRect(50, 270, 300, 330);
        // The place used in the previous row is now taken, so the frame moves beside it, to x 350.
        QTest::newRow("no room anywhere: beside the other window, never over the boxes")
            << QRect(50, 50, 700, 500) << QRect(50, 50, 700, 200) << QRect(0, 0, 800, 600)
            << std::vector{QRect(50, 250, 300, 330)} << QRect(350, 270, 300, 330);
        // To stay on the screen, the height is cut to 300, below the 330 minimum.
        QTest::newRow("a screen smaller than both windows") << QRect(0, 0, 400, 300) << QRect(0, 0, 400, 120)
                                                            << QRect(0, 0, 400, 300) << none << QRect(0, 0, 300, 300);
    }
    // clang-format on

    void opensBesideTheOwnerNeverOverIt()
    {
        QFETCH(QRect, owner);
        QFETCH(QRect, keepClear);
        QFETCH(QRect, screen);
        QFETCH(std::vector<QRect>, others);
        QFETCH(QRect, placed);
        const QRect frame = placement::besideOwner(
            {owner, keepClear, screen, {QSize(500, 400)}, QSize(300, 330), QSize(300, 330), others});
        QCOMPARE(frame, placed);
        // Holds for every row, whatever placement the row expects.
        QVERIFY(screen.contains(frame));
    }

    // A smaller zoom whole before a larger one cut, and the cut one no larger than the smallest wish, so that
    // it leaves room for the windows opened after it.
    void takesTheLargestWishThatFitsWhole()
    {
        const QRect owner(600, 100, 400, 300), keepClear(600, 100, 400, 150), screen(0, 0, 1600, 1000);
        const std::vector<QSize> wishes{QSize(700, 700), QSize(500, 400)};
        // The owner ends at x 1000, leaving 600 of width, too narrow for 700 but enough for 500 ×
        // 400.
        QCOMPARE(placement::besideOwner({owner, keepClear, screen, wishes, QSize(300, 330), QSize(300, 330)}),
                 QRect(1000, 0, 500, 400));
        const QRect narrowScreen(0, 0, 1300, 1000);
        // On a 1300-wide screen the right side has 300, so the left side takes 500 × 400 ending at
        // x 600.
        QCOMPARE(placement::besideOwner(
                     {owner, keepClear, narrowScreen, wishes, QSize(250, 330), QSize(250, 330)}),
                 QRect(100, 0, 500, 400));
        // The owner spans x 300 to 1000 and y 100 to 800, so no side holds a wish whole; the cut
        // frame is 300 × 400, not 300 × 700.
        QCOMPARE(placement::besideOwner({QRect(300, 100, 700, 700), QRect(300, 100, 700, 150), narrowScreen,
                                         wishes, QSize(250, 330), QSize(250, 330)}),
                 QRect(1000, 0, 300, 400));
    }

    // Twice the scale on a 1600 × 1000 screen: the game's screen whole would cover the boxes anywhere, the
    // window's smallest frame does not.
    void theSmallestWhereTheLeastCoversTheBoxes()
    {
        // Below the owner only 500 − 422 = 78 is free; the result, from y 317 to 500, covers the
        // owner but starts below the boxes' bottom at 231.
        const QRect owner(193, 88, 415, 334), boxes(210, 164, 185, 67), screen(0, 0, 800, 500);
        QCOMPARE(placement::besideOwner(
                     {owner, boxes, screen, {QSize(666, 760)}, QSize(526, 341), QSize(526, 183)}),
                 QRect(193, 317, 526, 183));
    }
};

// The code under test needs no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestPlacement)
#include "tst_placement.moc"
