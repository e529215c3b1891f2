/*
 * Tests reading and saving a game image's start data through rom::readSpawnPoints,
 * rom::readStartData, rom::writeStartData and rom::splitMoney. Images come from synthetic helpers:
 * random images with a title tag, and US, Japanese and Crystal layouts. They are written whole
 * into a temporary folder before each call, and readFile and differences then show which offsets a
 * save touched. A load returns an identity that a later save may be held to. FailingCalls replaces
 * the system's write, sync and close to drive the writer through its put-back path. Failure cases
 * also check that the file holds exactly the bytes expected.
 */
#include "RomPatcher.h"
#include "SyntheticImage.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <latch>
#include <thread>

using namespace synthetic;
using rom::Fault;
using rom::Outcome;
using rom::StartLocation;

namespace {

// Converts a Qt path into the local 8-bit file name encoding, as the std::string the rom functions
// take.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// What the image holds after a failed save: as before, only the new location, or all the new values.
enum class Holds { Old, NewLocation, New };

// The system's calls, failing with EIO where a span of their calls (numbered from 1) says so. A failing close
// still releases the descriptor, as the kernel does.
class FailingCalls final : public rom::FileCalls {
public:
    // An inclusive range of call numbers. covers is false whenever first is 0, so a default Span
    // never fails. Example: {2, 2} fails only call 2, while {2, 0} fails call 2 and every later
    // one.
    struct Span {
        int first = 0; // 0: no call fails
        int last = 0;  // 0: every call from first on fails
        bool covers(int call) const { return first && call >= first && (!last || call <= last); }
    };

    FailingCalls(Span writes, Span syncs, Span closes) : m_writes(writes), m_syncs(syncs), m_closes(closes) {}

    // The counter is bumped before the check, so the first call is number 1. A failing write
    // returns before the real one, so no byte reaches the file.
    ssize_t write(int fd, const void *bytes, std::size_t count, off_t offset) override
    {
        if (m_writes.covers(++m_writeCalls))
            return failure<ssize_t>();
        return rom::FileCalls::write(fd, bytes, count, offset);
    }
    int sync(int fd) override
    {
        // A failing sync skips the real flush altogether and reports EIO.
        return m_syncs.covers(++m_syncCalls) ? failure<int>() : rom::FileCalls::sync(fd);
    }
    int close(int fd) override
    {
        // The real close always runs first, so the descriptor is released even when its result is
        // then replaced by a failure.
        const int closed = rom::FileCalls::close(fd);
        return m_closes.covers(++m_closeCalls) ? failure<int>() : closed;
    }

private:
    // Sets errno to EIO and returns -1, the failure value for both ssize_t and int.
    template <typename T> static T failure()
    {
        errno = EIO;
        return -1;
    }

    Span m_writes, m_syncs, m_closes;
    // Each kind of call keeps its own counter, so each Span numbers only its own calls from 1.
    int m_writeCalls = 0, m_syncCalls = 0, m_closeCalls = 0;
};

// The only offsets a save may touch in a random image: the two money bytes at 0x5D01 and 0x5D06,
// and the four location bytes at 0x1532E.
const QList<qsizetype> kFixedWrites = {0x5D01, 0x5D06, 0x1532E, 0x1532F, 0x15330, 0x15331};

} // namespace

// Registered so these types can serve as QFETCH columns in the data-driven tests.
Q_DECLARE_METATYPE(rom::Outcome)
Q_DECLARE_METATYPE(rom::Fault)
Q_DECLARE_METATYPE(FailingCalls::Span)
Q_DECLARE_METATYPE(Holds)
Q_DECLARE_METATYPE(rom::RomKind)

class TestRomPatcher : public QObject {
    Q_OBJECT

private:
    // One temporary folder for the whole test object. Names repeat between tests and rows, so
    // imageFile overwrites earlier files of the same name.
    QTemporaryDir m_dir;
    QString pathOf(const QString &name) const { return m_dir.filePath(name); }
    // Writes the bytes under the given name in the folder and aborts the whole run if that fails,
    // since every later check reads this file.
    QString imageFile(const QByteArray &bytes, const QString &name = QStringLiteral("image.gbc"))
    {
        const QString path = pathOf(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write the test image");
        return path;
    }

private slots:
    // init runs before each test function and each data row, so an unusable folder fails every
    // test at once.
    void init() { QVERIFY(m_dir.isValid()); }

    // Entry 0 is the start; the table ends at an entry of FF FF FF FF, at its bank's end, or at the 256th.
    void spawnPointsRunToTheirEnd_data()
    {
        QTest::addColumn<qsizetype>("table");
        QTest::addColumn<QByteArray>("entries");
        QTest::addColumn<int>("count");
        const QByteArray twoThenEnd = QByteArray::fromHex("18070303"
                                                          "01020304"
                                                          "FFFFFFFF"
                                                          "05050505");
        // The first two entries count and FFFFFFFF stops the table, so the 05050505 after the mark
        // is never read.
        QTest::newRow("to the end mark") << qsizetype(0x15319) << twoThenEnd << 2;
        // FFFFFF00 is not an end mark and counts as entry 0. The FFFFFFFF after it then ends the
        // table at one entry.
        QTest::newRow("an end mark needs all four")
            << qsizetype(0x15319) << QByteArray::fromHex("FFFFFF00FFFFFFFF") << 1;
        // 0x17FF8 leaves room for exactly two 4-byte entries before 0x18000, where the bank ends.
        QTest::newRow("to the bank's end")
            << qsizetype(0x17FF8) << QByteArray::fromHex("0101010102020202") << 2;
        // 2000 bytes of 01 hold 500 entries and no end mark, so only the 256 limit stops the read.
        QTest::newRow("no more than 256") << qsizetype(0x14000) << QByteArray(2000, '\x01') << 256;
    }
    void spawnPointsRunToTheirEnd()
    {
        QFETCH(qsizetype, table);
        QFETCH(QByteArray, entries);
        QFETCH(int, count);
        QByteArray image = randomImage("GLD");
        image.replace(table, entries.size(), entries);
        // readSpawnPoints takes a byte span over the whole image and the table's offset within it.
        const auto points = rom::readSpawnPoints(
            {reinterpret_cast<const std::uint8_t *>(image.constData()), std::size_t(image.size())},
            std::uint64_t(table));
        QCOMPARE(int(points.size()), count);
        // Entry 0, the start, must be the first four bytes exactly as spliced in.
        QVERIFY(points.front()
                == (StartLocation{std::uint8_t(entries[0]), std::uint8_t(entries[1]),
                                  std::uint8_t(entries[2]), std::uint8_t(entries[3])}));
    }

    // clang-format off
    void theHeaderAndTheCodeDecideTheKind_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<rom::RomKind>("kind");
        QTest::newRow("GLD") << randomImage("GLD") << Outcome::Ok << rom::RomKind::Gold;
        QTest::newRow("SLV") << randomImage("SLV") << Outcome::Ok << rom::RomKind::Silver;
        // A zero-filled image just long enough for the location bytes, holding only the tag, still
        // reads as Gold.
        QTest::newRow("GLD, nothing else set")
            << QByteArray(0x15332, '\0').replace(0x13C, 3, "GLD") << Outcome::Ok << rom::RomKind::Gold;
        // Only the exact upper-case tags count: other letter cases, other letters, a zero byte in
        // the tag and another game's tag are all Unsupported.
        QTest::newRow("gld") << randomImage("gld") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("Gld") << randomImage("Gld") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("sLV") << randomImage("sLV") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("GLx") << randomImage("GLx") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("GL and a zero byte") << randomImage("GL\0") << Outcome::Unsupported << rom::RomKind::Gold;
        // The file ends at 0x13E, the offset of the tag's third byte, so the tag cannot be read in
        // full.
        QTest::newRow("0x13E bytes, tag cut short")
            << QByteArray(0x13E, '\0').replace(0x13C, 2, "GL") << Outcome::Unsupported << rom::RomKind::Gold;
        // The kind is compared only where the outcome is Ok, so its value in the unsupported and
        // failed rows is not checked.
        QTest::newRow("empty file") << QByteArray() << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("Crystal") << crystalImage() << Outcome::Ok << rom::RomKind::Crystal;
        QByteArray australian = crystalImage();
        putGameCode(australian, "BYTU");
        // A Crystal image carrying the game code BYTU must still read as Crystal.
        QTest::newRow("Crystal, Australian") << australian << Outcome::Ok << rom::RomKind::Crystal;
        QByteArray goldCode = usImage("GLD");
        putCrystalHeader(goldCode);
        // These Failed rows carry Crystal's title, but one other thing contradicts it: Gold's
        // code, Gold's game code, or the colour flag set to 0x80.
        QTest::newRow("a Crystal header over Gold code") << goldCode << Outcome::Failed << rom::RomKind::Gold;
        QByteArray goldGameCode = crystalImage();
        putGameCode(goldGameCode, "AAUE");
        QTest::newRow("Crystal's title, Gold's game code") << goldGameCode << Outcome::Failed << rom::RomKind::Gold;
        QByteArray forGameBoy = crystalImage();
        forGameBoy[rom::layout::kColourFlagOffset] = '\x80';
        QTest::newRow("Crystal's title, runs on the Game Boy") << forGameBoy << Outcome::Failed << rom::RomKind::Gold;
        QTest::newRow("another game") << randomImage("RED") << Outcome::Unsupported << rom::RomKind::Gold;
    }
    // clang-format on

    void theHeaderAndTheCodeDecideTheKind()
    {
        QFETCH(QByteArray, image);
        QFETCH(Outcome, outcome);
        QFETCH(rom::RomKind, kind);
        const QString path = imageFile(image);

        // readStartData works on the local path and returns outcome, kind, fault and reason
        // together.
        const rom::ReadResult result = rom::readStartData(local(path));

        QCOMPARE(result.outcome, outcome);
        // The kind only means something on success; any failure must come with a reason.
        if (outcome == Outcome::Ok)
            QCOMPARE(result.kind, kind);
        else
            QVERIFY(!result.reason.empty());
        // Told why, where only the rest of the header or the code keeps it from being Crystal.
        if (outcome == Outcome::Failed)
            QCOMPARE(result.fault, Fault::NotCrystal);
        // Reading must leave the file byte for byte as it was written.
        QCOMPARE(readFile(path), image);
    }

    void readsTheStartLocation()
    {
        QByteArray image = randomImage("SLV");
        // The values include both 0 and 255, so every byte of the location is read without any
        // change to its value.
        putLocation(image, 0x1532E, {200, 1, 255, 0});
        const QString path = imageFile(image);

        const rom::ReadResult result = rom::readStartData(local(path));

        QCOMPARE(result.outcome, Outcome::Ok);
        QCOMPARE(result.kind, rom::RomKind::Silver);
        QVERIFY(result.location == (StartLocation{200, 1, 255, 0}));
        QCOMPARE(result.fileSize, quint64(kImageSize));
        // The image as read, for the maps: no second read.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(result.image.all().data()),
                            qsizetype(result.image.size())),
                 image);
    }

    // clang-format off
    void saveChangesExactlyTheSixBytes_data()
    {
        QTest::addColumn<int>("amount");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::newRow("0") << 0 << 0x00 << 0x00;
        QTest::newRow("255") << 255 << 0x00 << 0xFF;
        QTest::newRow("256") << 256 << 0x01 << 0x00;
        // The high byte is the amount divided by 256 and the low byte the rest. For example, 3000
        // = 0x0BB8 gives 0x0B and 0xB8.
        QTest::newRow("3000") << 3000 << 0x0B << 0xB8;
        QTest::newRow("65535") << 65535 << 0xFF << 0xFF;
    }
    // clang-format on

    void saveChangesExactlyTheSixBytes()
    {
        QFETCH(int, amount);
        QFETCH(int, high);
        QFETCH(int, low);
        QByteArray before = randomImage("GLD");
        putLocation(before, 0x1532E, {1, 2, 3, 4});
        // 0x55 differs from every expected high and low byte in the rows, so both money writes
        // always show as changes.
        before[0x5D01] = before[0x5D06] = '\x55';
        const QString path = imageFile(before);

        // The new location {24, 7, 3, 3} keeps the third byte at 3, so that offset may not differ.
        // The loop below therefore only requires each changed offset to be among the six.
        const rom::WriteResult result = rom::writeStartData(local(path), {24, 7, 3, 3}, quint16(amount));

        QCOMPARE(result.outcome, Outcome::Ok);
        const QByteArray after = readFile(path);
        QCOMPARE(after.size(), before.size());
        for (const qsizetype offset : differences(before, after))
            QVERIFY2(kFixedWrites.contains(offset), qPrintable(QString::number(offset, 16)));
        QCOMPARE(byteAt(after, 0x1532E), quint8(24));
        QCOMPARE(byteAt(after, 0x1532F), quint8(7));
        QCOMPARE(byteAt(after, 0x15330), quint8(3));
        QCOMPARE(byteAt(after, 0x15331), quint8(3));
        QCOMPARE(byteAt(after, 0x5D01), quint8(high));
        QCOMPARE(byteAt(after, 0x5D06), quint8(low));
    }

    // The split as the design states it: upper-case hexadecimal, "000" in front, the last four digits.
    void splitMoneyFollowsTheHexadecimalText()
    {
        // Checks all 65536 amounts. The hex text is padded in front and cut to its last four
        // digits, then split in two. For example, 0x1A gives "0001A", then "001A", then 0x00 and
        // 0x1A.
        for (unsigned amount = 0; amount <= 0xFFFF; ++amount) {
            const QString digits = (QStringLiteral("000") + QString::number(amount, 16).toUpper()).right(4);
            const rom::MoneyBytes expected{static_cast<quint8>(digits.left(2).toUInt(nullptr, 16)),
                                           static_cast<quint8>(digits.right(2).toUInt(nullptr, 16))};
            // A plain comparison keeps the loop quiet on each pass; QFAIL stops at the first wrong
            // split and names its amount.
            if (rom::splitMoney(static_cast<quint16>(amount)) != expected)
                QFAIL(qPrintable(QStringLiteral("wrong split of %1").arg(amount)));
        }
    }

    void aSecondIdenticalSaveChangesNothing()
    {
        const QString path = imageFile(randomImage("GLD"));
        QCOMPARE(rom::writeStartData(local(path), {5, 6, 7, 8}, 1234).outcome, Outcome::Ok);
        const QByteArray afterFirst = readFile(path);

        // Saving the same values again must leave every byte exactly as the first save left it.
        QCOMPARE(rom::writeStartData(local(path), {5, 6, 7, 8}, 1234).outcome, Outcome::Ok);

        QCOMPARE(readFile(path), afterFirst);
    }

    void savingTheLoadedLocationChangesOnlyTheMoney()
    {
        QByteArray before = randomImage("SLV");
        // The money bytes are zeroed so that 0x0102 changes both, to 0x01 and 0x02.
        before[0x5D01] = '\x00';
        before[0x5D06] = '\x00';
        const QString path = imageFile(before);
        const rom::ReadResult loaded = rom::readStartData(local(path));
        QCOMPARE(loaded.outcome, Outcome::Ok);

        // The location saved is the one just loaded, so the four location bytes get their own
        // values back.
        QCOMPARE(rom::writeStartData(local(path), loaded.location, 0x0102).outcome, Outcome::Ok);

        // differences lists changed offsets in ascending order, here only the two money bytes.
        QCOMPARE(differences(before, readFile(path)), (QList<qsizetype>{0x5D01, 0x5D06}));
    }

    // clang-format off
    void loadFailuresAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Fault>("fault");
        // missing.gbc is never created in the folder.
        QTest::newRow("missing") << "missing.gbc" << Fault::CannotOpen;
        QTest::newRow("folder") << "folder" << Fault::NotARegularFile;
        QTest::newRow("fifo") << "fifo" << Fault::NotARegularFile;
        // /dev/null is given by its absolute path, which the startsWith check below passes through
        // unchanged.
        QTest::newRow("device") << "/dev/null" << Fault::NotARegularFile;
        // short.gbc has the Gold tag but is 0x15331 bytes long, one byte short of the location's
        // last byte at 0x15331.
        QTest::newRow("Gold, too short for the location") << "short.gbc" << Fault::TooShort;
    }
    // clang-format on

    void loadFailuresAreReported()
    {
        QFETCH(QString, name);
        QFETCH(Fault, fault);
        // The folder and fifo are made again for each row. EEXIST is accepted because the
        // temporary folder keeps them from earlier rows.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(::mkfifo(local(pathOf(QStringLiteral("fifo"))).c_str(), 0600) == 0 || errno == EEXIST);
        imageFile(QByteArray(0x15331, '\0').replace(0x13C, 3, "GLD"), QStringLiteral("short.gbc"));

        const rom::ReadResult result = rom::readStartData(local(name.startsWith('/') ? name : pathOf(name)));

        QCOMPARE(result.outcome, Outcome::Failed);
        QCOMPARE(result.fault, fault);
        QVERIFY(!result.reason.empty());
        // A failed load reports the default, all-zero location.
        QVERIFY(result.location == StartLocation{});
    }

    // clang-format off
    void saveWritesNothingToAFileItCannotTrust_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<Fault>("fault");
        QTest::newRow("read-only") << randomImage("GLD") << true << Fault::ReadOnly;
        QTest::newRow("replaced by a shorter Gold image") << randomImage("GLD", 0x15331) << false << Fault::TooShort;
        QTest::newRow("replaced by a short file without the tag")
            << QByteArray(0x100, 'x') << false << Fault::NotGoldSilver;
        QTest::newRow("replaced by another game") << randomImage("RED") << false << Fault::NotGoldSilver;
    }
    // clang-format on

    void saveWritesNothingToAFileItCannotTrust()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, readOnly);
        QFETCH(Fault, fault);
        // Each row first loads a good Gold image from the same path, then replaces or
        // write-protects it, so the save cannot rely on what was loaded.
        const QString path = imageFile(randomImage("GLD"));
        QCOMPARE(rom::readStartData(local(path)).outcome, Outcome::Ok);
        // Overwrites the very file just loaded, under the default name.
        imageFile(image);
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        // No loaded identity is passed, so the save must examine the file as it now is.
        const rom::WriteResult result = rom::writeStartData(local(path), {1, 2, 3, 4}, 3000);

        QVERIFY(result.outcome != Outcome::Ok);
        QCOMPARE(result.fault, fault);
        // Nothing may be written: the file holds exactly the replacement bytes.
        QCOMPARE(readFile(path), image);
        // Write permission is restored so that later rows can overwrite the file.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    // clang-format off
    void startDataIsFoundWhereTheImageKeepsIt_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<qsizetype>("location");
        QTest::addColumn<qsizetype>("moneyHigh");
        QTest::addColumn<qsizetype>("moneyLow");

        QTest::newRow("US layout") << usImage("GLD", {9, 8, 7, 6}) << kUsLocation << kUsMoneyHigh << kUsMoneyLow;

        // In the Japanese and Crystal layouts, the money bytes are 4 and 9 bytes past the start of
        // the money code.
        QTest::newRow("Japanese layout")
            << japaneseImage("SLV") << kJapaneseLocation << kJapaneseMoneyCode + 4 << kJapaneseMoneyCode + 9;

        QTest::newRow("Crystal") << crystalImage() << kCrystalLocation << kCrystalMoneyCode + 4 << kCrystalMoneyCode + 9;

        QByteArray fixed = randomImage("GLD");
        // Puts the table and money code patterns at the fixed offsets used by the earlier
        // random-image tests.
        putSpawnTable(fixed, 0x1532E, {9, 8, 7, 6});
        putMoneyCode(fixed, kFixedMoneyCode);
        QTest::newRow("patterns at the fixed places")
            << fixed << qsizetype(0x1532E) << qsizetype(0x5D01) << qsizetype(0x5D06);

        QByteArray fixedAndElsewhere = fixed;
        // Second copies of both patterns elsewhere do not make the layout ambiguous; the expected
        // places stay the fixed ones.
        putSpawnTable(fixedAndElsewhere, kUsLocation, {1, 1, 1, 1});
        putMoneyCode(fixedAndElsewhere, 0x5000);
        QTest::newRow("patterns twice, once at the fixed places")
            << fixedAndElsewhere << qsizetype(0x1532E) << qsizetype(0x5D01) << qsizetype(0x5D06);

        QByteArray editedSpawns = usImage("GLD");
        // Edits a byte in a later table entry, past entry 0. The table must still be found through
        // the spawn code that names it.
        editedSpawns[kUsLocation + 4 + 19] = '\x00';
        QTest::newRow("spawn entries edited: the code that reads them still names the table")
            << editedSpawns << kUsLocation << kUsMoneyHigh << kUsMoneyLow;

        QByteArray codeOnly = randomImage("GLD");
        // Spawn code at 0x16000 names 0x17000, and no table pattern exists. Money code at 0x4800
        // puts its bytes at 0x4804 and 0x4809.
        putSpawnCode(codeOnly, 0x16000, 0x17000);
        putMoneyCode(codeOnly, 0x4800);
        QTest::newRow("only the code names the table")
            << codeOnly << qsizetype(0x17000) << qsizetype(0x4804) << qsizetype(0x4809);

        QByteArray tailAtBankStart = randomImage("GLD");
        // A table crossing 0x14000 and code naming 0x17FFE, two bytes before 0x18000, would both
        // leave their bank. Both are ignored, so the fixed places are used.
        putSpawnTable(tailAtBankStart, 0x14000 - 4, {1, 1, 1, 1});
        putSpawnCode(tailAtBankStart, 0x16000, 0x17FFE);
        QTest::newRow("places that would leave their bank are no places")
            << tailAtBankStart << qsizetype(0x1532E) << qsizetype(0x5D01) << qsizetype(0x5D06);
    }
    // clang-format on

    void startDataIsFoundWhereTheImageKeepsIt()
    {
        QFETCH(QByteArray, image);
        QFETCH(qsizetype, location);
        QFETCH(qsizetype, moneyHigh);
        QFETCH(qsizetype, moneyLow);
        // The location is written at the row's place after the row's own setup, so a correct
        // reader finds {9, 8, 7, 6} there.
        putLocation(image, location, {9, 8, 7, 6});
        const QString path = imageFile(image);

        const rom::ReadResult loaded = rom::readStartData(local(path));
        QCOMPARE(loaded.outcome, Outcome::Ok);
        QVERIFY(loaded.location == (StartLocation{9, 8, 7, 6}));
        // places records the offsets of the location table and of the high and low money bytes.
        QVERIFY(loaded.places
                == (rom::StartPlaces{quint64(location), quint64(moneyHigh), quint64(moneyLow)}));

        QCOMPARE(rom::writeStartData(local(path), {1, 2, 3, 4}, 0xA1B2).outcome, Outcome::Ok);

        const QByteArray after = readFile(path);
        QCOMPARE(after.size(), image.size());
        // Exactly these six offsets must change. They are sorted to match the ascending order of
        // differences.
        QList<qsizetype> changed{location, location + 1, location + 2, location + 3, moneyHigh, moneyLow};
        std::ranges::sort(changed);
        QCOMPARE(differences(image, after), changed);
        QCOMPARE(after.mid(location, 4), QByteArray("\x01\x02\x03\x04", 4));
        QCOMPARE(byteAt(after, moneyHigh), quint8(0xA1));
        QCOMPARE(byteAt(after, moneyLow), quint8(0xB2));
    }

    // Ambiguous layouts, and images that keep their start data where it cannot be found: the fixed places
    // would be the wrong ones.
    // clang-format off
    void aLayoutItCannotTrustIsNeitherReadNorWritten_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QStringList>("reason");

        QByteArray twoTables = usImage("GLD");
        putSpawnTable(twoTables, 0x15286, {1, 1, 1, 1});
        // In each row, load and save fail alike with the same fault, and each reason must contain
        // the listed text.
        QTest::newRow("spawn table twice") << twoTables << Fault::AmbiguousLayout << QStringList{"start location"};

        QByteArray twoCodes = usImage("SLV");
        // A second copy of the money code makes two matches where one is expected.
        putMoneyCode(twoCodes, 0x5CE2 - 0x100);
        QTest::newRow("money code twice") << twoCodes << Fault::AmbiguousLayout << QStringList{"money"};

        QByteArray tableAndCodeDisagree = usImage("GLD");
        // The spawn code is rewritten to name the Japanese table's offset, while the table pattern
        // stays at the US place.
        putSpawnCode(tableAndCodeDisagree, kUsSpawnCode, kJapaneseLocation);
        QTest::newRow("table and code name different places")
            << tableAndCodeDisagree << Fault::AmbiguousLayout << QStringList{"different places"};

        QByteArray editedMoney = usImage("GLD");
        editedMoney[kUsMoneyCode + 6] = '\x75'; // the second store no longer follows the first
        QTest::newRow("US image, money code edited")
            << editedMoney << Fault::StartDataNotFound << QStringList{"starting money"};

        QByteArray noLocation = usImage("SLV");
        // Breaking a byte of the table pattern and the first byte of the spawn code leaves neither
        // one to find.
        noLocation[kUsLocation + 4] = '\x00';
        noLocation[kUsSpawnCode] = '\x00';
        QTest::newRow("US image, neither table nor code found")
            << noLocation << Fault::StartDataNotFound << QStringList{"start location"};

        QByteArray moneyAwayOnly = randomImage("GLD");
        putMoneyCode(moneyAwayOnly, kUsMoneyCode);
        // The money code is found only away from its fixed place. The location's fixed place is
        // then not trusted either, so the location is reported missing.
        QTest::newRow("unknown release, money code away from the fixed place")
            << moneyAwayOnly << Fault::StartDataNotFound << QStringList{"start location"};

        QByteArray locationAwayOnly = randomImage("GLD");
        putSpawnTable(locationAwayOnly, kJapaneseLocation, {1, 1, 1, 1});
        QTest::newRow("unknown release, table away from the fixed place")
            << locationAwayOnly << Fault::StartDataNotFound << QStringList{"starting money"};

        QByteArray knownRelease = randomImage("GLD");
        // With a Japanese game code the release is known, and nothing falls back on the fixed
        // places.
        putGameCode(knownRelease, "AAUJ");
        QTest::newRow("Japanese game code, nothing found")
            << knownRelease << Fault::StartDataNotFound << QStringList{"start location"};

        // Where a Gold or Silver image of no known release would fall back on the fixed places.
        QByteArray crystalWithoutStartData = crystalImage();
        // Zeroing the first byte of each of the three patterns hides them all.
        crystalWithoutStartData[kCrystalLocation + 4] = '\x00';
        crystalWithoutStartData[start::kCrystalSpawnCode] = '\x00';
        crystalWithoutStartData[kCrystalMoneyCode] = '\x00';
        QTest::newRow("Crystal, nothing found: the fixed places hold Crystal's code")
            << crystalWithoutStartData << Fault::StartDataNotFound << QStringList{"start location"};

        QByteArray knownReleaseFixedTable = knownRelease;
        // Only the table is found at its fixed place, and the money is still reported missing.
        putSpawnTable(knownReleaseFixedTable, 0x1532E, {1, 1, 1, 1});
        QTest::newRow("Japanese game code, only the table found")
            << knownReleaseFixedTable << Fault::StartDataNotFound << QStringList{"starting money"};
    }
    // clang-format on

    void aLayoutItCannotTrustIsNeitherReadNorWritten()
    {
        QFETCH(QByteArray, image);
        QFETCH(Fault, fault);
        QFETCH(QStringList, reason);
        const QString path = imageFile(image);

        const rom::ReadResult loaded = rom::readStartData(local(path));
        // The save is attempted without a loaded identity, so it runs the same layout search as
        // the load.
        const rom::WriteResult written = rom::writeStartData(local(path), {1, 2, 3, 4}, 3000);

        QCOMPARE(loaded.outcome, Outcome::Failed);
        QCOMPARE(written.outcome, Outcome::Failed);
        QCOMPARE(loaded.fault, fault);
        QCOMPARE(written.fault, fault);
        // Both the load's and the save's reasons must contain every listed part.
        for (const std::string &said : {loaded.reason, written.reason}) {
            for (const QString &part : reason)
                QVERIFY2(QString::fromStdString(said).contains(part), said.c_str());
        }
        QCOMPARE(readFile(path), image);
    }

    // Without a loaded identity to hold it to, a save checks the file again and follows its layout.
    void aReplacedImageIsWrittenWhereItKeepsItsData()
    {
        const QString path = imageFile(usImage("GLD"));
        QCOMPARE(rom::readStartData(local(path)).outcome, Outcome::Ok);
        const QByteArray replacement = japaneseImage("GLD");
        // The path now holds a Japanese-layout image. The save is given no identity from the
        // earlier US load.
        imageFile(replacement);

        QCOMPARE(rom::writeStartData(local(path), {9, 8, 7, 6}, 0x1234).outcome, Outcome::Ok);

        const QList<qsizetype> changed{kJapaneseMoneyCode + 4, kJapaneseMoneyCode + 9, kJapaneseLocation,
                                       kJapaneseLocation + 1,  kJapaneseLocation + 2,  kJapaneseLocation + 3};
        // The list is compared unsorted, which implies the Japanese money bytes come before the
        // location table in the image.
        QCOMPARE(differences(replacement, readFile(path)), changed);
    }

    // Two saves of one loaded image at once, every round: each is whole, and the file holds one of them,
    // never a mix.
    void twoSavesAtOnceNeverMix()
    {
        const QString path = imageFile(usImage("SLV"));
        // Twenty rounds give the two saves many chances to overlap. Each round loads again, so
        // both saves start from the file's current identity.
        for (int round = 0; round < 20; ++round) {
            const rom::ReadResult loaded = rom::readStartData(local(path));
            QCOMPARE(loaded.outcome, Outcome::Ok);
            rom::WriteResult first, second;
            // The latch releases both threads at once, so the two saves run at the same time.
            std::latch start(2);
            std::thread other([&] {
                start.arrive_and_wait();
                // Both saves pass the same loaded identity. The test accepts either one
                // succeeding, or both.
                first = rom::writeStartData(local(path), {1, 1, 1, 1}, 0x0101, loaded.identity);
            });
            start.arrive_and_wait();
            second = rom::writeStartData(local(path), {2, 2, 2, 2}, 0x0202, loaded.identity);
            other.join();

            // Each save writes one value into all six bytes: 0x01 or 0x02. A mix of the two in the
            // file would mean the saves overlapped.
            QVERIFY(first.outcome == Outcome::Ok || second.outcome == Outcome::Ok);
            const QByteArray after = readFile(path);
            const QByteArray written =
                after.mid(kUsLocation, 4) + after.mid(kUsMoneyHigh, 1) + after.mid(kUsMoneyLow, 1);
            if (first.outcome != Outcome::Ok)
                QCOMPARE(written, QByteArray(6, '\x02'));
            else if (second.outcome != Outcome::Ok)
                QCOMPARE(written, QByteArray(6, '\x01'));
            else
                QVERIFY2(written == QByteArray(6, '\x01') || written == QByteArray(6, '\x02'),
                         written.toHex().constData());
        }
    }

    // Another program rewrote the file within the clock's tick: its time says nothing, its bytes do.
    void aChangeTheClockMissesIsStillCaught()
    {
        const QByteArray before = usImage("GLD");
        const QString path = imageFile(before);
        const rom::ReadResult loaded = rom::readStartData(local(path));
        QCOMPARE(loaded.outcome, Outcome::Ok);
        QByteArray changed = before;
        // Flipping one bit of the first location byte keeps the size unchanged.
        changed[kUsLocation] = static_cast<char>(before[kUsLocation] ^ 1);
        imageFile(changed);
        // UTIME_OMIT leaves the access time alone. The modification time is set back to the loaded
        // one, so only the bytes can show the change.
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {loaded.identity.modifiedSeconds, loaded.identity.modifiedNanoseconds}};
        QCOMPARE(::utimensat(AT_FDCWD, local(path).c_str(), times, 0), 0);

        const rom::WriteResult result = rom::writeStartData(local(path), {1, 2, 3, 4}, 3000, loaded.identity);

        // The save must notice the change and leave the file as the other program wrote it.
        QCOMPARE(result.fault, Fault::ChangedOnDisk);
        QCOMPARE(readFile(path), changed);
    }

    // clang-format off
    void aFailedSaveSaysWhatTheFileHolds_data()
    {
        QTest::addColumn<FailingCalls::Span>("writes");
        QTest::addColumn<FailingCalls::Span>("syncs");
        QTest::addColumn<FailingCalls::Span>("closes");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<Holds>("holds");
        // The save writes the location (call 1) and the two money bytes (2, 3), then flushes and closes; putting
        // the old bytes back writes again from call 4 on, or from call 3 where the second write failed.
        const FailingCalls::Span none;
        QTest::newRow("first write fails") << FailingCalls::Span{1, 1} << none << none << Fault::NothingSaved << Holds::Old;
        QTest::newRow("money write fails") << FailingCalls::Span{2, 2} << none << none << Fault::NothingSaved << Holds::Old;
        // {2, 0} fails the money write and every later write, so putting back the location fails
        // and the new location stays.
        QTest::newRow("money write fails, so does putting back")
            << FailingCalls::Span{2, 0} << none << none << Fault::MaybeChanged << Holds::NewLocation;
        // The put-back write succeeds, but the first sync, which follows the put-back, fails. The
        // bytes are old but not shown to be on disk, hence MaybeChanged.
        QTest::newRow("money write fails, the flush after putting back fails")
            << FailingCalls::Span{2, 2} << FailingCalls::Span{1, 0} << none << Fault::MaybeChanged << Holds::Old;
        // Only the save's flush fails; the put-back's writes and flush then succeed.
        QTest::newRow("flush fails") << none << FailingCalls::Span{1, 1} << none << Fault::NothingSaved << Holds::Old;
        // Writes from call 4 on fail, so after the failed flush the put-back fails too, and all
        // new values stay.
        QTest::newRow("flush fails, and so does putting back")
            << FailingCalls::Span{4, 0} << FailingCalls::Span{1, 1} << none << Fault::MaybeChanged << Holds::New;
        QTest::newRow("flush fails, and again") << none << FailingCalls::Span{1, 0} << none << Fault::MaybeChanged << Holds::Old;
        QTest::newRow("close fails") << none << none << FailingCalls::Span{1, 1} << Fault::NothingSaved << Holds::Old;
        // When every close fails, the close after putting back fails as well.
        QTest::newRow("close fails, and again") << none << none << FailingCalls::Span{1, 0} << Fault::MaybeChanged << Holds::Old;
        // The save's flush succeeds and its close fails. The put-back's flush is sync call 2,
        // which fails.
        QTest::newRow("close fails, the flush after putting back fails")
            << none << FailingCalls::Span{2, 0} << FailingCalls::Span{1, 1} << Fault::MaybeChanged << Holds::Old;
    }
    // clang-format on

    void aFailedSaveSaysWhatTheFileHolds()
    {
        QFETCH(FailingCalls::Span, writes);
        QFETCH(FailingCalls::Span, syncs);
        QFETCH(FailingCalls::Span, closes);
        QFETCH(Fault, fault);
        QFETCH(Holds, holds);
        // The old location {1, 1, 1, 1} differs from {9, 8, 7, 6} in every byte, so a new location
        // left behind always shows.
        const QByteArray before = usImage("GLD", {1, 1, 1, 1});
        const QString path = imageFile(before);
        const rom::ReadResult loaded = rom::readStartData(local(path));
        FailingCalls calls(writes, syncs, closes);

        // The failing calls are passed last, in place of the system's own.
        const rom::WriteResult result =
            rom::writeStartData(local(path), {9, 8, 7, 6}, 0x0504, loaded.identity, calls);

        QCOMPARE(result.outcome, Outcome::Failed);
        QCOMPARE(result.fault, fault);
        QByteArray expected = before;
        // Builds what the file should hold: the old bytes, then the new location, then the money
        // 0x0504 as high 0x05 and low 0x04.
        if (holds != Holds::Old)
            expected.replace(kUsLocation, 4, QByteArray("\x09\x08\x07\x06", 4));
        if (holds == Holds::New) {
            expected[kUsMoneyHigh] = '\x05';
            expected[kUsMoneyLow] = '\x04';
        }
        QCOMPARE(readFile(path), expected);
        // Nothing saved, nothing lost: the next save of the same load goes through.
        if (fault == Fault::NothingSaved) {
            // A NothingSaved result must return an identity, and a retry with it must succeed.
            QVERIFY(result.identity);
            QCOMPARE(rom::writeStartData(local(path), {9, 8, 7, 6}, 0x0504, result.identity).outcome,
                     Outcome::Ok);
        }
    }

    void saveNeverCreatesAFile()
    {
        const QString path = pathOf(QStringLiteral("gone.gbc"));

        // The target path does not exist; the save must fail rather than create the file.
        const rom::WriteResult result = rom::writeStartData(local(path), {1, 2, 3, 4}, 3000);

        QCOMPARE(result.outcome, Outcome::Failed);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestRomPatcher)
#include "tst_rompatcher.moc"
