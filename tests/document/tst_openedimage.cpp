/*
 * Tests OpenedImage and doc helpers without widgets: the names of kept state files, trimming the
 * state folder to a size, the hour-to-time-of-day mapping, saving back to the opened image, and
 * refusing a patch over the image. Test images come from synthetic::usImage and are written into
 * one temporary folder. That folder lives as long as the test object, so each test overwrites the
 * same gold.gbc.
 */
#include "OpenedImage.h"

#include "KeptStates.h"
#include "SyntheticImage.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace synthetic;

Q_DECLARE_METATYPE(maps::Player)
Q_DECLARE_METATYPE(maps::TimeOfDay)

// The opened image as the windows and the command line use it, without a widget.
class TestOpenedImage : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // A write failure ends the whole run through qFatal, since no test can go on without its
    // image.
    QString imageFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("gold.gbc"));
        if (!writeFile(path, bytes))
            qFatal("cannot write the test image");
        return path;
    }

private slots:
    // A state serves every game of the same image, hour and player, and no other: the intro chose all three.
    void keptStatesAreNamedByImageHourAndPlayer_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<int>("hour");
        QTest::addColumn<maps::Player>("player");
        QTest::addColumn<QString>("name");
        // Names are "digest-hour.state"; the girl adds "-girl", the boy nothing.
        QTest::newRow("the boy in the day") << "ab12" << 10 << maps::Player::Boy << "ab12-10.state";
        QTest::newRow("the girl") << "ab12" << 10 << maps::Player::Girl << "ab12-10-girl.state";
        QTest::newRow("another hour") << "ab12" << 20 << maps::Player::Boy << "ab12-20.state";
        QTest::newRow("another image") << "cd34" << 10 << maps::Player::Boy << "cd34-10.state";
    }

    void keptStatesAreNamedByImageHourAndPlayer()
    {
        QFETCH(QString, digest);
        QFETCH(int, hour);
        QFETCH(maps::Player, player);
        QFETCH(QString, name);
        QCOMPARE(doc::keptStateName(digest, hour, player), name);
    }

    // The cache of kept states stays within its limit, whatever number of images and hours are played.
    // Files are "name:bytes:minutes since used".
    void makingRoomForAStateRemovesTheLeastRecentlyUsed_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("used");
        QTest::addColumn<QStringList>("left");
        // Three 400-byte files make 1200 bytes, over the 1000-byte limit given below.
        const QStringList three{"a:400:30", "b:400:20", "c:400:10"};
        // 200 bytes is within the limit, so nothing goes, though "c" does not exist yet.
        QTest::newRow("within the limit")
            << QStringList{"a:100:30", "b:100:20"} << "c" << QStringList{"a", "b"};
        // a (30 minutes) and b (20) are the oldest and go, leaving c.
        QTest::newRow("the least recently used go, with room for the state to come")
            << three << "d" << QStringList{"c"};
        // a is spared as the state about to be used, so b goes instead.
        QTest::newRow("the state to be used counts as used now") << three << "a" << QStringList{"a", "c"};
        // No process has a number that large.
        const QString writing = QStringLiteral("b.part%1").arg(QCoreApplication::applicationPid());
        // The .part file whose number matches no process goes even within the limit; this
        // process's own stays.
        QTest::newRow("a part left by a program that ended goes; one being written stays")
            << QStringList{"a.part999999999:10:5", writing + ":10:5", "c:10:1"} << "c"
            << QStringList{writing, "c"};
    }

    void makingRoomForAStateRemovesTheLeastRecentlyUsed()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, used);
        QFETCH(QStringList, left);
        QTemporaryDir folder;
        for (const QString &file : files) {
            const QStringList parts = file.split(QLatin1Char(':'));
            QFile state(folder.filePath(parts[0]));
            QVERIFY(state.open(QIODevice::WriteOnly));
            // A file of the given size in zero bytes.
            state.write(QByteArray(parts[1].toInt(), '\0'));
            // Flushing first writes the bytes now, so writing them at close cannot overwrite the
            // modification time set next.
            state.flush();
            state.setFileTime(QDateTime::currentDateTime().addSecs(-60 * parts[2].toInt()),
                              QFileDevice::FileModificationTime);
        }

        // The limit is 1000 bytes, against the sizes in the rows.
        doc::makeRoomForState(folder.filePath(used), 1000);

        QCOMPARE(QDir(folder.path()).entryList(QDir::Files, QDir::Name), left);
    }

    void theClocksHourGivesTheTimeOfDay_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<maps::TimeOfDay>("time");
        // Hours 4–9 are morning, 10–17 day, 18–3 night.
        QTest::newRow("3") << 3 << maps::TimeOfDay::Night;
        QTest::newRow("4") << 4 << maps::TimeOfDay::Morning;
        QTest::newRow("9") << 9 << maps::TimeOfDay::Morning;
        QTest::newRow("10") << 10 << maps::TimeOfDay::Day;
        QTest::newRow("17") << 17 << maps::TimeOfDay::Day;
        QTest::newRow("18") << 18 << maps::TimeOfDay::Night;
        QTest::newRow("0") << 0 << maps::TimeOfDay::Night;
    }

    void theClocksHourGivesTheTimeOfDay()
    {
        QFETCH(int, hour);
        QFETCH(maps::TimeOfDay, time);
        QCOMPARE(doc::timeOfDayAt(hour), time);
        // hourOf gives an hour that maps back to the same time of day.
        QCOMPARE(doc::timeOfDayAt(maps::hourOf(time)), time);
    }

    // What it holds follows each save; a file another program changed since is refused and left as it is.
    void savesOnlyTheImageItOpened()
    {
        const QString path = imageFile(usImage("GLD", {24, 7, 3, 3}));
        auto opening = OpenedImage::open(path);
        QCOMPARE(opening.outcome, rom::Outcome::Ok);
        OpenedImage &document = *opening.document;
        QCOMPARE(document.held().location, (rom::StartLocation{24, 7, 3, 3}));

        // A save takes a location and an amount; what the document holds follows it.
        QCOMPARE(document.save({{1, 2, 3, 4}, 500}).outcome, rom::Outcome::Ok);
        QCOMPARE(document.held().location, (rom::StartLocation{1, 2, 3, 4}));
        QCOMPARE(document.held().amount, 500);

        QByteArray changed = readFile(path);
        // Flipping one bit stands for another program changing the file after it was opened.
        changed[0x4000] = static_cast<char>(changed[0x4000] ^ 1);
        QVERIFY(writeFile(path, changed));
        // The changed file is refused and left byte for byte, and the held amount stays 500.
        QCOMPARE(document.save({{5, 6, 7, 8}, 9}).outcome, rom::Outcome::Failed);
        QCOMPARE(readFile(path), changed);
        QCOMPARE(document.held().amount, 500);
    }

    // A patch never goes over the image: that would lose it.
    void aPatchIsRefusedOverTheImage()
    {
        const QString path = imageFile(usImage("GLD", {24, 7, 3, 3}));
        const QByteArray before = readFile(path);
        const auto opening = OpenedImage::open(path);

        // Aiming the patch at the image's own path gives back the refusal text, and the image's
        // bytes stay as they were.
        const auto refused = opening.document->writePatch({{1, 2, 3, 4}, 500}, rom::PatchFormat::Ips, path);

        QCOMPARE(refused,
                 std::optional<std::string>("that is the image itself; a patch goes into a file of its own"));
        QCOMPARE(readFile(path), before);
    }
};

QTEST_GUILESS_MAIN(TestOpenedImage)
#include "tst_openedimage.moc"
