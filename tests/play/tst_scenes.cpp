#include "GameCheck.h"
#include "PlayCopy.h"
#include "PlaySession.h"
#include "PreparationLifter.h"
#include "SessionProcess.h"
#include "SyntheticGame.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <sched.h>

using synthetic::game::Scene;

Q_DECLARE_METATYPE(Scene)
Q_DECLARE_METATYPE(synthetic::game::Game)
Q_DECLARE_METATYPE(play::Player)

namespace {

// A state kept at path, for the image its name begins with: "one-10.state" is image one's.
doc::KeptState keptAt(const QString &path)
{
    return {path, QFileInfo(path).fileName().section(QLatin1Char('-'), 0, 0)};
}

// The longest a test waits for a game's word, which it takes as soon as it comes: a game runs on what the
// processor has left on a busy machine, and a preparation, at the lowest priority, on far less.
constexpr int kGameTime = 120'000;      // ms
constexpr int kPreparingTime = 300'000; // ms
// The play program keeps a state of the intro every so many frames; one that gives way keeps the last of
// them.
constexpr int kKeptEvery = 32;

// What a session heard of a game, in words.
struct Heard {
    explicit Heard(PlaySession &session)
    {
        QObject::connect(&session, &PlaySession::progressed, [this](int frames) {
            if (firstProgress < 0)
                firstProgress = frames;
            lastProgress = frames;
        });
        QObject::connect(&session, &PlaySession::arrived, [this](const play::Arrival &said) {
            arrival = said;
            words << QStringLiteral("control at %1, %2 with %3").arg(said.x).arg(said.y).arg(said.money);
        });
        QObject::connect(&session, &PlaySession::frozen, [this] { words << QStringLiteral("frozen"); });
        QObject::connect(&session, &PlaySession::undecided, [this] { words << QStringLiteral("undecided"); });
        QObject::connect(&session, &PlaySession::timedOut, [this] { words << QStringLiteral("timed out"); });
        QObject::connect(&session, &PlaySession::prepared, [this] { words << QStringLiteral("prepared"); });
        QObject::connect(&session, &PlaySession::ended, [this] { words << QStringLiteral("ended"); });
    }

    QStringList words;
    play::Arrival arrival;
    int firstProgress = -1, lastProgress = -1;
};

// The intro's frame a state file was kept at; -1 where there is none.
int keptFrame(const QString &state)
{
    QFile file(state);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray frame = file.read(4);
    return frame.size() == 4 ? qFromLittleEndian<qint32>(frame.constData()) : -1;
}

rom::PlayCopy copyOf(Scene scene, synthetic::game::Game game = synthetic::game::Game::Gold)
{
    auto copy = rom::playCopy(synthetic::game::cartridge(scene, game), {1, 1, 2, 2, std::nullopt, 10});
    return copy.ok() ? copy.value() : rom::PlayCopy{};
}

} // namespace

// The play program and the real emulator core on cartridges whose scenes behave as the game's do: the game's
// word comes once the player has control, whatever came before.
class TestScenes : public QObject {
    Q_OBJECT

private slots:
    void findsWhereTheGameKeepsItsState()
    {
        const rom::PlayCopy copy = copyOf(Scene::None);
        QVERIFY(copy.memory);
        QCOMPARE(
            (std::vector<int>{copy.memory->mapStatus, copy.memory->scriptRunning, copy.memory->scriptMode,
                              copy.memory->blocks, copy.memory->widthBlocks, copy.memory->hiddenMasks}),
            (std::vector<int>{0xD159, 0xD15F, 0xD15E, 0xC700, 0xD088, 0xD545}));
        synthetic::game::Bytes twice = synthetic::game::cartridge();
        std::copy_n(twice.begin() + synthetic::game::kGameMemoryCode, 0x40, twice.begin() + 0x3400);
        QVERIFY(!rom::findGameMemory(twice));
    }

    // Once the game runs, the editor closing its end is an ending asked for; a message it does not understand
    // is not, and the program says so by its exit code.
    void endsAsTheEditorEndsIt_data()
    {
        QTest::addColumn<QByteArray>("then");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("the editor closes its end") << QByteArray() << 0;
        QTest::newRow("a message of no known kind") << QByteArray("Z\0\0\0\0", 5) << 5;
    }

    void endsAsTheEditorEndsIt()
    {
        QFETCH(QByteArray, then);
        QFETCH(int, exitCode);
        QProcess program;
        program.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), QStringList{});
        QVERIFY(program.waitForStarted());
        const std::vector<std::uint8_t> start =
            play::message(play::Kind::Start, startMessage(copyOf(Scene::None), play::Mode::Check));
        program.write(reinterpret_cast<const char *>(start.data()), static_cast<qint64>(start.size()));
        // Until the game's word: the game runs.
        QByteArray heard;
        const auto arrived = [&] {
            for (qsizetype at = 0; at + 5 <= heard.size();) {
                if (heard[at] == char(play::Kind::Arrived))
                    return true;
                const auto size = qFromLittleEndian<quint32>(heard.constData() + at + 1);
                at += 5 + static_cast<qsizetype>(size);
            }
            return false;
        };
        QVERIFY(QTest::qWaitFor(
            [&] {
                program.waitForReadyRead(100);
                heard += program.readAllStandardOutput();
                return arrived();
            },
            kGameTime));
        program.write(then);
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(kGameTime));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), exitCode);
    }

    // clang-format off
    void theWordComesWhenThePlayerHasControl_data()
    {
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("at once") << Scene::None << QStringList{QStringLiteral("control at 2, 2 with 3000")};
        QTest::newRow("after a scene that waits 30 frames, then moves him and takes money")
            << Scene::Moves << QStringList{QStringLiteral("control at 2, 3 with %1").arg(synthetic::game::kMoneyAfterScene)};
        QTest::newRow("outside the map") << Scene::Outside << QStringList{QStringLiteral("control at 2, 254 with 3000")};
        QTest::newRow("after text that waits for A") << Scene::Button << QStringList{QStringLiteral("control at 2, 2 with 3000")};
        QTest::newRow("never: a scene that cannot end") << Scene::Endless << QStringList{QStringLiteral("frozen")};
        QTest::newRow("never on the map") << Scene::NoSpawn << QStringList{QStringLiteral("timed out")};
    }
    // clang-format on

    void theWordComesWhenThePlayerHasControl()
    {
        QFETCH(Scene, scene);
        QFETCH(QStringList, words);
        PlaySession session;
        Heard heard(session);

        session.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(scene), play::Mode::Check);

        QTRY_COMPARE_WITH_TIMEOUT(heard.words, words, kGameTime);
        QVERIFY(runsAProgram(session)); // asked only for the word, the game waits to be ended
    }

    // Crystal's cartridge starts the girl a step right of the boy; Gold's never sees the choice.
    void theIntroChoosesThePlayerWhereTheGameAsks_data()
    {
        QTest::addColumn<synthetic::game::Game>("game");
        QTest::addColumn<play::Player>("player");
        QTest::addColumn<int>("x");
        QTest::newRow("Crystal, the boy") << synthetic::game::Game::Crystal << play::Player::Boy << 2;
        QTest::newRow("Crystal, the girl") << synthetic::game::Game::Crystal << play::Player::Girl << 3;
        QTest::newRow("Gold, the girl asked for") << synthetic::game::Game::Gold << play::Player::Girl << 2;
    }

    void theIntroChoosesThePlayerWhereTheGameAsks()
    {
        QFETCH(synthetic::game::Game, game);
        QFETCH(play::Player, player);
        QFETCH(int, x);
        const rom::PlayCopy copy = copyOf(Scene::None, game);
        QVERIFY(!copy.bytes.empty());
        PlaySession session;
        Heard heard(session);

        session.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copy, play::Mode::Check, {}, player);

        QTRY_COMPARE_WITH_TIMEOUT(
            heard.words, QStringList{QStringLiteral("control at %1, 2 with 3000").arg(x)}, kGameTime);
    }

    void theWordCarriesTheBlocksTheSceneChanged()
    {
        PlaySession session;
        Heard heard(session);
        session.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::Moves), play::Mode::Check);
        QTRY_COMPARE_WITH_TIMEOUT(heard.words.size(), 1, kGameTime);

        QCOMPARE(int(heard.arrival.widthBlocks), synthetic::maps::kWidth1);
        QCOMPARE(int(heard.arrival.heightBlocks), synthetic::maps::kHeight1);
        QCOMPARE(heard.arrival.blocks.size(), std::size_t((4 + 6) * (3 + 6)));
        QCOMPARE(heard.arrival.blocks[synthetic::game::kChangedCell - 0xC700],
                 synthetic::game::kChangedBlock);
        QVERIFY(heard.arrival.people.empty());
    }

    // A second game of the same image and hour, by the same program as Restart asks for it, or by another,
    // starts from the state the first kept, past most of the intro, and the game says the same.
    void aSecondStartFromTheKeptStateEndsTheSame_data()
    {
        QTest::addColumn<bool>("sameProgram");
        QTest::newRow("the same program") << true;
        QTest::newRow("another program") << false;
    }

    void aSecondStartFromTheKeptStateEndsTheSame()
    {
        QFETCH(bool, sameProgram);
        QTemporaryDir dir;
        const QString state = dir.filePath(QStringLiteral("game.state"));
        QStringList words;
        QList<int> firstProgress;
        PlaySession first, other;
        Heard heardFirst(first), heardOther(other);
        for (PlaySession *session : {&first, sameProgram ? &first : &other}) {
            Heard &heard = session == &first ? heardFirst : heardOther;
            heard.words.clear();
            heard.firstProgress = -1;
            session->start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::Moves), play::Mode::Check,
                           keptAt(state));
            QTRY_COMPARE_WITH_TIMEOUT(heard.words.size(), 1, kGameTime);
            words << heard.words;
            firstProgress << heard.firstProgress;
            QVERIFY(QFile::exists(state));
        }
        QCOMPARE(words.first(), words.last());
        QCOMPARE(firstProgress.first(), 0);
        QVERIFY2(firstProgress.last() > 0, qPrintable(QString::number(firstProgress.last())));
    }

    // Its word said, the program of Check in the Game waits a while for the next check, then ends.
    void anIdleCheckEndsItsProgram()
    {
        GameCheck check(nullptr, std::chrono::milliseconds(200));
        QSignalSpy finished(&check, &GameCheck::finished);
        doc::GameStart start;
        start.copy = copyOf(Scene::None);

        check.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), std::move(start));

        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, kGameTime);
        const auto *session = check.findChild<PlaySession *>();
        QTRY_VERIFY_WITH_TIMEOUT(!runsAProgram(*session), 5000);
    }

    // A kept state the core does not take is removed, even where the game never reaches the spawn to keep
    // another in its place.
    void aStateTheCoreDoesNotTakeIsRemoved()
    {
        QTemporaryDir dir;
        const QString state = dir.filePath(QStringLiteral("game.state"));
        QFile broken(state);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, '\x5A'));
        broken.close();
        PlaySession session;
        Heard heard(session);

        session.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::NoSpawn), play::Mode::Check,
                      keptAt(state));

        QTRY_COMPARE_WITH_TIMEOUT(heard.words, QStringList{QStringLiteral("timed out")}, kGameTime);
        QVERIFY(!QFile::exists(state));
    }

    // A kept state from which the game does not reach the spawn (its frame count spoilt) is removed, and the
    // same game goes on from reset to give its word; a state the file records for another image is never
    // loaded.
    void aStateThatFailsIsForgottenAndAnotherImagesNeverLoaded_data()
    {
        QTest::addColumn<bool>("spoilt");
        QTest::newRow("its frame count spoilt") << true;
        QTest::newRow("another image's") << false;
    }

    void aStateThatFailsIsForgottenAndAnotherImagesNeverLoaded()
    {
        QFETCH(bool, spoilt);
        QTemporaryDir dir;
        const QString kept = dir.filePath(QStringLiteral("one-10.state"));
        PlaySession first;
        Heard heardFirst(first);
        first.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::None), play::Mode::Check,
                    keptAt(kept));
        QTRY_COMPARE_WITH_TIMEOUT(heardFirst.words.size(), 1, kGameTime);
        first.stop();
        QVERIFY(keptFrame(kept) > 0);
        QString state = kept;
        if (spoilt) {
            QFile file(kept);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(3));
            QVERIFY(file.putChar('\xFF'));
        } else {
            state = dir.filePath(QStringLiteral("another-10.state"));
            QVERIFY(QFile::copy(kept, state));
        }

        PlaySession next;
        Heard heardNext(next);
        next.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::None), play::Mode::Check,
                   keptAt(state));

        QTRY_COMPARE_WITH_TIMEOUT(heardNext.words.size(), 1, kGameTime);
        QCOMPARE(heardNext.words.constFirst(), heardFirst.words.constFirst());
        QCOMPARE(heardNext.firstProgress, 0);
        next.stop();
        // The state the game kept in its place is its own and sound.
        QVERIFY(keptFrame(state) > 0 && keptFrame(state) < 0x1000000);
    }

    // A game that gives way before the spawn, ended or replaced, keeps the state it got to; the game after it
    // goes on from there. This game never reaches the spawn, so the intro runs to its end.
    void aGameThatGivesWayKeepsHowFarItGot_data()
    {
        QTest::addColumn<bool>("replaced");
        QTest::newRow("ended") << false;
        QTest::newRow("replaced by another") << true;
    }

    void aGameThatGivesWayKeepsHowFarItGot()
    {
        QFETCH(bool, replaced);
        QTemporaryDir dir;
        const QString state = dir.filePath(QStringLiteral("game.state"));
        PlaySession first, next;
        Heard heardFirst(first), heardNext(next);
        first.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::NoSpawn), play::Mode::Check,
                    keptAt(state));
        QTRY_VERIFY_WITH_TIMEOUT(heardFirst.lastProgress >= 1000, kGameTime);

        PlaySession &after = replaced ? first : next;
        Heard &heardAfter = replaced ? heardFirst : heardNext;
        // The game may run on a little before it hears the end; never less far than this.
        const int reached = heardFirst.lastProgress;
        if (!replaced)
            first.stop();
        heardAfter.firstProgress = -1;
        after.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::NoSpawn), play::Mode::Check,
                    keptAt(state));

        QTRY_VERIFY_WITH_TIMEOUT(heardAfter.firstProgress >= 0, kGameTime);
        QVERIFY2(heardAfter.firstProgress > reached - kKeptEvery,
                 qPrintable(QStringLiteral("%1 after %2").arg(heardAfter.firstProgress).arg(reached)));
        QCOMPARE(heardAfter.firstProgress, keptFrame(state));
    }

    // A game that gives way never puts its state in place of one from further in the intro, which another
    // game kept meanwhile.
    void aStateFromFurtherOnStays()
    {
        QTemporaryDir dir;
        const QString state = dir.filePath(QStringLiteral("game.state"));
        PlaySession session;
        Heard heard(session);
        session.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::NoSpawn), play::Mode::Check,
                      keptAt(state));
        QTRY_VERIFY_WITH_TIMEOUT(heard.lastProgress >= 4000, kGameTime);
        session.stop();
        QFile kept(state);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray further = kept.readAll();
        kept.close();
        QVERIFY(QFile::remove(state));

        heard.lastProgress = -1;
        session.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::NoSpawn), play::Mode::Check,
                      keptAt(state));
        QTRY_VERIFY_WITH_TIMEOUT(heard.lastProgress >= 100, kGameTime);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(further);
        kept.close();
        session.stop();

        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), further);
    }

    // Preparing runs the intro at the lowest priority, keeps the state at the spawn and says so, with no word
    // of the game; a check after it starts from that state and gives the word.
    void preparingKeepsTheStateForTheGameAfter()
    {
        QTemporaryDir dir;
        const QString state = dir.filePath(QStringLiteral("game.state"));
        PlaySession preparation, check;
        Heard heardPreparation(preparation), heardCheck(check);
        const PreparationLifter lifter(preparation);

        preparation.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::Moves), play::Mode::Prepare,
                          keptAt(state));

        QTRY_COMPARE_WITH_TIMEOUT(heardPreparation.words, QStringList{QStringLiteral("prepared")},
                                  kPreparingTime);
        // It took the lowest priority, which the test lifted.
        QVERIFY(lifter.lifted() > 0);
        QVERIFY(keptFrame(state) > 0);
        check.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::Moves), play::Mode::Check,
                    keptAt(state));
        QTRY_COMPARE_WITH_TIMEOUT(heardCheck.words.size(), 1, kGameTime);
        QCOMPARE(heardCheck.words.first(), QStringLiteral("control at 2, 3 with 952"));
        QCOMPARE(heardCheck.firstProgress, keptFrame(state));
    }

    // A preparation paused, as the editor pauses it while the user types, runs no frame until it goes on.
    void aPausedPreparationWaits()
    {
        PlaySession preparation;
        Heard heard(preparation);
        const PreparationLifter lifter(preparation);
        preparation.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copyOf(Scene::NoSpawn), play::Mode::Prepare);
        QTRY_VERIFY_WITH_TIMEOUT(heard.lastProgress >= 100, kPreparingTime);

        preparation.setPaused(true);
        QTest::qWait(300);
        const int held = heard.lastProgress;
        QTest::qWait(500);
        QCOMPARE(heard.lastProgress, held);
        preparation.setPaused(false);
        QTRY_VERIFY_WITH_TIMEOUT(heard.lastProgress > held, kPreparingTime);
    }

    // Another amount from the same state: the game holds the new one, as it would have read it.
    void theKeptStateTakesTheNewMoney()
    {
        QTemporaryDir dir;
        const QString state = dir.filePath(QStringLiteral("game.state"));
        QStringList words;
        for (const std::uint16_t money : {std::uint16_t(3000), std::uint16_t(1234)}) {
            auto copy = rom::playCopy(synthetic::game::cartridge(), {1, 1, 5, 1, money, 10});
            QVERIFY(copy.ok());
            PlaySession session;
            Heard heard(session);
            session.start(QStringLiteral(VERINDEL_PLAY_PROGRAM), copy.value(), play::Mode::Check,
                          keptAt(state));
            QTRY_COMPARE_WITH_TIMEOUT(heard.words.size(), 1, kGameTime);
            words << heard.words;
        }
        QCOMPARE(words, (QStringList{QStringLiteral("control at 5, 1 with 3000"),
                                     QStringLiteral("control at 5, 1 with 1234")}));
    }
};

QTEST_GUILESS_MAIN(TestScenes)
#include "tst_scenes.moc"
