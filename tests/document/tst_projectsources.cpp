/*
 * Tests reading and rewriting a disassembly project's start location and start money through the
 * sources functions, on a project that SyntheticProject writes into a temporary folder.
 * readProject returns a result whose ok, value and error give either what was read or the file and
 * line that could not be read. writeProject takes that value with a new start and amount, and
 * returns no value on success or the reason it refused. The writing tests compare whole files byte
 * for byte, so any change beyond the two lines fails them, whether a lost comment, column or line
 * ending. A write also updates the project value it was given, which a later save relies on.
 */
#include "ProjectSources.h"
#include "SyntheticProject.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace synthetic::project;

// Returns an empty array when the file cannot be opened, so a missing file compares as empty
// rather than failing here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A disassembly's folder, a few text files of it: the start read from the first spawn entry through the map
// constants, the money from its constant; written back as two lines, every other byte as it was.
class TestProjectSources : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole test object; init writes the project into it before every test,
    // and rows that need other texts call makeProject again.
    QTemporaryDir m_dir;

    QString file(const QString &name) const { return m_dir.filePath(name); }

    // The defaults give the well-formed project; rows pass altered spawn point or money texts.
    void makeProject(const QByteArray &spawnPoints = kSpawnPoints, const QByteArray &money = kMoney)
    {
        QVERIFY(write(m_dir.path(), spawnPoints, money));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        makeProject();
    }

    void readsTheStartAndTheMoney()
    {
        QVERIFY(sources::isProject(m_dir.path()));
        const auto project = sources::readProject(m_dir.path());
        QVERIFY2(project.ok(), qPrintable(project.ok() ? QString() : project.error()));
        QCOMPARE(project.value().mapConstant, QStringLiteral("PLAYERS_HOUSE_2F"));
        // The first two fields pick the map, here the one named PLAYERS_HOUSE_2F; the last two are
        // the X and Y written in the spawn line, 3 and 3.
        QCOMPARE(project.value().start, (rom::StartLocation{2, 2, 3, 3}));
        QCOMPARE(project.value().money, 3000u);
        // Other maps are found by their two numbers; a pair that no constant names gives none.
        QCOMPARE(sources::mapConstantOf(project.value(), 1, 2), QStringLiteral("OLIVINE_GYM"));
        QVERIFY(!sources::mapConstantOf(project.value(), 2, 4));
        // The project folder is recognised, but its data subfolder is not.
        QVERIFY(!sources::isProject(file(QStringLiteral("data"))));
    }

    // The spawn line keeps its indentation, its comment and, where the new constant leaves room, the columns
    // where its numbers end; the money keeps its notation.
    void writesTwoLinesAndNothingElse_data()
    {
        QTest::addColumn<QByteArray>("money");
        QTest::addColumn<rom::StartLocation>("start");
        QTest::addColumn<uint>("amount");
        QTest::addColumn<QByteArray>("spawnLine");
        QTest::addColumn<QByteArray>("moneyLine");
        // PLAYERS_HOUSE_1F is as long as PLAYERS_HOUSE_2F, so the padding stays and 5 and 25 end
        // in the columns where 3 and 3 ended.
        QTest::newRow("a constant as long")
            << kMoney << rom::StartLocation{2, 1, 5, 25} << 1234u
            << QByteArray("\tspawn PLAYERS_HOUSE_1F,            5, 25 ; the new game")
            << QByteArray("DEF START_MONEY EQU 1234");
        // The name is too long for the padding, so the entry falls back to one space after each
        // comma.
        QTest::newRow("a longer constant")
            << kMoney << rom::StartLocation{2, 3, 10, 9} << 3000u
            << QByteArray("\tspawn A_ROUTE_WITH_A_VERY_LONG_CONSTANT_NAME, 10, 9 ; the new game")
            << QByteArray("DEF START_MONEY EQU 3000");
        // 1234 is written as $04D2: hexadecimal, with the $, four digits and the trailing comment
        // all kept.
        QTest::newRow("money in hexadecimal")
            << QByteArray(kMoney).replace("3000", "$0BB8 ; in the intro") << rom::StartLocation{2, 2, 3, 3}
            << 1234u << QByteArray("\tspawn PLAYERS_HOUSE_2F,            3,  3 ; the new game")
            << QByteArray("DEF START_MONEY EQU $04D2 ; in the intro");
        // A longer constant that still fits: the padding shrinks by the extra length and 0 and 7
        // keep their columns, while the CR LF endings in the money file are kept.
        QTest::newRow("lines ending in CR LF")
            << QByteArray(kMoney).replace("\n", "\r\n") << rom::StartLocation{1, 1, 0, 7} << 65535u
            << QByteArray("\tspawn OLIVINE_POKECENTER_1F,       0,  7 ; the new game")
            << QByteArray("DEF START_MONEY EQU 65535");
    }

    void writesTwoLinesAndNothingElse()
    {
        QFETCH(QByteArray, money);
        QFETCH(rom::StartLocation, start);
        QFETCH(uint, amount);
        QFETCH(QByteArray, spawnLine);
        QFETCH(QByteArray, moneyLine);
        makeProject(kSpawnPoints, money);
        auto project = sources::readProject(m_dir.path());
        QVERIFY(project.ok());
        // Read before writing, to show that the write leaves the map constants as they were.
        const QByteArray oldMapsText = readFile(file(sources::kMapConstantsFile));

        // No value means the write succeeded.
        QCOMPARE(sources::writeProject(project.value(), start, amount), std::nullopt);

        // The spawn file has to equal the original with only the first entry's line changed.
        QCOMPARE(readFile(file(sources::kSpawnPointsFile)),
                 QByteArray(kSpawnPoints)
                     .replace("\tspawn PLAYERS_HOUSE_2F,            3,  3 ; the new game", spawnLine));
        // The second line of the money text is its START_MONEY line; its CR is dropped so the
        // replace changes only the line's text and the CR LF ending stays.
        const QByteArray oldMoneyLine = money.split('\n').at(1).chopped(money.contains('\r') ? 1 : 0);
        QCOMPARE(readFile(file(sources::kMoneyFile)), QByteArray(money).replace(oldMoneyLine, moneyLine));
        QCOMPARE(readFile(file(sources::kMapConstantsFile)), oldMapsText);
        // Read back as written, and kept for the next save.
        QCOMPARE(project.value().start, start);
        QCOMPARE(project.value().money, amount);
        // A fresh read of the folder gives the same start, so what was written reads back.
        QCOMPARE(sources::readProject(m_dir.path()).value().start, start);
    }

    // Where the sources are not in the form expected, which file and line says so; nothing is guessed.
    void refusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("spawnPoints");
        QTest::addColumn<QByteArray>("money");
        QTest::addColumn<QString>("reason");
        // With no label there is no first entry to point at, so the error names the file only.
        QTest::newRow("no label") << QByteArray(kSpawnPoints).replace("SpawnPoints:", "Spawns:") << kMoney
                                  << "data/maps/spawn_points.asm: no SpawnPoints: label";
        // Values have to be plain numbers; an expression for X is refused, not evaluated.
        QTest::newRow("an expression")
            << QByteArray(kSpawnPoints).replace("3,  3 ; the", "2 + 1,  3 ; the") << kMoney
            << "data/maps/spawn_points.asm, line 7: the first entry is not written as spawn MAP, X, Y";
        QTest::newRow("a macro") << QByteArray(kSpawnPoints).replace("\tspawn PLAYERS", "\tmy_spawn PLAYERS")
                                 << kMoney
                                 << "data/maps/spawn_points.asm, line 7: the first entry is not written as "
                                    "spawn MAP, X, Y";
        // A map constant has to be one that the map constants file defines.
        QTest::newRow("an unknown map")
            << QByteArray(kSpawnPoints).replace("PLAYERS_HOUSE_2F", "PLAYERS_HOUSE_3F") << kMoney
            << "data/maps/spawn_points.asm, line 7: PLAYERS_HOUSE_3F is not a map of "
               "constants/map_constants.asm";
        QTest::newRow("money as an expression")
            << kSpawnPoints << QByteArray(kMoney).replace("3000", "3000 * 2")
            << "constants/misc_constants.asm, line 2: START_MONEY is not a "
               "plain number";
        QTest::newRow("no money") << kSpawnPoints << QByteArray(kMoney).replace("START_MONEY", "BEGIN_MONEY")
                                  << "constants/misc_constants.asm: no START_MONEY";
    }

    void refusesWhatItCannotRead()
    {
        QFETCH(QByteArray, spawnPoints);
        QFETCH(QByteArray, money);
        QFETCH(QString, reason);
        makeProject(spawnPoints, money);
        const auto project = sources::readProject(m_dir.path());
        QVERIFY(!project.ok());
        QCOMPARE(project.error(), reason);
    }

    // A file changed on disk since it was read is refused; where the second cannot be written the first is
    // put back: both files as they were.
    void aFileChangedSinceItWasReadIsRefused_data()
    {
        QTest::addColumn<QString>("changed");
        QTest::newRow("the spawn points") << sources::kSpawnPointsFile;
        QTest::newRow("the money, after the spawn line was written") << sources::kMoneyFile;
    }

    // The project is read first and one file is edited afterwards, so the write meets a file that
    // no longer matches what was read.
    void aFileChangedSinceItWasReadIsRefused()
    {
        QFETCH(QString, changed);
        auto project = sources::readProject(m_dir.path());
        QVERIFY(project.ok());
        QFile edited(file(changed));
        QVERIFY(edited.open(QIODevice::Append) && edited.write("; edited elsewhere\n") > 0);
        edited.close();
        // Snapshots are taken after the edit: the refused write has to leave both files exactly
        // so, with the edit kept.
        const QByteArray spawnPoints = readFile(file(sources::kSpawnPointsFile));
        const QByteArray money = readFile(file(sources::kMoneyFile));

        const auto refused = sources::writeProject(project.value(), {2, 1, 5, 25}, 1234);

        QCOMPARE(refused,
                 changed + QStringLiteral(" changed on disk since it was read; open the project again"));
        QCOMPARE(readFile(file(sources::kSpawnPointsFile)), spawnPoints);
        QCOMPARE(readFile(file(sources::kMoneyFile)), money);
    }
};

QTEST_GUILESS_MAIN(TestProjectSources)
#include "tst_projectsources.moc"
