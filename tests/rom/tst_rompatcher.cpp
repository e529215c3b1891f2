#include "RomPatcher.h"
#include "SyntheticImage.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <thread>

using namespace synthetic;
using rom::Outcome;
using rom::StartLocation;

namespace {

std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

const QList<qsizetype> kFixedWrites = {0x5D01, 0x5D06, 0x1532E, 0x1532F, 0x15330, 0x15331};

} // namespace

Q_DECLARE_METATYPE(rom::Outcome)
Q_DECLARE_METATYPE(rom::RomKind)

class TestRomPatcher : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString pathOf(const QString &name) const { return m_dir.filePath(name); }
    QString imageFile(const QByteArray &bytes, const QString &name = QStringLiteral("image.gbc"))
    {
        const QString path = pathOf(name);
        if (!writeFile(path, bytes))
            qFatal("cannot write the test image");
        return path;
    }

private slots:
    void init() { QVERIFY(m_dir.isValid()); }

    // clang-format off
    void tagDecidesTheKind_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<rom::RomKind>("kind");
        QTest::newRow("GLD") << randomImage("GLD") << Outcome::Ok << rom::RomKind::Gold;
        QTest::newRow("SLV") << randomImage("SLV") << Outcome::Ok << rom::RomKind::Silver;
        QTest::newRow("GLD, nothing else set")
            << QByteArray(0x15332, '\0').replace(0x13C, 3, "GLD") << Outcome::Ok << rom::RomKind::Gold;
        QTest::newRow("gld") << randomImage("gld") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("Gld") << randomImage("Gld") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("sLV") << randomImage("sLV") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("GLx") << randomImage("GLx") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("GL and a zero byte") << randomImage("GL\0") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("0x13E bytes, tag cut short")
            << QByteArray(0x13E, '\0').replace(0x13C, 2, "GL") << Outcome::Unsupported << rom::RomKind::Gold;
        QTest::newRow("empty file") << QByteArray() << Outcome::Unsupported << rom::RomKind::Gold;
    }
    // clang-format on

    void tagDecidesTheKind()
    {
        QFETCH(QByteArray, image);
        QFETCH(Outcome, outcome);
        QFETCH(rom::RomKind, kind);
        const QString path = imageFile(image);

        const rom::ReadResult result = rom::readStartData(local(path));

        QCOMPARE(result.outcome, outcome);
        if (outcome == Outcome::Ok)
            QCOMPARE(result.kind, kind);
        else
            QVERIFY(!result.reason.empty());
        QCOMPARE(readFile(path), image);
    }

    void readsTheStartLocation()
    {
        QByteArray image = randomImage("SLV");
        putLocation(image, 0x1532E, {200, 1, 255, 0});
        const QString path = imageFile(image);

        const rom::ReadResult result = rom::readStartData(local(path));

        QCOMPARE(result.outcome, Outcome::Ok);
        QCOMPARE(result.romTag, std::string("SLV"));
        QVERIFY(result.location == (StartLocation{200, 1, 255, 0}));
        QCOMPARE(result.fileSize, quint64(kImageSize));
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
        before[0x5D01] = before[0x5D06] = '\x55';
        const QString path = imageFile(before);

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
        for (unsigned amount = 0; amount <= 0xFFFF; ++amount) {
            const QString digits = (QStringLiteral("000") + QString::number(amount, 16).toUpper()).right(4);
            const rom::MoneyBytes expected{static_cast<quint8>(digits.left(2).toUInt(nullptr, 16)),
                                           static_cast<quint8>(digits.right(2).toUInt(nullptr, 16))};
            if (rom::splitMoney(static_cast<quint16>(amount)) != expected)
                QFAIL(qPrintable(QStringLiteral("wrong split of %1").arg(amount)));
        }
    }

    void aSecondIdenticalSaveChangesNothing()
    {
        const QString path = imageFile(randomImage("GLD"));
        QCOMPARE(rom::writeStartData(local(path), {5, 6, 7, 8}, 1234).outcome, Outcome::Ok);
        const QByteArray afterFirst = readFile(path);

        QCOMPARE(rom::writeStartData(local(path), {5, 6, 7, 8}, 1234).outcome, Outcome::Ok);

        QCOMPARE(readFile(path), afterFirst);
    }

    void savingTheLoadedLocationChangesOnlyTheMoney()
    {
        QByteArray before = randomImage("SLV");
        before[0x5D01] = '\x00';
        before[0x5D06] = '\x00';
        const QString path = imageFile(before);
        const rom::ReadResult loaded = rom::readStartData(local(path));
        QCOMPARE(loaded.outcome, Outcome::Ok);

        QCOMPARE(rom::writeStartData(local(path), loaded.location, 0x0102).outcome, Outcome::Ok);

        QCOMPARE(differences(before, readFile(path)), (QList<qsizetype>{0x5D01, 0x5D06}));
    }

    // clang-format off
    void loadFailuresAreReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "missing.gbc" << "No such file";
        QTest::newRow("folder") << "folder" << "folder";
        QTest::newRow("fifo") << "fifo" << "not a regular file";
        QTest::newRow("device") << "/dev/null" << "not a regular file";
        QTest::newRow("Gold, too short for the location") << "short.gbc" << "too short";
    }
    // clang-format on

    void loadFailuresAreReported()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        QVERIFY(::mkfifo(local(pathOf(QStringLiteral("fifo"))).c_str(), 0600) == 0 || errno == EEXIST);
        imageFile(QByteArray(0x15331, '\0').replace(0x13C, 3, "GLD"), QStringLiteral("short.gbc"));

        const rom::ReadResult result = rom::readStartData(local(name.startsWith('/') ? name : pathOf(name)));

        QCOMPARE(result.outcome, Outcome::Failed);
        QVERIFY2(QString::fromStdString(result.reason).contains(reason), result.reason.c_str());
        QVERIFY(result.location == StartLocation{});
    }

    // clang-format off
    void saveWritesNothingToAFileItCannotTrust_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only") << randomImage("GLD") << true << "read-only";
        QTest::newRow("replaced by a shorter Gold image") << randomImage("GLD", 0x15331) << false << "too short";
        QTest::newRow("replaced by a short file without the tag")
            << QByteArray(0x100, 'x') << false << "no longer a Gold/Silver image";
        QTest::newRow("replaced by another game") << randomImage("RED") << false << "no longer a Gold/Silver image";
    }
    // clang-format on

    void saveWritesNothingToAFileItCannotTrust()
    {
        QFETCH(QByteArray, image);
        QFETCH(bool, readOnly);
        QFETCH(QString, reason);
        const QString path = imageFile(randomImage("GLD"));
        QCOMPARE(rom::readStartData(local(path)).outcome, Outcome::Ok);
        imageFile(image);
        if (readOnly)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        const rom::WriteResult result = rom::writeStartData(local(path), {1, 2, 3, 4}, 3000);

        QVERIFY(result.outcome != Outcome::Ok);
        QVERIFY2(QString::fromStdString(result.reason).contains(reason), result.reason.c_str());
        QCOMPARE(readFile(path), image);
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

        QTest::newRow("Japanese layout")
            << japaneseImage("SLV") << kJapaneseLocation << kJapaneseMoneyCode + 4 << kJapaneseMoneyCode + 9;

        QByteArray fixed = randomImage("GLD");
        putSpawnTable(fixed, 0x1532E, {9, 8, 7, 6});
        putMoneyCode(fixed, kFixedMoneyCode);
        QTest::newRow("patterns at the fixed places")
            << fixed << qsizetype(0x1532E) << qsizetype(0x5D01) << qsizetype(0x5D06);

        QByteArray fixedAndElsewhere = fixed;
        putSpawnTable(fixedAndElsewhere, kUsLocation, {1, 1, 1, 1});
        putMoneyCode(fixedAndElsewhere, 0x5000);
        QTest::newRow("patterns twice, once at the fixed places")
            << fixedAndElsewhere << qsizetype(0x1532E) << qsizetype(0x5D01) << qsizetype(0x5D06);

        QByteArray editedSpawns = usImage("GLD");
        editedSpawns[kUsLocation + 4 + 19] = '\x00';
        QTest::newRow("spawn entries edited: the code that reads them still names the table")
            << editedSpawns << kUsLocation << kUsMoneyHigh << kUsMoneyLow;

        QByteArray codeOnly = randomImage("GLD");
        putSpawnCode(codeOnly, 0x16000, 0x17000);
        putMoneyCode(codeOnly, 0x4800);
        QTest::newRow("only the code names the table")
            << codeOnly << qsizetype(0x17000) << qsizetype(0x4804) << qsizetype(0x4809);

        QByteArray tailAtBankStart = randomImage("GLD");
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
        putLocation(image, location, {9, 8, 7, 6});
        const QString path = imageFile(image);

        const rom::ReadResult loaded = rom::readStartData(local(path));
        QCOMPARE(loaded.outcome, Outcome::Ok);
        QVERIFY(loaded.location == (StartLocation{9, 8, 7, 6}));
        QVERIFY(loaded.places
                == (rom::StartPlaces{quint64(location), quint64(moneyHigh), quint64(moneyLow)}));

        QCOMPARE(rom::writeStartData(local(path), {1, 2, 3, 4}, 0xA1B2).outcome, Outcome::Ok);

        const QByteArray after = readFile(path);
        QCOMPARE(after.size(), image.size());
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
        QTest::addColumn<QStringList>("reason");

        QByteArray twoTables = usImage("GLD");
        putSpawnTable(twoTables, 0x15286, {1, 1, 1, 1});
        QTest::newRow("spawn table twice") << twoTables << QStringList{"ambiguous", "start location"};

        QByteArray twoCodes = usImage("SLV");
        putMoneyCode(twoCodes, 0x5CE2 - 0x100);
        QTest::newRow("money code twice") << twoCodes << QStringList{"ambiguous", "money"};

        QByteArray tableAndCodeDisagree = usImage("GLD");
        putSpawnCode(tableAndCodeDisagree, kUsSpawnCode, kJapaneseLocation);
        QTest::newRow("table and code name different places")
            << tableAndCodeDisagree << QStringList{"ambiguous", "different places"};

        QByteArray editedMoney = usImage("GLD");
        editedMoney[kUsMoneyCode + 6] = '\x75'; // the second store no longer follows the first
        QTest::newRow("US image, money code edited")
            << editedMoney << QStringList{"cannot find", "starting money"};

        QByteArray noLocation = usImage("SLV");
        noLocation[kUsLocation + 4] = '\x00';
        noLocation[kUsSpawnCode] = '\x00';
        QTest::newRow("US image, neither table nor code found")
            << noLocation << QStringList{"cannot find", "start location"};

        QByteArray moneyAwayOnly = randomImage("GLD");
        putMoneyCode(moneyAwayOnly, kUsMoneyCode);
        QTest::newRow("unknown release, money code away from the fixed place")
            << moneyAwayOnly << QStringList{"cannot find", "start location"};

        QByteArray locationAwayOnly = randomImage("GLD");
        putSpawnTable(locationAwayOnly, kJapaneseLocation, {1, 1, 1, 1});
        QTest::newRow("unknown release, table away from the fixed place")
            << locationAwayOnly << QStringList{"cannot find", "starting money"};

        QByteArray knownRelease = randomImage("GLD");
        putGameCode(knownRelease, "AAUJ");
        QTest::newRow("Japanese game code, nothing found")
            << knownRelease << QStringList{"cannot find", "start location"};

        QByteArray knownReleaseFixedTable = knownRelease;
        putSpawnTable(knownReleaseFixedTable, 0x1532E, {1, 1, 1, 1});
        QTest::newRow("Japanese game code, only the table found")
            << knownReleaseFixedTable << QStringList{"cannot find", "starting money"};
    }
    // clang-format on

    void aLayoutItCannotTrustIsNeitherReadNorWritten()
    {
        QFETCH(QByteArray, image);
        QFETCH(QStringList, reason);
        const QString path = imageFile(image);

        const rom::ReadResult loaded = rom::readStartData(local(path));
        const rom::WriteResult written = rom::writeStartData(local(path), {1, 2, 3, 4}, 3000);

        QCOMPARE(loaded.outcome, Outcome::Failed);
        QCOMPARE(written.outcome, Outcome::Failed);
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
        imageFile(replacement);

        QCOMPARE(rom::writeStartData(local(path), {9, 8, 7, 6}, 0x1234).outcome, Outcome::Ok);

        const QList<qsizetype> changed{kJapaneseMoneyCode + 4, kJapaneseMoneyCode + 9, kJapaneseLocation,
                                       kJapaneseLocation + 1,  kJapaneseLocation + 2,  kJapaneseLocation + 3};
        QCOMPARE(differences(replacement, readFile(path)), changed);
    }

    // Two saves of one loaded image at once: each is whole, and the file holds one of them, never a mix.
    void twoSavesAtOnceNeverMix()
    {
        const QString path = imageFile(usImage("SLV"));
        const rom::ReadResult loaded = rom::readStartData(local(path));
        for (int round = 0; round < 20; ++round) {
            rom::WriteResult first, second;
            std::thread other([&] {
                first = rom::writeStartData(local(path), {1, 1, 1, 1}, 0x0101, loaded.identity);
            });
            second = rom::writeStartData(local(path), {2, 2, 2, 2}, 0x0202, loaded.identity);
            other.join();

            if (round == 0) // later rounds hold a stale identity and are refused
                QVERIFY(first.outcome == Outcome::Ok || second.outcome == Outcome::Ok);
            const QByteArray after = readFile(path);
            const QByteArray written =
                after.mid(kUsLocation, 4) + after.mid(kUsMoneyHigh, 1) + after.mid(kUsMoneyLow, 1);
            QVERIFY2(written == QByteArray(6, '\x01') || written == QByteArray(6, '\x02'),
                     written.toHex().constData());
        }
    }

    void saveNeverCreatesAFile()
    {
        const QString path = pathOf(QStringLiteral("gone.gbc"));

        const rom::WriteResult result = rom::writeStartData(local(path), {1, 2, 3, 4}, 3000);

        QCOMPARE(result.outcome, Outcome::Failed);
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestRomPatcher)
#include "tst_rompatcher.moc"
