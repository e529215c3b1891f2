/*
 * Runs the built program as a child process with no display and checks its exit code, standard
 * output, standard error and the image bytes afterwards. Images, cartridges and project folders
 * come from the synthetic helper namespaces and are written into one temporary folder. The run
 * helper strips display variables, can pass arguments through a shell, and turns a hang or crash
 * into exit code -1. The expected codes follow one scheme: 0 success or agreement, 1 a refused
 * value or image or a disagreeing game, 2 a command line or check that cannot be carried out, 3
 * the game gives no word.
 */
#include "PatchApplier.h"
#include "SyntheticGame.h"
#include "SyntheticImage.h"
#include "SyntheticMaps.h"
#include "SyntheticProject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace synthetic;

namespace {

// A US Gold image with maps whose start is map 1/1, X 3, Y 2, with no money.
QByteArray imageWithMaps()
{
    // Copies the maps helper's bytes into a QByteArray and writes the start in the order bank,
    // map, X, Y; --print on this image then reports bank 1, map 1, x 3, y 2.
    const synthetic::maps::Bytes bytes = synthetic::maps::mapImage();
    QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 2});
    return image;
}

// Copies the game helper's cartridge bytes into a QByteArray so they can be written through
// imageFile.
QByteArray bytesOf(const game::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The patch appliers take and return byte vectors, so file contents are converted to compare with
// their results.
std::vector<std::uint8_t> vectorOf(const QByteArray &bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Outcome of one run; exitCode stays -1 when the program did not finish in time or did not exit
// normally, and out and err hold its standard output and standard error decoded as UTF-8.
struct Ran {
    int exitCode = -1;
    QString out, err;
};

} // namespace

// The program as a build script runs it: no window, no display; data on standard output, reasons on standard
// error, the image changed only where asked and byte for byte as Save ROM changes it.
class TestCommandLine : public QObject {
    Q_OBJECT

private:
    // Holds every image, patch, cache and shell working folder of one test object; tests reuse
    // file names, so a later imageFile with the same name overwrites the earlier file.
    QTemporaryDir m_dir;

    QString imageFile(const QByteArray &bytes, const QString &name = QStringLiteral("game.gbc"))
    {
        const QString path = m_dir.filePath(name);
        // qFatal stops the whole run, since every later check would otherwise read the wrong
        // bytes.
        if (!writeFile(path, bytes))
            qFatal("cannot write the test image");
        return path;
    }

    // Without a display, without a platform plugin chosen: nothing may need one. Through a shell, from the
    // test's folder, each argument is expanded as a shell expands a double-quoted word.
    Ran run(const QStringList &arguments, bool throughShell = false,
            const QString &programPath = QStringLiteral(VERINDEL_PROGRAM))
    {
        QProcess program;
        // Through the shell, relative names resolve against the temporary folder; otherwise the
        // child inherits the test process's current folder, which some tests set with
        // QDir::setCurrent.
        if (throughShell)
            program.setWorkingDirectory(m_dir.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Removing these runs the program as on a machine with no display and with no platform
        // plugin chosen by the environment.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        // Keeps anything the program caches inside the temporary folder rather than in the user's
        // cache.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        program.setProcessEnvironment(environment);
        // The script is exec "$0" "a1" "a2" ...: each argument sits inside double quotes, so the
        // shell expands $(...) in it but does not split it on spaces, and the program path arrives
        // as $0; exec makes the exit code the program's own.
        if (throughShell)
            program.start(QStringLiteral("/bin/sh"),
                          {QStringLiteral("-c"),
                           QStringLiteral("exec \"$0\" \"%1\"").arg(arguments.join(QStringLiteral("\" \""))),
                           programPath});
        else
            program.start(programPath, arguments);
        // After 60000 ms the run gives a default Ran with exit code -1, so a hang fails the
        // comparisons instead of passing.
        if (!program.waitForFinished(60000))
            return {};
        // A crash reports -1 rather than whatever exitCode holds, so it can never look like a
        // success code.
        return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
                QString::fromUtf8(program.readAllStandardOutput()),
                QString::fromUtf8(program.readAllStandardError())};
    }

private slots:
    void printsWhatTheWindowShows()
    {
        const QString path = imageFile(imageWithMaps());
        const QByteArray before = readFile(path);

        // Two runs on the same file: the plain text form and the --json form for scripts.
        const Ran text = run({QStringLiteral("--print"), path});
        const Ran json = run({QStringLiteral("--print"), QStringLiteral("--json"), path});

        QCOMPARE(text.exitCode, 0);
        // One name: value line per field; the start 1, 1, 3, 2 and money 0 come straight from
        // imageWithMaps.
        QCOMPARE(text.out, QStringLiteral("release: Gold ROM\nbank: 1\nmap: 1\nx: 3\ny: 2\n"
                                          "name: Olivine Pokecenter 1F\nmoney: 0\n"
                                          "verdict: On foot the player reaches: Olivine Gym.\n"));
        QCOMPARE(text.err, QString());
        QCOMPARE(json.exitCode, 0);
        const QJsonObject printed = QJsonDocument::fromJson(json.out.toUtf8()).object();
        QCOMPARE(printed.value(QStringLiteral("file")).toString(), path);
        QCOMPARE(printed.value(QStringLiteral("release")).toString(), QStringLiteral("Gold ROM"));
        const QJsonObject start = printed.value(QStringLiteral("start")).toObject();
        QCOMPARE(start.value(QStringLiteral("bank")).toInt(), 1);
        QCOMPARE(start.value(QStringLiteral("x")).toInt(), 3);
        QCOMPARE(start.value(QStringLiteral("name")).toString(), QStringLiteral("Olivine Pokecenter 1F"));
        QCOMPARE(printed.value(QStringLiteral("money")), QJsonValue(0));
        // walksAway true is the JSON form of the text verdict that names a place reached on foot.
        QCOMPARE(printed.value(QStringLiteral("walksAway")), QJsonValue(true));
        // Printing must leave the image byte for byte as it was.
        QCOMPARE(readFile(path), before);
    }

    // The same bytes Save ROM writes with those values; --money alone keeps the start.
    void savesAsSaveRomDoes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QList<qsizetype>>("changed");
        QTest::addColumn<int>("money");
        // The four start bytes sit at kUsLocation in the order bank, map, X, Y; each row lists
        // every offset that must differ after the save and no other.
        const QList<qsizetype> location{kUsLocation, kUsLocation + 1, kUsLocation + 2, kUsLocation + 3};
        // From the image's start 24, 7, 3, 3 to 26, 1, 5, 25 every start byte changes; money 3000
        // = 0x0BB8 to 1234 = 0x04D2 changes both its bytes.
        QTest::newRow("start and money") << QStringList{"--start", "26,1,5,25", "--money", "1234"}
                                         << (QList<qsizetype>{kUsMoneyHigh, kUsMoneyLow} + location) << 1234;
        QTest::newRow("the start alone") << QStringList{"--start", "26,1,5,25"} << location << 3000;
        // max is 65535 = 0xFFFF, so both money bytes differ from 3000.
        QTest::newRow("the money alone, the maximum")
            << QStringList{"--money", "max"} << QList<qsizetype>{kUsMoneyHigh, kUsMoneyLow} << 65535;
        // default keeps 3000 as it is, so no byte may change, yet the run still reports success.
        QTest::newRow("the default money: nothing to change")
            << QStringList{"--money", "default"} << QList<qsizetype>{} << 3000;
    }

    void savesAsSaveRomDoes()
    {
        QFETCH(QStringList, options);
        QFETCH(QList<qsizetype>, changed);
        QFETCH(int, money);
        // Every row starts from the same image: start 24, 7, 3, 3 and, as the start-alone row
        // shows, money 3000.
        const QString path = imageFile(usImage("GLD", {24, 7, 3, 3}));
        const QByteArray before = readFile(path);

        const Ran ran = run(options + QStringList{path});

        QCOMPARE(ran.exitCode, 0);
        QCOMPARE(ran.out, QStringLiteral("Changes were successfully made\n"));
        const QByteArray after = readFile(path);
        // differences lists each offset where the two byte arrays differ; equality with changed
        // shows the save touched nothing else.
        QCOMPARE(differences(before, after), changed);
        // Money is two bytes, high then low: 1234 is 4 * 256 + 210.
        QCOMPARE(byteAt(after, kUsMoneyHigh) * 256 + byteAt(after, kUsMoneyLow), money);
        if (options.contains(QStringLiteral("--start")))
            QCOMPARE(after.mid(kUsLocation, 4), QByteArray("\x1A\x01\x05\x19", 4));
    }

    // A patch of what that save would change, against the image as it is, which stays; applied, the save.
    void writesThePatchOfThatSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("IPS") << "start.ips";
        // The capital ending shows the program accepts .BPS as well as the lower-case form.
        QTest::newRow("BPS") << "start.BPS";
    }

    void writesThePatchOfThatSave()
    {
        QFETCH(QString, name);
        const QString path = imageFile(usImage("GLD", {24, 7, 3, 3}));
        const QByteArray before = readFile(path);
        const QString patchPath = m_dir.filePath(name);

        const Ran ran =
            run({QStringLiteral("--start"), QStringLiteral("26,1,5,25"), QStringLiteral("--money"),
                 QStringLiteral("1234"), QStringLiteral("--patch"), patchPath, path});

        QCOMPARE(ran.exitCode, 0);
        // With --patch the image stays as it was; only the patch file is written.
        QCOMPARE(readFile(path), before);
        const auto patch = vectorOf(readFile(patchPath));
        // The test picks the applier from the lower-case ending, so start.BPS goes to applyBps.
        const auto applied = name.endsWith(QStringLiteral("ips"))
                                 ? patching::applyIps(vectorOf(before), patch)
                                 : patching::applyBps(vectorOf(before), patch);
        // An empty refusal means the applier accepted the patch against the original bytes.
        QCOMPARE(applied.refusal, std::string());
        // The same options without --patch now save into the image, so the patched copy of the
        // original must equal the saved file.
        QCOMPARE(run({QStringLiteral("--start"), QStringLiteral("26,1,5,25"), QStringLiteral("--money"),
                      QStringLiteral("1234"), path})
                     .exitCode,
                 0);
        QVERIFY(applied.image == vectorOf(readFile(path)));
    }

    // Each refusal leaves the image as it was, with the window's own reason on standard error.
    void refusesWithTheReason_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        // A bank of 27 is one past the 26 the message allows; exit 1 marks a value a save refuses,
        // exit 2 a command line that cannot be read as a request.
        QTest::newRow("a bank the box would not take")
            << QStringList{"--start", "27,1,5,25"} << 1 << "Map Bank must be a whole number from 0 to 26.";
        QTest::newRow("money over the limit")
            << QStringList{"--money", "65536"} << 1 << "must be a whole number from 0 to 65535.";
        QTest::newRow("not a number")
            << QStringList{"--start", "1,x,5,25"} << 1 << "Map Number must be a whole";
        // The patch name's ending is judged as a value, so it gives exit 1 with that sentence.
        QTest::newRow("a patch of another kind") << QStringList{"--money", "1", "--patch", "out.txt"} << 1
                                                 << "a patch's name ends in .ips or .bps";
        QTest::newRow("not four numbers")
            << QStringList{"--start", "1,2,3"} << 2 << "--start takes BANK,MAP,X,Y";
        // --patch with no --start or --money has no change to describe, so it is a usage error
        // with exit 2.
        QTest::newRow("a patch of no change") << QStringList{"--patch", "out.ips"} << 2 << "--patch needs";
        QTest::newRow("an hour past 23") << QStringList{"--check", "--hour", "24"} << 2 << "--hour takes";
        QTest::newRow("print and check") << QStringList{"--print", "--check"} << 2 << "One of --print";
        QTest::newRow("JSON without --print") << QStringList{"--json"} << 2 << "--json goes with --print";
        // A check refuses every value a save refuses, with the same sentence, and runs no game.
        QTest::newRow("a check of money over the limit")
            << QStringList{"--check", "--money", "70000"} << 2
            << "Amount of Money must be a whole number from 0 to 65535.";
        // 300 does not fit in a byte, yet the message gives the bank's range rather than a
        // different complaint.
        QTest::newRow("a check of a bank past a byte") << QStringList{"--check", "--start", "300,1,1,1"} << 2
                                                       << "Map Bank must be a whole number from 0 to 26.";
        QTest::newRow("a check of letters")
            << QStringList{"--check", "--start", "a,b,c,d"} << 2 << "Map Bank must be a whole number";
        // Map 88 is past the 82 this image's table allows, so the check refuses it exactly as a
        // save would.
        QTest::newRow("a check of a map past Gold's last")
            << QStringList{"--check", "--start", "3,88,1,1"} << 2
            << "Map Number must be a whole number from 0 to 82.";
        // The leading dashes are dropped in the message: --bogus is named as 'bogus'.
        QTest::newRow("an unknown option") << QStringList{"--bogus"} << 2 << "Unknown option 'bogus'.";
    }

    void refusesWithTheReason()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // Every row runs against the same image with start 24, 7, 3, 3.
        const QString path = imageFile(usImage("GLD", {24, 7, 3, 3}));
        const QByteArray before = readFile(path);

        // The child inherits this folder, so out.txt and out.ips in the arguments resolve inside
        // the temporary folder, where the last line looks.
        QDir::setCurrent(m_dir.path());
        const Ran ran = run(arguments + QStringList{path});

        QCOMPARE(ran.exitCode, exitCode);
        // contains lets other text surround the reason; the whole of standard error is printed on
        // failure.
        QVERIFY2(ran.err.contains(reason), qPrintable(ran.err));
        // A refusal writes nothing to standard output, so a script reading it gets no partial
        // data.
        QCOMPARE(ran.out, QString());
        QCOMPARE(readFile(path), before);
        // No refusal may leave a patch file behind.
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("out.ips"))));
    }

    // Every option and value is checked before any file is opened: the same answer whether the file is there
    // or not. A check that cannot be made answers 2, as cmp and diff do.
    void checksTheOptionsBeforeOpeningAnything_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        QTest::newRow("three numbers") << QStringList{"--start", "1,2"} << 2 << "--start takes BANK,MAP,X,Y";
        // Money 70000 gives 1 when saving but 2 under --check: the code depends on the mode as
        // well as on the value.
        QTest::newRow("money over the limit")
            << QStringList{"--money", "70000"} << 1 << "Amount of Money must be";
        QTest::newRow("a check of money over the limit")
            << QStringList{"--check", "--money", "70000"} << 2 << "Amount of Money must be";
        // Even when the image is missing, the answer is the save-time sentence about the patch
        // name, not a load failure.
        QTest::newRow("a patch of another kind") << QStringList{"--money", "1", "--patch", "out.txt"} << 1
                                                 << "Could not save the patch to out.txt";
    }

    void checksTheOptionsBeforeOpeningAnything()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // Never created, so the first run of each row gets a path that does not exist.
        const QString missing = m_dir.filePath(QStringLiteral("missing.gbc"));
        const QString path = imageFile(usImage("GLD", {24, 7, 3, 3}));
        const QByteArray before = readFile(path);
        QDir::setCurrent(m_dir.path());

        // Runs once on the missing file and once on a real one; both must give the same code and
        // reason, so the answer cannot depend on the file.
        for (const QString &file : {missing, path}) {
            const Ran ran = run(arguments + QStringList{file});
            QCOMPARE(ran.exitCode, exitCode);
            QVERIFY2(ran.err.contains(reason), qPrintable(ran.err));
        }
        // The real file stays unchanged after its run.
        QCOMPARE(readFile(path), before);
    }

    void refusesAnImageItCannotUse_data()
    {
        QTest::addColumn<QByteArray>("image");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");
        // The same problems give 1 when saving and 2 under --check, since there the check cannot
        // be made.
        const QStringList save{"--money", "1"}, check{"--check"};
        QByteArray longer = usImage("GLD", {24, 7, 3, 3});
        // 8 * 1024 * 1024 + 1 = 8388609 bytes, one byte past 8 MiB.
        longer.resize(8 * 1024 * 1024 + 1);
        QTest::newRow("unsupported") << randomImage("ABC") << save << 1
                                     << "You are using a ROM that is unsupported";
        // An empty image means no file is written: the row's path names a file that does not
        // exist.
        QTest::newRow("missing") << QByteArray() << save << 1 << "Could not load";
        QTest::newRow("a check of a missing file") << QByteArray() << check << 2 << "Could not load";
        QTest::newRow("a check of an unsupported one")
            << randomImage("ABC") << check << 2 << "You are using a ROM that is unsupported";
        QTest::newRow("a check of a file longer than any cartridge")
            << longer << check << 2
            << "This image cannot be played: the file is longer than any Game Boy Color cartridge.";
    }

    void refusesAnImageItCannotUse()
    {
        QFETCH(QByteArray, image);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);
        // Rows with an image get a real file; empty ones get the missing path.
        const QString path =
            image.isEmpty() ? m_dir.filePath(QStringLiteral("missing.gbc")) : imageFile(image);

        const Ran ran = run(options + QStringList{path});

        QCOMPARE(ran.exitCode, exitCode);
        // startsWith demands the reason be the first thing on standard error.
        QVERIFY2(ran.err.startsWith(reason), qPrintable(ran.err));
        QCOMPARE(ran.out, QString());
        // Only a file that exists can be compared afterwards.
        if (!image.isEmpty())
            QCOMPARE(readFile(path), image);
    }

    // A file shorter than its header's cartridge, as a download cut short leaves it, opens with a warning.
    void saysWhenTheFileIsShorterThanItsHeaderSays()
    {
        // Six banks of a cartridge of eight.
        QByteArray image = imageWithMaps();
        // 6 * 0x4000 = 98304 bytes, six banks of 16384.
        QCOMPARE(image.size(), 6 * 0x4000);
        // The header byte at 0x148 now claims 131072 bytes, so the file is 32768 bytes short.
        image[0x148] = 0x02; // 128 KiB
        const QString path = imageFile(image);

        const Ran ran = run({QStringLiteral("--print"), path});

        // Only a warning: exit 0, the message alone on standard error, and the print still runs.
        QCOMPARE(ran.exitCode, 0);
        QCOMPARE(ran.err,
                 QStringLiteral("The file is shorter than its cartridge header says: 98304 of 131072 "
                                "bytes. It may have been cut short, as by a download that did not "
                                "finish.\n"));
        QVERIFY(ran.out.startsWith(QStringLiteral("release: Gold ROM\nbank: 1\n")));
    }

    // Crystal's dungeon group holds 91 maps: a start past Gold's and Silver's 82 is saved there; Gold stops
    // at 82.
    void mapNumbersFollowTheImagesTable()
    {
        // The maps helper's image rebuilt by withCrystalDungeons and asCrystal; putCrystalLayout
        // then writes its start 1, 1, 3, 2 at kCrystalLocation.
        synthetic::maps::Bytes bytes =
            synthetic::maps::asCrystal(synthetic::maps::withCrystalDungeons(synthetic::maps::mapImage()));
        QByteArray crystal(reinterpret_cast<const char *>(bytes.data()),
                           static_cast<qsizetype>(bytes.size()));
        start::putCrystalLayout(crystal, {1, 1, 3, 2});
        const QString crystalPath = imageFile(crystal, QStringLiteral("crystal.gbc"));
        const QString goldPath = imageFile(usImage("GLD", {24, 7, 3, 3}));
        const QByteArray gold = readFile(goldPath);
        // One set of options for both images: bank 3, map 88, X 2, Y 2.
        const QStringList options{QStringLiteral("--start"), QStringLiteral("3,88,2,2")};

        const Ran onCrystal = run(options + QStringList{crystalPath});
        const Ran onGold = run(options + QStringList{goldPath});

        QCOMPARE(onCrystal.exitCode, 0);
        // From 1, 1, 3, 2 to 3, 88, 2, 2 the Y stays at 2, so only the first three start bytes
        // change.
        QCOMPARE(differences(crystal, readFile(crystalPath)),
                 (QList<qsizetype>{kCrystalLocation, kCrystalLocation + 1, kCrystalLocation + 2}));
        // 0x58 is 88, the map number given on the command line.
        QCOMPARE(readFile(crystalPath).mid(kCrystalLocation, 4), QByteArray("\x03\x58\x02\x02", 4));
        // The same map is refused on the other image, with exit 1, the range sentence and the file
        // unchanged.
        QCOMPARE(onGold.exitCode, 1);
        QVERIFY2(onGold.err.startsWith(QStringLiteral("Map Number must be a whole number from 0 to 82.")),
                 qPrintable(onGold.err));
        QCOMPARE(readFile(goldPath), gold);
    }

    // A name that is not valid text, common in old archives, is kept as the system gave it.
    void opensAFileWhoseNameIsNotText()
    {
        const QByteArray image = usImage("GLD", {24, 7, 3, 3});
        // The byte 0xE9 alone is not valid UTF-8, so the file is written with fopen on the raw
        // name rather than through QString.
        const QByteArray name = QFile::encodeName(m_dir.path()) + "/caf\xE9.gbc";
        std::FILE *file = std::fopen(name.constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(image.constData(), 1, static_cast<std::size_t>(image.size()), file),
                 static_cast<std::size_t>(image.size()));
        QCOMPARE(std::fclose(file), 0);

        // A shell hands the program the name's bytes, as a terminal does.
        const Ran ran = run(
            {QStringLiteral("--money"), QStringLiteral("1234"), QStringLiteral("$(printf 'caf\\351.gbc')")},
            true);

        QCOMPARE(ran.exitCode, 0);
        // Read back with fopen on the raw name, since the save must have written to that same
        // file.
        file = std::fopen(name.constData(), "rb");
        QVERIFY(file);
        QByteArray after(image.size(), '\0');
        QCOMPARE(std::fread(after.data(), 1, static_cast<std::size_t>(after.size()), file),
                 static_cast<std::size_t>(after.size()));
        std::fclose(file);
        // Only the two money bytes may differ: 3000 to 1234 changes both.
        QCOMPARE(differences(image, after), (QList<qsizetype>{kUsMoneyHigh, kUsMoneyLow}));
    }

    // Qt's --help-all would need a display: it says what --help says.
    void helpAllIsHelp()
    {
        // The plain --help output is the reference the --help-all output must match exactly.
        const Ran help = run({QStringLiteral("--help")});
        const Ran helpAll = run({QStringLiteral("--help-all")});

        QCOMPARE(helpAll.exitCode, 0);
        QCOMPARE(helpAll.out, help.out);
        // The exit-code legend for --check must be part of the help text.
        QVERIFY(help.out.contains(
            QStringLiteral("For --check, as cmp and diff: 0 the game agrees, 1 it disagrees")));
    }

    // The game's word through the real play program on the synthetic cartridge: it agrees (0), it does not
    // (1: a scene moves the player), or it gives none (3: a scene that never ends).
    // A disassembly's folder stands wherever an image does: the start and the money from its sources, written
    // there as two lines; its maps and its game from the image its Makefile names, where that is newer than
    // the sources, and no patch.
    void aProjectFolderStandsForAnImage()
    {
        using namespace synthetic::project;
        const QString folder = m_dir.filePath(QStringLiteral("project"));
        // The replacement spawn line: OLIVINE_GYM at 3, 3, which the later save rewrites.
        const QByteArray spawnLine = "\tspawn OLIVINE_GYM,          3,  3 ; the new game";
        // write lays out the project sources from kSpawnPoints, with the new game's spawn line
        // swapped for spawnLine.
        QVERIFY(write(folder,
                      QByteArray(kSpawnPoints)
                          .replace("\tspawn PLAYERS_HOUSE_2F,            3,  3 ; the new game", spawnLine)));
        // The Makefile names game.gbc as its image; no such file exists yet.
        QVERIFY(writeFile(folder + QStringLiteral("/Makefile"), QByteArray("roms := \\\n\tgame.gbc\n")));
        const auto source = [&](const QString &name) { return readFile(QDir(folder).filePath(name)); };
        const QByteArray spawnPoints = source(sources::kSpawnPointsFile), money = source(sources::kMoneyFile);
        // The exact build-first message, ending with a period and a newline as the program writes
        // it.
        const QString buildFirst = sources::kBuildFirst + QStringLiteral(".\n");

        // With no built image the start and money come from the sources alone, so release is
        // absent and the name is the source constant.
        const Ran sourcesAlone = run({QStringLiteral("--print"), QStringLiteral("--json"), folder});
        QCOMPARE(sourcesAlone.exitCode, 0);
        QCOMPARE(sourcesAlone.err, buildFirst);
        QJsonObject printed = QJsonDocument::fromJson(sourcesAlone.out.toUtf8()).object();
        QCOMPARE(printed.value(QStringLiteral("file")).toString(), folder);
        QCOMPARE(printed.value(QStringLiteral("release")), QJsonValue());
        QCOMPARE(printed.value(QStringLiteral("start")).toObject(),
                 (QJsonObject{{"bank", 1}, {"map", 2}, {"x", 3}, {"y", 3}, {"name", "OLIVINE_GYM"}}));
        QCOMPARE(printed.value(QStringLiteral("money")), QJsonValue(3000));
        // A check needs the built game: exit 2 with the same message.
        const Ran unbuilt = run({QStringLiteral("--check"), folder});
        QCOMPARE(unbuilt.exitCode, 2);
        QCOMPARE(unbuilt.err, buildFirst);

        // Built after the sources were last written.
        for (const QString &name :
             {sources::kSpawnPointsFile, sources::kMoneyFile, sources::kMapConstantsFile}) {
            QFile file(QDir(folder).filePath(name));
            // The file is opened first because setFileTime works on an open file.
            QVERIFY(file.open(QIODevice::ReadWrite)
                    && file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                        QFileDevice::FileModificationTime));
        }
        // Writing project/game.gbc creates the image the Makefile names.
        const QString image = imageFile(imageWithMaps(), QStringLiteral("project/game.gbc"));
        const QByteArray built = readFile(image);
        const Ran withImage = run({QStringLiteral("--print"), QStringLiteral("--json"), folder});
        // With a newer image present, the build-first warning is gone.
        QCOMPARE(withImage.err, QString());
        printed = QJsonDocument::fromJson(withImage.out.toUtf8()).object();
        QCOMPARE(printed.value(QStringLiteral("release")).toString(), QStringLiteral("Gold ROM"));
        // The name now comes from the image's map table rather than the source constant.
        QCOMPARE(printed.value(QStringLiteral("start")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Olivine Gym"));

        const QString patch = m_dir.filePath(QStringLiteral("project.ips"));
        // A patch of a project folder is refused with exit 1 and no patch file is created.
        const Ran noPatch = run(
            {QStringLiteral("--start"), QStringLiteral("1,1,4,5"), QStringLiteral("--patch"), patch, folder});
        QCOMPARE(noPatch.exitCode, 1);
        QVERIFY2(noPatch.err.startsWith(QStringLiteral("Could not make a patch of ") + folder),
                 qPrintable(noPatch.err));
        QVERIFY(!QFile::exists(patch));

        // Saving to a folder edits the sources, not the image.
        const Ran saved = run({QStringLiteral("--start"), QStringLiteral("1,1,4,5"),
                               QStringLiteral("--money"), QStringLiteral("1234"), folder});
        QCOMPARE(saved.exitCode, 0);
        QCOMPARE(saved.out, QStringLiteral("Changes were successfully made\n"));
        // The spawn line gets the constant for map 1, 1 and the new X and Y.
        QCOMPARE(
            source(sources::kSpawnPointsFile),
            QByteArray(spawnPoints).replace(spawnLine, "\tspawn OLIVINE_POKECENTER_1F, 4, 5 ; the new game"));
        // The money source's EQU value is replaced in place.
        QCOMPARE(source(sources::kMoneyFile), QByteArray(money).replace("EQU 3000", "EQU 1234"));
        // The built image is left byte for byte as written.
        QCOMPARE(readFile(image), built);
        // The sources are newer now: the image is another game until it is built again.
        QCOMPARE(run({QStringLiteral("--check"), folder}).exitCode, 2);

        // A folder with no project sources is refused like an unreadable image, with exit 1.
        const QString notAProjectFolder = m_dir.filePath(QStringLiteral("empty"));
        QVERIFY(QDir().mkpath(notAProjectFolder));
        const Ran notAProject = run({QStringLiteral("--print"), notAProjectFolder});
        QCOMPARE(notAProject.exitCode, 1);
        QVERIFY2(notAProject.err.startsWith(QStringLiteral("Could not load")), qPrintable(notAProject.err));
    }

    void checksInTheGame_data()
    {
        QTest::addColumn<int>("scene");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("said");
        // game::cartridge builds a cartridge per Scene; code 3 sentences go to standard error, the
        // others to standard output.
        QTest::newRow("agrees") << int(game::Scene::None) << 0 << "The game agrees.";
        QTest::newRow("a scene moves him") << int(game::Scene::Moves) << 1 << "The game: a scene walked him";
        QTest::newRow("a scene that never ends")
            << int(game::Scene::Endless) << 3 << "A scene holds the player here";
    }

    void checksInTheGame()
    {
        QFETCH(int, scene);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        // The Scene travels through the data table as an int and is cast back here.
        const QString path = imageFile(bytesOf(game::cartridge(static_cast<game::Scene>(scene))));
        const QByteArray before = readFile(path);

        const Ran ran = run({QStringLiteral("--check"), path});

        QCOMPARE(ran.exitCode, exitCode);
        // Chooses the stream by the expected code; both are printed on failure.
        QVERIFY2((exitCode == 3 ? ran.err : ran.out).contains(said), qPrintable(ran.out + ran.err));
        QCOMPARE(readFile(path), before);
    }

    // The same word as one JSON object: the game's and the predicted place, money and maps reached, and
    // "agrees" null where the game gives no word.
    void checksInTheGameAsJson_data() { checksInTheGame_data(); }

    void checksInTheGameAsJson()
    {
        QFETCH(int, scene);
        QFETCH(int, exitCode);
        QFETCH(QString, said);
        const QString path = imageFile(bytesOf(game::cartridge(static_cast<game::Scene>(scene))));

        const Ran ran = run({QStringLiteral("--check"), QStringLiteral("--json"), path});

        QCOMPARE(ran.exitCode, exitCode);
        QJsonParseError error;
        const QJsonObject word = QJsonDocument::fromJson(ran.out.toUtf8(), &error).object();
        // The output must parse as one JSON document with no error.
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(word.value(QStringLiteral("file")).toString(), path);
        QVERIFY2(word.value(QStringLiteral("sentence")).toString().contains(said), qPrintable(ran.out));
        const QJsonObject predicted = word.value(QStringLiteral("prediction")).toObject();
        // The prediction is the same for every scene: the start place and money 3000.
        QCOMPARE(predicted.value(QStringLiteral("place")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("Olivine Pokecenter 1F"));
        QCOMPARE(predicted.value(QStringLiteral("money")).toInt(), 3000);
        // With no word from the game, agrees is JSON null and reason holds the sentence; the game
        // object is not checked.
        if (exitCode == 3) {
            QCOMPARE(word.value(QStringLiteral("agrees")), QJsonValue());
            QVERIFY2(word.value(QStringLiteral("reason")).toString().contains(said), qPrintable(ran.out));
            return;
        }
        // agrees is true for exit 0 and false for exit 1.
        QCOMPARE(word.value(QStringLiteral("agrees")), QJsonValue(exitCode == 0));
        const QJsonObject game = word.value(QStringLiteral("game")).toObject();
        const QJsonObject place = game.value(QStringLiteral("place")).toObject();
        QCOMPARE(place.value(QStringLiteral("bank")).toInt(), 1);
        QCOMPARE(place.value(QStringLiteral("map")).toInt(), 1);
        // Money differs from the predicted 3000 only in the row where a scene runs.
        QCOMPARE(game.value(QStringLiteral("money")).toInt(),
                 exitCode == 0 ? 3000 : 952); // the scene pays him
        // The prediction lists the one place reached on foot in every row.
        QCOMPARE(predicted.value(QStringLiteral("reached")).toArray(),
                 QJsonArray{QStringLiteral("Olivine Gym")});
        // scene is null exactly when the game agrees.
        QCOMPARE(game.value(QStringLiteral("scene")).isNull(), exitCode == 0);
        if (exitCode == 0) {
            // On agreement, the game's place and reached list match the prediction in full.
            QCOMPARE(place, predicted.value(QStringLiteral("place")).toObject());
            QCOMPARE(game.value(QStringLiteral("reached")).toArray(),
                     predicted.value(QStringLiteral("reached")).toArray());
        } else {
            // Otherwise the scene text begins with the walking sentence.
            QVERIFY2(game.value(QStringLiteral("scene"))
                         .toString()
                         .startsWith(QStringLiteral("A scene walked him to")),
                     qPrintable(ran.out));
        }
    }

    // Without the play program beside it the game gives no word, and a script reading JSON reads why.
    void checkWithoutThePlayProgram()
    {
        const QString path = imageFile(bytesOf(game::cartridge(game::Scene::None)));
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("alone")));
        const QString alone = m_dir.filePath(QStringLiteral("alone/verindel"));
        // Copying the program alone into its own folder leaves no verindel-play beside it.
        QVERIFY(QFile::copy(QStringLiteral(VERINDEL_PROGRAM), alone));

        const Ran ran = run({QStringLiteral("--check"), QStringLiteral("--json"), path}, false, alone);

        // Exit 3 with agrees null, a reason naming verindel-play, the prediction still given, and
        // a missing-file note on standard error.
        QCOMPARE(ran.exitCode, 3);
        QJsonParseError error;
        const QJsonObject word = QJsonDocument::fromJson(ran.out.toUtf8(), &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(word.value(QStringLiteral("agrees")), QJsonValue());
        QVERIFY2(word.value(QStringLiteral("reason")).toString().contains(QStringLiteral("verindel-play")),
                 qPrintable(ran.out));
        QCOMPARE(word.value(QStringLiteral("prediction")).toObject().value(QStringLiteral("money")).toInt(),
                 3000);
        QVERIFY2(ran.err.contains(QStringLiteral("is missing from")), qPrintable(ran.err));
    }

    // Said before any game starts, so nothing may wait for one.
    void checkWhereTheGameStateCannotBeFound()
    {
        game::Bytes cartridge = game::cartridge(game::Scene::None);
        // Zeroes 0x100 bytes starting at kGameMemoryCode in the cartridge.
        std::fill_n(cartridge.begin() + game::kGameMemoryCode, 0x100, std::uint8_t{0});
        const QString path = imageFile(bytesOf(cartridge));

        const Ran ran = run({QStringLiteral("--check"), path});

        QCOMPARE(ran.exitCode, 3);
        // Exit 3 with the missing-word sentence on standard error.
        QVERIFY2(ran.err.contains(QStringLiteral("the game's word is missing")), qPrintable(ran.err));
    }
};

// QTEST_GUILESS_MAIN creates no GUI application, since these tests only start child processes.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
