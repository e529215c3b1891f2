/*
 * Tests the image layer in three parts: turning a bank and address into a file offset, reads
 * through ImageBytes that report a typed ReadFault instead of reading outside the image, and the
 * many-pattern search findAll. The search is checked against everyMatch, a plain comparison at
 * every place, on random bytes drawn from a small alphabet. Each pattern is also planted once, so
 * it occurs at least once. Both Scan modes must give the same answers. Making a Pattern with no
 * two known bytes side by side must throw.
 */
#include "ImageBytes.h"
#include "Patterns.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using image::ImageBytes;
using image::kAny;
using image::ReadFault;

// Lets image::Scan be a QTest data column, as findsEveryPatternWhereItStands_data uses it.
Q_DECLARE_METATYPE(image::Scan)

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every place where the pattern matches, one place after another: what the one-pass search must find.
std::vector<std::uint64_t> everyMatch(const Bytes &bytes, const std::vector<int> &pattern)
{
    std::vector<std::uint64_t> found;
    // The bound stops the last place where the whole pattern still fits, so a pattern longer than
    // the bytes finds nothing and no comparison reads past the end; places come out in rising
    // order.
    for (std::size_t at = 0; at + pattern.size() <= bytes.size(); ++at) {
        bool same = true;
        for (std::size_t i = 0; i < pattern.size() && same; ++i)
            same = pattern[i] == kAny || bytes[at + i] == pattern[i];
        if (same)
            found.push_back(at);
    }
    return found;
}

} // namespace

class TestImage : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void bankAddressesAreFileOffsets_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("address");
        QTest::addColumn<qint64>("offset"); // -1: outside the bank
        QTest::newRow("bank 0, its first byte") << 0 << 0x0000 << qint64(0);
        QTest::newRow("bank 0, its last byte") << 0 << 0x3FFF << qint64(0x3FFF);
        // Bank 0 covers only 0x0000 to 0x3FFF, so its own addresses are already file offsets and
        // the window above is out of its reach.
        QTest::newRow("bank 0 cannot reach the window") << 0 << 0x4000 << qint64(-1);
        QTest::newRow("bank 1 starts at the window") << 1 << 0x4000 << qint64(0x4000);
        // A switched bank sits in the window 0x4000 to 0x7FFF: 5 × 0x4000 + (0x5319 − 0x4000) =
        // 0x14000 + 0x1319 = 0x15319.
        QTest::newRow("bank 5, the US spawn table") << 5 << 0x5319 << qint64(0x15319);
        QTest::newRow("bank 0x3E, its last byte") << 0x3E << 0x7FFF << qint64(0xFBFFF);
        QTest::newRow("bank 1 below the window") << 1 << 0x3FFF << qint64(-1);
        QTest::newRow("bank 1 above the window") << 1 << 0x8000 << qint64(-1);
    }
    // clang-format on

    void bankAddressesAreFileOffsets()
    {
        QFETCH(int, bank);
        QFETCH(int, address);
        QFETCH(qint64, offset);
        const auto found =
            image::fileOffset(static_cast<std::uint8_t>(bank), static_cast<std::uint16_t>(address));
        // An empty result is compared as -1, the column's sign for outside the bank.
        QCOMPARE(found ? qint64(*found) : -1, offset);
        // Going back from the offset must give the same address, e.g. 0x15319 gives 0x5319.
        if (found)
            QCOMPARE(int(image::addressOf(*found)), address);
    }

    void readsStayInsideTheImage()
    {
        // All of bank 0, plus the first 16 bytes of bank 1.
        Bytes bytes(0x4010, 0);
        // Words are little-endian: 0x34 then 0x12 read as 0x1234.
        bytes[0x4000] = 0x34;
        bytes[0x4001] = 0x12;
        bytes[0x400E] = 0x00;
        // The pointer word at 0x400E is 0x4000, which in bank 1 is file offset 0x4000.
        bytes[0x400F] = 0x40;
        const ImageBytes image(bytes);

        QCOMPARE(image.word(0x4000).value(), std::uint16_t(0x1234));
        QCOMPARE(image.pointer(0x400E, 1).value(), std::uint64_t(0x4000));
        QCOMPARE(image.bytes(0x4000, 0x10).value().size(), std::size_t(0x10));
        // upTo clamps instead of failing: from 0x4008 only 8 of the 0x4010 bytes remain.
        QCOMPARE(image.upTo(0x4008, 0x100).size(), std::size_t(8));
        QCOMPARE(image.upTo(0x5000, 1).size(), std::size_t(0));
        // A word at 0x400F needs the byte at 0x4010, one past the end.
        QCOMPARE(image.word(0x400F).error(), ReadFault::PastTheEnd);
        QCOMPARE(image.bytes(0x4000, 0x11).error(), ReadFault::PastTheEnd);
        // A start near the top of the range would wrap around when the length is added; it must
        // still count as past the end.
        QCOMPARE(image.bytes(~std::uint64_t(0), 2).error(), ReadFault::PastTheEnd);
        QCOMPARE(image.offsetOf(2, 0x4000).error(), ReadFault::PastTheEnd);
        QCOMPARE(image.offsetOf(1, 0x8000).error(), ReadFault::OutsideItsBank);
        // The word at 0x4000 is 0x1234, below bank 1's window, so the pointer cannot be followed.
        QCOMPARE(image.pointer(0x4000, 1).error(), ReadFault::OutsideItsBank);
    }

    void findsEveryPatternWhereItStands_data()
    {
        QTest::addColumn<image::Scan>("scan");
        QTest::newRow("fastest") << image::Scan::Fastest;
        QTest::newRow("plain") << image::Scan::Plain;
    }

    // The search finds each pattern where a plain comparison at every place does, among many patterns at
    // once: more anchors than it tells apart, patterns sharing an anchor, overlapping matches, and matches at
    // both ends of the bytes; whichever way it scans.
    void findsEveryPatternWhereItStands()
    {
        QFETCH(image::Scan, scan);
        const std::vector<std::vector<int>> patterns = {{0x21, kAny, kAny, 0x11, 0x22},
                                                        {0x21, kAny, kAny, 0x11, 0x23},
                                                        {0xAA, 0xAA},
                                                        {kAny, 0x05, 0x06, kAny, 0x07},
                                                        {0x31, 0x32},
                                                        {0x41, 0x42, kAny, 0x43},
                                                        {0x51, 0x52},
                                                        {0x61, 0x62},
                                                        {0x71, 0x72},
                                                        {0x81, 0x82},
                                                        {0x91, 0x92, 0x93},
                                                        {0xC5, 0x05, 0x48, kAny, 0x00}};
        for (const quint32 seed : {1u, 2u, 3u}) {
            Bytes bytes(70000);
            QRandomGenerator random(seed);
            // Few byte values, so that every pattern occurs many times.
            const std::uint8_t values[] = {0x21, 0x11, 0x22, 0x23, 0xAA, 0x05, 0x06, 0x07, 0x31,
                                           0x32, 0x41, 0x42, 0x43, 0x51, 0x52, 0x61, 0x62, 0x71,
                                           0x72, 0x81, 0x82, 0x91, 0x92, 0x93, 0xC5, 0x48, 0x00};
            for (std::uint8_t &byte : bytes)
                byte = values[random.bounded(static_cast<quint32>(std::size(values)))];
            // Each pattern's known bytes are planted at 1000 × (p + 1); its kAny places keep their
            // random bytes.
            for (std::size_t p = 0; p < patterns.size(); ++p) {
                for (std::size_t i = 0; i < patterns[p].size(); ++i) {
                    if (patterns[p][i] != kAny)
                        bytes[1000 * (p + 1) + i] = static_cast<std::uint8_t>(patterns[p][i]);
                }
            }
            // 0xAA 0xAA at offset 0 and at the last two bytes gives matches at both ends.
            bytes.front() = 0xAA;
            bytes[1] = 0xAA;
            bytes[bytes.size() - 2] = 0xAA;
            bytes.back() = 0xAA;
            // Each pattern listed here has two known bytes side by side, so none of the
            // conversions throws.
            std::vector<image::Pattern> searched(patterns.begin(), patterns.end());

            const auto found = image::findAll(bytes, searched, scan);

            for (std::size_t p = 0; p < patterns.size(); ++p) {
                // Keeps the comparison below from passing on two empty lists.
                QVERIFY(!everyMatch(bytes, patterns[p]).empty());
                QCOMPARE(found[p], everyMatch(bytes, patterns[p]));
            }
        }
    }

    void aPatternWithoutTwoKnownBytesSideBySideCannotBeMade()
    {
        const std::vector<int> loose = {0x21, kAny, 0x11, kAny, 0x22};
        // 0x21, 0x11 and 0x22 each stand between wildcards, so no two known bytes are neighbours.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, image::Pattern{loose});
        const std::vector<int> anchored = {0x21, kAny, 0x11, 0x22};
        QCOMPARE(image::Pattern{anchored}.size(), anchored.size());
    }
};

QTEST_GUILESS_MAIN(TestImage)
#include "tst_image.moc"
