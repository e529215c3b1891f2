#include "GameCheck.h"
#include "PlaySession.h"
#include "SessionProcess.h"
#include "StandInPlayer.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

using standin::hexOf;
using standin::hexOfHead;

// Its body is four bytes; the row that declares five for a progress message is refused.
const QByteArray kProgress = hexOf(play::Kind::Progress, {100, 1, 0, 0}); // 356, low byte first
// Player's room, X 3, Y 4, 3000 money; a map of 1 × 1 blocks (49 with the border) and one person.
std::vector<std::uint8_t> wordOfRoom(std::uint8_t heldBlocks = 49,
                                     std::size_t personBytes = play::kPersonBytes)
{
    // The session reads these as group 24, number 7, X 3, Y 4, and 3000 from the three money bytes
    // taken high byte first, as the expected arrived lines show; the two trailing 1s give the 1 ×
    // 1 map.
    const std::uint8_t place[] = {24, 7, 3, 4, 0, 0x0B, 0xB8, 1, 1};
    // Every byte starts as 0x02, so the personBytes that follow the blocks stay 0x02; with the
    // defaults the word is 9 + 49 + kPersonBytes bytes long.
    std::vector<std::uint8_t> bytes(std::size(place) + heldBlocks + personBytes, 0x02);
    std::ranges::copy(place, bytes.begin());
    // Only the heldBlocks bytes after the place become 0x01, so rows can pass 48 blocks or 3
    // person bytes and get a word that does not add up.
    std::fill_n(bytes.begin() + std::size(place), heldBlocks, std::uint8_t{0x01});
    return bytes;
}
// The well-formed arrival most rows use; the Listener prints it as arrived 24/7 3,4 3000, 49
// blocks, 1 people.
const QByteArray kArrived = hexOf(play::Kind::Arrived, wordOfRoom());
const QByteArray kReason = "the emulator core does not accept the image";
// Its body is the reason's bytes, which the could-not-start row expects back word for word as the
// ending's reason.
const QByteArray kCannotStart =
    hexOf(play::Kind::CannotStart, std::vector<std::uint8_t>(kReason.begin(), kReason.end()));

// What the session told, in order, as words.
class Listener {
public:
    // Each signal adds one line in the order it was emitted, so a test compares the whole sequence
    // and also sees that nothing extra came.
    QStringList heard;

    explicit Listener(PlaySession &session)
    {
        QObject::connect(&session, &PlaySession::progressed,
                         [this](int frames) { heard << QStringLiteral("progress %1").arg(frames); });
        QObject::connect(&session, &PlaySession::framed, [this](const QByteArray &screen) {
            heard << QStringLiteral("frame of %1 bytes").arg(screen.size());
        });
        // Blocks and people are counted, not shown, so a row tells how many of each the session
        // parsed out of the word.
        QObject::connect(&session, &PlaySession::arrived, [this](const play::Arrival &at) {
            heard << QStringLiteral("arrived %1/%2 %3,%4 %5, %6 blocks, %7 people")
                         .arg(at.group)
                         .arg(at.number)
                         .arg(at.x)
                         .arg(at.y)
                         .arg(at.money)
                         .arg(at.blocks.size())
                         .arg(at.people.size());
        });
        QObject::connect(&session, &PlaySession::frozen, [this] { heard << QStringLiteral("frozen"); });
        QObject::connect(&session, &PlaySession::undecided, [this] { heard << QStringLiteral("undecided"); });
        QObject::connect(&session, &PlaySession::timedOut, [this] { heard << QStringLiteral("timed out"); });
        QObject::connect(&session, &PlaySession::silent, [this] { heard << QStringLiteral("silent"); });
        // The ending is printed by its enumerator name through QMetaEnum, giving lines such as
        // ended NotUnderstood followed by the reason, which is empty for most rows.
        QObject::connect(
            &session, &PlaySession::ended, [this](PlaySession::Ending ending, const QString &reason) {
                heard << QStringLiteral("ended %1: %2")
                             .arg(QString::fromLatin1(
                                      QMetaEnum::fromType<PlaySession::Ending>().valueToKey(int(ending))),
                                  reason);
            });
    }
};

// A zero-filled image of 0x8000 bytes; the recorded start reports that size plus
// kStartTrailerBytes.
rom::PlayCopy smallCopy()
{
    rom::PlayCopy copy;
    copy.bytes.assign(0x8000, 0);
    copy.addresses = {0xDA00, 0xDA01, 0xDA03, 0xDA02, 0xD573};
    return copy;
}

} // namespace

// The session against stand-in play programs that send what a broken or hostile one would.
class TestPlaySession : public QObject {
    Q_OBJECT

private:
    // Recreated by init and destroyed by cleanup, so no process or connection carries over from
    // one test to the next.
    std::unique_ptr<PlaySession> m_session;

    void startStandIn(const QByteArray &script)
    {
        qputenv("VERINDEL_STANDIN_SCRIPT", script);
        m_session->start(QStringLiteral(VERINDEL_STANDIN_PLAYER), smallCopy());
    }

private slots:
    // The player rides at the end of the start; a byte that names no player is not understood.
    void theStartCarriesThePlayer()
    {
        // Only the round trip through startBytes and startOf is checked here and no program is
        // started, so a 16-byte image is enough.
        const std::vector<std::uint8_t> image(16, 0xAB);
        std::vector<std::uint8_t> bytes =
            play::startBytes({image, {}, 3000, play::Mode::Check, play::Player::Girl});

        const auto start = play::startOf(bytes);

        QVERIFY(start);
        QCOMPARE(start->player, play::Player::Girl);
        QCOMPARE(start->mode, play::Mode::Check);
        QCOMPARE(start->money, 3000);
        QVERIFY(std::ranges::equal(start->image, image));
        // All other bytes stay valid, so the refusal comes from this one byte alone.
        bytes.back() = 2;
        QVERIFY(!play::startOf(bytes));
    }

    void init() { m_session = std::make_unique<PlaySession>(); }
    void cleanup() { m_session.reset(); }

    // clang-format off
    void tellsWhatTheProgramSaysAndRefusesWhatItCannot_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QStringList>("heard");
        QTest::addColumn<bool>("running"); // the session still runs the program after it

        const QString arrived = QStringLiteral("arrived 24/7 3,4 3000, 49 blocks, 1 people");
        const QString notUnderstood = QStringLiteral("ended NotUnderstood: ");
        // Rows that end NotUnderstood also script listen, so a running value of false there shows
        // that the session itself ended a program that would have kept going.
        QTest::newRow("one message, handled before the next comes") << "w:" + kArrived + " listen"
                                                                     << QStringList{arrived} << true;
        // The same bytes as the next row, delivered one byte per write: the session has to
        // reassemble heads and bodies across reads and still report the same two lines.
        QTest::newRow("split at every byte") << "split:" + kProgress + kArrived + " listen"
                                             << QStringList{QStringLiteral("progress 356"), arrived} << true;
        // Both messages arrive in one write, so the second has to be taken from what remains after
        // the first.
        QTest::newRow("two in one read") << "w:" + kProgress + kArrived + " listen"
                                         << QStringList{QStringLiteral("progress 356"), arrived} << true;
        // One message of 92165 bytes is written in two parts 300 ms apart; the session waits for
        // the rest and reports a single frame of 92160 bytes, the same screen size the frame step
        // gives in the last rows.
        QTest::newRow("a frame across a stall") << QByteArray("frame:0-40000 sleep:300 frame:40000-92165 listen")
                                                << QStringList{QStringLiteral("frame of 92160 bytes")} << true;
        QTest::newRow("no sound, then the intro too long") << "w:" + hexOf(play::Kind::Silent) + hexOf(play::Kind::TimedOut) + " listen"
                                                          << QStringList{QStringLiteral("silent"), QStringLiteral("timed out")} << true;
        // Only a head is sent, declaring a body of 0xFFFFFFFF bytes; no body ever follows, so the
        // refusal has to come from the head alone.
        QTest::newRow("a length too large") << "w:" + hexOfHead('f', 0xFFFFFFFF) + " listen"
                                            << QStringList{notUnderstood} << false;
        // A frame declaring 100 bytes, far below the 92160 a screen has, is refused.
        QTest::newRow("a frame too small") << "w:" + hexOfHead('f', 100, 100) + " listen"
                                           << QStringList{notUnderstood} << false;
        QTest::newRow("a progress count too long") << "w:" + hexOfHead('p', 5, 5) + " listen"
                                                   << QStringList{notUnderstood} << false;
        // One byte under kLeastArrivalBytes, the boundary just below what an arrival may hold.
        QTest::newRow("an arrival too short") << "w:" + hexOfHead('a', play::kLeastArrivalBytes - 1, play::kLeastArrivalBytes - 1) + " listen"
                                              << QStringList{notUnderstood} << false;
        QTest::newRow("a scene that holds him, then one that never ends")
            << "w:" + hexOf(play::Kind::Frozen) + hexOf(play::Kind::Undecided) + " listen"
            << QStringList{QStringLiteral("frozen"), QStringLiteral("undecided")} << true;
        // 48 blocks where the 1 × 1 map needs 49: the whole word is refused, not shortened.
        QTest::newRow("a word whose blocks do not fit its map") << "w:" + hexOf(play::Kind::Arrived, wordOfRoom(48)) + " listen"
                                                                << QStringList{notUnderstood} << false;
        QTest::newRow("a word with a person cut short") << "w:" + hexOf(play::Kind::Arrived, wordOfRoom(49, 3)) + " listen"
                                                        << QStringList{notUnderstood} << false;
        // Exactly kMostPeople persons are accepted and all are counted; the next row, with one
        // more, is refused, so the limit is fixed on both sides.
        QTest::newRow("a word with the most people the game keeps")
            << "w:" + hexOf(play::Kind::Arrived, wordOfRoom(49, play::kMostPeople * play::kPersonBytes)) + " listen"
            << QStringList{QStringLiteral("arrived 24/7 3,4 3000, 49 blocks, %1 people").arg(play::kMostPeople)} << true;
        QTest::newRow("a word with one person more")
            << "w:" + hexOf(play::Kind::Arrived, wordOfRoom(49, (play::kMostPeople + 1) * play::kPersonBytes)) + " listen"
            << QStringList{notUnderstood} << false;
        // After an arrival, an exit even with code 0 is StoppedUnexpectedly with no reason;
        // compare the rows below, where the same exit with no arrival or frame is CouldNotStart
        // with the code.
        QTest::newRow("ends after its word") << "w:" + kArrived + " exit:0"
                                             << QStringList{arrived, QStringLiteral("ended StoppedUnexpectedly: ")} << false;
        // Sent unasked, Begun ends the session; after a second start it is accepted, as
        // aNewStartTakesThePlaceOfTheGameRunning shows.
        QTest::newRow("giving way when no other game was asked for") << "w:" + hexOf(play::Kind::Begun) + " listen"
                                                                      << QStringList{notUnderstood} << false;
        // One byte past kMostReasonBytes, in both the head and the body, is refused.
        QTest::newRow("a reason too long") << "w:" + hexOfHead('x', play::kMostReasonBytes + 1, play::kMostReasonBytes + 1) + " listen"
                                           << QStringList{notUnderstood} << false;
        QTest::newRow("an unknown kind") << "w:" + hexOfHead('?', 0) + " listen" << QStringList{notUnderstood} << false;
        // K is what the session sends for keys, recorded as K 17 in a later test; coming from the
        // program, it is not understood.
        QTest::newRow("a message to the program, sent back") << "w:" + hexOfHead('K', 1, 1) + " listen"
                                                             << QStringList{notUnderstood} << false;
        // The reason from the message is used and the exit code does not show in the ending.
        QTest::newRow("could not start, with the reason") << "w:" + kCannotStart + " exit:4"
                                                          << QStringList{"ended CouldNotStart: " + QString::fromLatin1(kReason)} << false;
        // With no word at all, the ending names the program and its exit code.
        QTest::newRow("ends without a word") << QByteArray("exit:3")
                                             << QStringList{QStringLiteral("ended CouldNotStart: verindel-play ended with code 3")} << false;
        QTest::newRow("ends without a word, code 0") << QByteArray("exit:0")
                                                     << QStringList{QStringLiteral("ended CouldNotStart: verindel-play ended with code 0")} << false;
        // A progress message alone does not count as the game having started: the exit is still
        // CouldNotStart with the code.
        QTest::newRow("its last words before it ends") << "w:" + kProgress + " exit:2"
                                                       << QStringList{QStringLiteral("progress 356"), QStringLiteral("ended CouldNotStart: verindel-play ended with code 2")} << false;
        QTest::newRow("ends while the game is shown") << QByteArray("frame exit:0")
                                                      << QStringList{QStringLiteral("frame of 92160 bytes"), QStringLiteral("ended StoppedUnexpectedly: ")} << false;
        // A crash after a frame is reported the same way as exit:0 after one.
        QTest::newRow("crashes") << QByteArray("frame abort")
                                 << QStringList{QStringLiteral("frame of 92160 bytes"), QStringLiteral("ended StoppedUnexpectedly: ")} << false;
    }
    // clang-format on

    void tellsWhatTheProgramSaysAndRefusesWhatItCannot()
    {
        QFETCH(QByteArray, script);
        QFETCH(QStringList, heard);
        QFETCH(bool, running);
        Listener listener(*m_session);

        startStandIn(script);

        // QTRY_COMPARE keeps the event loop running until the list matches or its timeout passes,
        // so process output and signals are handled in between; a list that grows past the
        // expected one never matches.
        QTRY_COMPARE(listener.heard, heard);
        // Checked once the expected lines are in, so for rows that end, no program may be left by
        // then.
        QCOMPARE(runsAProgram(*m_session), running);
    }

    // The system's reason, for a program that cannot be run.
    void aProgramThatCannotBeRunSaysTheSystemsReason()
    {
        Listener listener(*m_session);
        QTemporaryDir dir;
        // A path inside a new, empty temporary folder, so the program cannot exist.
        m_session->start(dir.filePath(QStringLiteral("no-such-program")), smallCopy());
        QTRY_COMPARE(listener.heard.size(), 1);
        // The reason has to carry the system's error text, here containing No such file, and not
        // only the fact that the start failed.
        QVERIFY2(listener.heard.front().startsWith(QStringLiteral("ended CouldNotStart: "))
                     && listener.heard.front().contains(QStringLiteral("No such file")),
                 qPrintable(listener.heard.front()));
        QVERIFY(!runsAProgram(*m_session));
    }

    // Asked to stop, a program that does not end of itself is ended; the session says nothing of it.
    void stopEndsAProgramThatWillNotEnd()
    {
        Listener listener(*m_session);
        startStandIn("hang");
        // The session's QProcess child is reached through findChild to read its pid.
        auto *process = m_session->findChild<QProcess *>();
        QVERIFY(process);
        // Waits until the program has really started, so there is a pid to test after stop.
        QTRY_VERIFY(process->processId() > 0);
        const auto pid = static_cast<pid_t>(process->processId());

        // The checks that follow run with no event loop in between, so stop has to have ended the
        // program by the time it returns.
        m_session->stop();

        QVERIFY(!runsAProgram(*m_session));
        // Signal 0 sends nothing and only asks whether the pid exists; a failure means the process
        // is gone and reaped.
        QVERIFY(::kill(pid, 0) != 0);
        // Lets any queued signals be delivered, so an ending emitted late by stop would show in
        // heard.
        QCoreApplication::processEvents();
        QVERIFY(listener.heard.isEmpty());
    }

    // A check whose game stops answering (stopped by the system, a debugger, a frozen core) ends at its
    // deadline with a word of its own, and its program is ended.
    void aCheckWhoseGameStopsAnsweringEndsAtItsDeadline()
    {
        using namespace std::chrono_literals;
        // A two-second deadline, well inside the ten seconds the test waits for finished.
        GameCheck check(nullptr, 2s);
        QSignalSpy finished(&check, &GameCheck::finished);
        doc::GameStart start;
        start.copy = smallCopy();
        start.copy.memory = rom::GameMemory{};
        qputenv("VERINDEL_STANDIN_SCRIPT", "hang");

        check.start(QStringLiteral(VERINDEL_STANDIN_PLAYER), std::move(start));
        auto *process = check.findChild<QProcess *>();
        QVERIFY(process);
        QTRY_VERIFY(process->processId() > 0);
        const auto pid = static_cast<pid_t>(process->processId());

        // 10000 ms leaves room beyond the 2 s deadline for the program to be ended before finished
        // is sent.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        // The first argument of the one finished emission carries the outcome.
        QCOMPARE(finished.constFirst().constFirst().value<GameCheck::Outcome>(), GameCheck::Outcome::NoWord);
        QCOMPARE(check.sentence(),
                 QStringLiteral("The game stopped answering: it gave no word within 2 seconds "
                                "and was ended."));
        QVERIFY(::kill(pid, 0) != 0);
    }

    // What the editor sends reaches the program as the format frames it.
    void sendsTheStartThenWhatItIsAsked()
    {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("received"));
        qputenv("VERINDEL_STANDIN_RECORD", record.toLocal8Bit());
        startStandIn("listen");
        // Right | A is recorded as K 17, the value of the combined flags.
        m_session->setKeys(play::Right | play::A);
        // true and false arrive as P 1 and A 0.
        m_session->setPaused(true);
        m_session->setSound(false);
        // Stop comes before the record is read, so the program has ended by then.
        m_session->stop();
        qunsetenv("VERINDEL_STANDIN_RECORD");

        // The start is recorded by its body length: the 0x8000-byte image plus kStartTrailerBytes.
        QCOMPARE(standin::received(record),
                 (QStringList{QStringLiteral("S %1").arg(0x8000 + play::kStartTrailerBytes),
                              QStringLiteral("K 17"), QStringLiteral("P 1"), QStringLiteral("A 0")}));
    }

    // Another start goes to the program running; what its game before still says is dropped until it gives
    // way.
    void aNewStartTakesThePlaceOfTheGameRunning()
    {
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("received"));
        qputenv("VERINDEL_STANDIN_RECORD", record.toLocal8Bit());
        Listener listener(*m_session);
        // The 300 ms sleep lets the second start reach the program before the program writes; the
        // progress then belongs to the first game and is dropped, Begun marks the switch, and only
        // the arrival after it is reported.
        startStandIn("sleep:300 w:" + kProgress + hexOf(play::Kind::Begun) + kArrived + " listen");
        const QProcess *program = m_session->findChild<QProcess *>();

        // A second start while the first program runs goes to that same program, as the unchanged
        // QProcess below shows.
        m_session->start(QStringLiteral(VERINDEL_STANDIN_PLAYER), smallCopy());

        QTRY_COMPARE(listener.heard,
                     QStringList{QStringLiteral("arrived 24/7 3,4 3000, 49 blocks, 1 people")});
        QCOMPARE(m_session->findChild<QProcess *>(), program);
        m_session->stop();
        qunsetenv("VERINDEL_STANDIN_RECORD");
        const QString start = QStringLiteral("S %1").arg(0x8000 + play::kStartTrailerBytes);
        // Both starts reached the program, each with the same length.
        QCOMPARE(standin::received(record), (QStringList{start, start}));
    }
};

QTEST_GUILESS_MAIN(TestPlaySession)
#include "tst_playsession.moc"
