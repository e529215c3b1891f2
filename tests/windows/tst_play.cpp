#include "Document.h"
#include "MainWindowFixture.h"
#include "PlaySession.h"
#include "PlayWindow.h"
#include "SyntheticGame.h"
#include "SyntheticImage.h"
#include "SyntheticProject.h"
#include "SyntheticTownMap.h"

#include "GameScreen.h"
#include "MapWindow.h"
#include "StandInPlayer.h"
#include "TownMapWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <array>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <csignal>

Q_DECLARE_METATYPE(synthetic::game::Scene)

namespace {

QByteArray bytesOf(const synthetic::game::Bytes &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), static_cast<qsizetype>(image.size()));
}

// The longest a test waits for a game's word, which it takes as soon as it comes: a game runs on what the
// processor has left on a busy machine.
constexpr int kGameTime = 120'000; // ms

using standin::hexOf;

// A sound server that takes the connection and never answers.
class MuteSoundServer {
public:
    explicit MuteSoundServer(const QString &path)
    {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = path.toLocal8Bit();
        std::copy(name.begin(), name.end(), address.sun_path);
        m_listening = ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
                      && ::listen(m_socket, 8) == 0;
    }
    ~MuteSoundServer() { ::close(m_socket); }
    bool listening() const { return m_listening; }

private:
    int m_socket = -1;
    bool m_listening = false;
};

} // namespace

// The game itself through verindel-play and the real emulator core, on cartridges the tests build.
class TestPlay : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_path;
    QByteArray m_before;

    void openCartridge(const synthetic::game::Bytes &image)
    {
        m_path = m_dir.filePath(QStringLiteral("game.gbc"));
        m_before = bytesOf(image);
        QVERIFY(synthetic::writeFile(m_path, m_before));
        m_desktop->fileNamesToChoose << m_path;
        item("mnuOpen")->trigger();
    }

    void typeInto(const char *name, const QString &keys)
    {
        auto *box = control<QLineEdit>(name);
        box->clear();
        box->setFocus();
        QTest::keyClicks(box, keys);
    }

    PlayWindow *playWindow() const { return m_window->findChild<PlayWindow *>(); }
    QString status() const { return control<QLabel>("playStatus", playWindow())->text(); }

    // Plays through a stand-in program that does as the script says and records what it is sent.
    void playStandIn(const QByteArray &script)
    {
        qputenv("VERINDEL_STANDIN_SCRIPT", script);
        qputenv("VERINDEL_STANDIN_RECORD", m_dir.filePath(QStringLiteral("received")).toLocal8Bit());
        m_desktop->playProgramPath = QStringLiteral(VERINDEL_STANDIN_PLAYER);
        openCartridge(synthetic::game::cartridge());
        item("mnuPlay")->trigger();
    }

    // The messages of a kind the stand-in was sent, as kind and byte.
    QStringList sentToTheGame(play::Kind kind) const
    {
        return standin::received(m_dir.filePath(QStringLiteral("received")))
            .filter(QRegularExpression(QStringLiteral("^%1 ").arg(QChar(char(kind)))));
    }

    bool gameShown() const { return !playWindow()->findChild<GameScreen *>()->frame().isNull(); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        showWindow();
        QVERIFY2(!m_desktop->playProgram().isEmpty(), "the build made no verindel-play");
    }

    void cleanup()
    {
        closeWindow();
        qunsetenv("VERINDEL_STANDIN_RECORD");
        QFile::remove(m_dir.filePath(QStringLiteral("received")));
    }

    // The boxes' values, saved or not, as the game holds them, and where Verindel predicted; the image on
    // disk unchanged.
    void theGamePutsThePlayerWhereTheBoxesSay()
    {
        openCartridge(synthetic::game::cartridge());
        typeInto("xPos", QStringLiteral("3"));
        typeInto("Text1", QStringLiteral("1234"));

        QTest::keyClick(m_window.get(), Qt::Key_F5);

        QVERIFY(playWindow() && playWindow()->isVisible());
        QCOMPARE(playWindow()->windowTitle(), QStringLiteral("Play"));
        QVERIFY(!control<QRadioButton>("playGirl", playWindow())->isVisible()); // Gold asks no boy or girl
        QTRY_COMPARE_WITH_TIMEOUT(status(),
                                  QStringLiteral("The game put the player on Olivine Pokecenter 1F, X 3, Y "
                                                 "2, with 1234 money, as predicted. From there "
                                                 "he can walk away to Olivine Gym."),
                                  kGameTime);
        QVERIFY(!playWindow()->frameGeometry().intersects(m_window->frameGeometry()));
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // An empty money box plays the image's own amount; Restart plays the boxes as they are now.
    void restartPlaysTheBoxesAsTheyAreNow()
    {
        openCartridge(synthetic::game::cartridge());
        control<QLineEdit>("Text1")->clear();
        item("mnuPlay")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(
            status().contains(QStringLiteral("X 2, Y 2, with 3000 money, as predicted.")), kGameTime);

        typeInto("yPos", QStringLiteral("4"));
        QTest::mouseClick(control<QPushButton>("playRestart", playWindow()), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(
            status().contains(QStringLiteral("X 2, Y 4, with 3000 money, as predicted.")), kGameTime);
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // Crystal asks boy or girl, and the Play window offers both; choosing plays again with the girl, whom
    // this cartridge starts a step right.
    void theGirlIsChosenInThePlayWindow()
    {
        openCartridge(
            synthetic::game::cartridge(synthetic::game::Scene::None, synthetic::game::Game::Crystal));
        control<QLineEdit>("Text1")->clear();
        item("mnuPlay")->trigger();
        auto *girl = control<QRadioButton>("playGirl", playWindow());
        QVERIFY(girl->isVisible() && control<QRadioButton>("playBoy", playWindow())->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("X 2, Y 2, with 3000 money")), kGameTime);

        QTest::mouseClick(girl, Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("X 3, Y 2, with 3000 money")), kGameTime);
        QVERIFY(girl->isChecked());
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // The frame as the console shows it, at 1×, through the program's file dialog.
    void saveScreenSavesTheGamesFrame()
    {
        openCartridge(synthetic::game::cartridge());
        item("mnuPlay")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(gameShown(), kGameTime);
        const QString path = m_dir.filePath(QStringLiteral("screen.png"));
        m_desktop->fileNamesToChoose << path;

        QTest::mouseClick(control<QPushButton>("playSaveScreen", playWindow()), Qt::LeftButton);

        QCOMPARE(m_desktop->dialogTitles.last(), QStringLiteral("Save Screen"));
        QCOMPARE(QImage(path).size(), QSize(160, 144));
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // Without the play program, Play says that it is missing, where it was looked for, and which package
    // brings what it is built with.
    void withoutThePlayProgramPlayNamesWhatToInstall()
    {
        m_desktop->playProgramPath.clear();
        openCartridge(synthetic::game::cartridge());
        QVERIFY(!item("mnuPlay")->isEnabled());
        const QString why = item("mnuPlay")->toolTip();
        QVERIFY2(why.startsWith(
                     QStringLiteral("Play needs the play program verindel-play, which is missing from %1:")
                         .arg(QCoreApplication::applicationDirPath())),
                 qPrintable(why));
        QVERIFY(why.contains(QStringLiteral("libmgba-dev")));
    }

    void aGameThatNeverReachesTheStartIsShownAsItRuns()
    {
        openCartridge(synthetic::game::cartridge(synthetic::game::Scene::NoSpawn));
        item("mnuPlay")->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(
            status(),
            QStringLiteral("The game did not reach the start within 8,000 frames; it is shown "
                           "as it runs."),
            kGameTime);
    }

    // A fault in the game's program leaves the editor and its boxes as they were, and says so.
    void aKilledGameLeavesTheEditorAsItWas()
    {
        openCartridge(synthetic::game::cartridge());
        typeInto("xPos", QStringLiteral("5"));
        item("mnuPlay")->trigger();
        auto *process = m_window->findChild<PlaySession *>(QStringLiteral("play"))->findChild<QProcess *>();
        QVERIFY(process);
        QTRY_VERIFY(process->processId() > 0);

        ::kill(static_cast<pid_t>(process->processId()), SIGKILL);

        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->messages.size(), 1, kGameTime);
        QCOMPARE(m_desktop->messages.front().text, QStringLiteral("The game stopped unexpectedly."));
        QCOMPARE(control<QLineEdit>("xPos")->text(), QStringLiteral("5"));
        QVERIFY(m_window->isVisible());
    }

    // Closed, the window ends the game by closing its end of the pipe: the play program releases everything
    // and ends of itself, as a sanitizer build checks.
    void theGameEndsOfItselfWhenTheWindowCloses()
    {
        openCartridge(synthetic::game::cartridge());
        item("mnuPlay")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("as predicted.")), kGameTime);
        auto *process = m_window->findChild<PlaySession *>(QStringLiteral("play"))->findChild<QProcess *>();
        QVERIFY(process);
        std::optional<std::pair<int, QProcess::ExitStatus>> ending;
        connect(process, &QProcess::finished, this,
                [&](int code, QProcess::ExitStatus exit) { ending = std::pair(code, exit); });

        playWindow()->close();

        QTRY_VERIFY(ending);
        QCOMPARE(ending->second, QProcess::NormalExit);
        QCOMPARE(ending->first, 0);
        QVERIFY(m_desktop->messages.isEmpty());
    }

    // A sound server that never answers holds nothing up: the game arrives and plays silently meanwhile.
    void aSoundServerThatNeverAnswersHoldsNothingUp()
    {
        const MuteSoundServer server(m_dir.filePath(QStringLiteral("sound")));
        QVERIFY(server.listening());
        qputenv("PULSE_SERVER", "unix:" + m_dir.filePath(QStringLiteral("sound")).toLocal8Bit());
        openCartridge(synthetic::game::cartridge());
        item("mnuPlay")->trigger();
        const bool arrived =
            QTest::qWaitFor([&] { return status().contains(QStringLiteral("as predicted.")); }, kGameTime);
        qunsetenv("PULSE_SERVER");
        QVERIFY2(arrived, qPrintable(status()));
    }

    // Text that comes never takes room from the game.
    void theGameKeepsItsScaleWhenTheGameSpeaks()
    {
        playStandIn("frame sleep:500 w:" + hexOf(play::Kind::Arrived, {1, 1, 2, 2, 0, 0x0B, 0xB8, 0, 0})
                    + " listen");
        QTRY_VERIFY_WITH_TIMEOUT(gameShown(), kGameTime);
        QVERIFY(status().isEmpty());
        const auto *screen = playWindow()->findChild<GameScreen *>();
        const QSize size = screen->size();
        const int scale = screen->scale();

        QTRY_VERIFY_WITH_TIMEOUT(status().contains(QStringLiteral("as predicted.")), kGameTime);
        QCOMPARE(screen->size(), size);
        QCOMPARE(screen->scale(), scale);
        QVERIFY(scale >= 2);
    }

    // Whichever opens first, each window lies wholly on the screen once framed and showing the game, clear of
    // the main window and of the other; at twice the scale, where the screen has no room for them, still
    // wholly on it.
    void theWindowsOpenClearOfEachOther_data()
    {
        QTest::addColumn<QStringList>("order");
        QStringList order{QStringLiteral("mnuMap"), QStringLiteral("mnuPlay"), QStringLiteral("mnuTownMap")};
        do
            QTest::newRow(qPrintable(order.join(QLatin1Char(' ')))) << order;
        while (std::ranges::next_permutation(order).found);
    }

    // On a screen with room for all, no two overlap; on any, each lies wholly on it and none covers the main
    // window's location boxes.
    void theWindowsOpenClearOfEachOther()
    {
        QFETCH(QStringList, order);
        openCartridge(synthetic::game::cartridge());
        for (const QString &command : order)
            item(qPrintable(command))->trigger();
        auto *map = m_window->findChild<MapWindow *>();
        auto *town = m_window->findChild<TownMapWindow *>();
        QVERIFY(QTest::qWaitForWindowExposed(map) && QTest::qWaitForWindowExposed(playWindow())
                && QTest::qWaitForWindowExposed(town));
        QTRY_VERIFY(gameShown());

        const QRect screen = m_window->screen()->availableGeometry();
        const bool roomy = m_window->devicePixelRatio() == 1;
        const QList<QWidget *> windows{m_window.get(), map, playWindow(), town};
        const auto where = [](const QWidget *window) {
            return window->objectName() + QDebug::toString(window->frameGeometry());
        };
        QRect boxes;
        for (const char *name : {"mBank", "mNum", "xPos", "yPos"}) {
            const auto *box = control<QLineEdit>(name);
            boxes |= QRect(box->mapToGlobal(QPoint()), box->size());
        }
        // A window manager may show a window where it first framed it a moment before it moves it where it
        // was put: each check waits for where the window comes to stand.
        for (const QWidget *window : windows) {
            QTRY_VERIFY2(screen.contains(window->frameGeometry()), qPrintable(where(window)));
            QTRY_VERIFY2(window == m_window.get() || !window->frameGeometry().intersects(boxes),
                         qPrintable(where(window)));
            for (const QWidget *other : windows)
                QTRY_VERIFY2(!roomy || window == other
                                 || !window->frameGeometry().intersects(other->frameGeometry()),
                             qPrintable(where(window) + " " + where(other)));
        }
    }

    // The game's own reason, in the status line and in a message.
    void aGameThatCannotStartSaysWhy()
    {
        const QByteArray reason = "the emulator core does not accept the image";
        playStandIn("w:" + hexOf(play::Kind::CannotStart, {reason.begin(), reason.end()}) + " exit:4");
        const QString said = QStringLiteral("The game could not start: %1.").arg(QString::fromLatin1(reason));
        QTRY_COMPARE(status(), said);
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.front().text, said);
    }

    // Said on a line of its own, the Sound box put out of reach with the reason; the game's word comes beside
    // it.
    void withoutSoundTheBoxSaysWhy()
    {
        playStandIn("w:" + hexOf(play::Kind::Silent)
                    + hexOf(play::Kind::Arrived, {1, 1, 2, 2, 0, 0x0B, 0xB8, 0, 0}) + " frame listen");
        QTRY_VERIFY(status().contains(QStringLiteral("as predicted.")));
        const QString noSound = QStringLiteral("No audio device: the game plays silently.");
        QCOMPARE(control<QLabel>("playSoundStatus", playWindow())->text(), noSound);
        auto *sound = control<QCheckBox>("playSound", playWindow());
        QVERIFY(!sound->isEnabled());
        QCOMPARE(sound->toolTip(), noSound);
    }

    // A key held while the window loses the keyboard is let go in the game.
    void aKeyHeldIsLetGoWhenTheWindowLosesTheKeyboard()
    {
        playStandIn("frame listen");
        QTRY_VERIFY(gameShown());
        QApplication::setActiveWindow(playWindow());
        QTRY_VERIFY(playWindow()->hasFocus());
        QTest::keyPress(playWindow(), Qt::Key_Right);

        QApplication::setActiveWindow(m_window.get());
        QTest::keyRelease(m_window.get(), Qt::Key_Right);

        QTRY_COMPARE(sentToTheGame(play::Kind::Keys),
                     (QStringList{QStringLiteral("K 16"), QStringLiteral("K 0")}));
    }

    // Minimised, the game pauses, and the Pause button shows it; shown again, it goes on, unless the user
    // had paused it.
    void aMinimisedGamePauses()
    {
        playStandIn("frame listen");
        QTRY_VERIFY2(gameShown(), qPrintable(status() + QString::number(m_desktop->messages.size())));
        auto *pause = control<QPushButton>("playPause", playWindow());

        playWindow()->showMinimized();
        QTRY_COMPARE(sentToTheGame(play::Kind::Pause), QStringList{QStringLiteral("P 1")});
        QVERIFY(pause->isChecked());

        playWindow()->showNormal();
        QTRY_COMPARE(sentToTheGame(play::Kind::Pause),
                     (QStringList{QStringLiteral("P 1"), QStringLiteral("P 0")}));
        QVERIFY(!pause->isChecked());

        QTest::mouseClick(pause, Qt::LeftButton);
        QTRY_COMPARE(sentToTheGame(play::Kind::Pause).size(), 3);
        playWindow()->showMinimized();
        playWindow()->showNormal();
        QVERIFY(pause->isChecked());
        QTRY_VERIFY(sentToTheGame(play::Kind::Pause).size() > 3);
        QVERIFY(!sentToTheGame(play::Kind::Pause).mid(2).contains(QStringLiteral("P 0")));
    }

    // The Map window's button and the main window's Ctrl+G ask the game; its word stands in both windows
    // until the values or the hour change.
    void checkInTheGameBringsTheGamesWord()
    {
        openCartridge(synthetic::game::cartridge());
        QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);
        auto *mapWindow = m_window->findChild<MapWindow *>();
        QVERIFY(mapWindow);
        const auto *mapStatus = control<QLabel>("mapStatus", mapWindow);
        const auto *note = control<QLabel>("lblMapName");
        m_desktop->stateFolderPath = m_dir.path();

        QTest::mouseClick(control<QPushButton>("checkInGame", mapWindow), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(
            mapStatus->text().startsWith(QStringLiteral("The game agrees. Olivine Pokecenter 1F")),
            kGameTime);
        QVERIFY(note->text().endsWith(QStringLiteral("\nThe game agrees.")));
        QVERIFY(!playWindow());
        typeInto("xPos", QStringLiteral("3"));
        QVERIFY(mapStatus->text().startsWith(QStringLiteral("Olivine Pokecenter 1F")));
        QVERIFY(!note->text().contains(QStringLiteral("The game")));

        // Asked again, from the state the first check kept; then another hour.
        QTest::keyClick(m_window.get(), Qt::Key_G, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(
            mapStatus->text().startsWith(QStringLiteral("The game agrees. Olivine Pokecenter 1F")),
            kGameTime);
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.state")}).size(), 1);
        auto *time = control<QComboBox>("timeOfDay", mapWindow);
        time->setFocus();
        QTest::keyClick(time, Qt::Key_Down);
        QCOMPARE(time->currentIndex(), 2);
        QVERIFY(mapStatus->text().startsWith(QStringLiteral("Olivine Pokecenter 1F")));
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // With Check as You Go, values that stand still are checked unseen: the word comes unasked, goes at once
    // with a change, and comes again for the new values.
    void checkAsYouGoGivesTheWordOfSettledValues()
    {
        item("mnuCheckAsYouGo")->trigger();
        QVERIFY(m_desktop->choices.value(QStringLiteral("checkAsYouGo")));
        const auto *note = control<QLabel>("lblMapName");

        openCartridge(synthetic::game::cartridge());

        QTRY_VERIFY2_WITH_TIMEOUT(note->text().endsWith(QStringLiteral("\nThe game agrees.")),
                                  qPrintable(note->text()), kGameTime);
        typeInto("xPos", QStringLiteral("3"));
        QVERIFY(!note->text().contains(QStringLiteral("The game")));
        QTRY_VERIFY2_WITH_TIMEOUT(note->text().endsWith(QStringLiteral("\nThe game agrees.")),
                                  qPrintable(note->text()), kGameTime);
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // A change of the values, typed or undone, reaches the note, the Map window, the Town Map and Check as
    // You Go through the document's one signal for it; each shows the values it brings.
    void aChangeReachesEveryViewThroughTheDocument()
    {
        item("mnuCheckAsYouGo")->trigger();
        openCartridge(synthetic::town::withTownMap(synthetic::game::cartridge()));
        item("mnuMap")->trigger();
        item("mnuTownMap")->trigger();
        const auto *note = control<QLabel>("lblMapName");
        const auto *mapStatus = control<QLabel>("mapStatus", m_window->findChild<MapWindow *>());
        const auto *townStatus = control<QLabel>("townMapStatus", m_window->findChild<TownMapWindow *>());
        QTRY_VERIFY2_WITH_TIMEOUT(note->text().endsWith(QStringLiteral("\nThe game agrees.")),
                                  qPrintable(note->text()), kGameTime);
        const QStringList before{note->text(), mapStatus->text(), townStatus->text()};
        QSignalSpy changes(m_window->findChild<Document *>(), &Document::valuesChanged);

        auto *number = control<QLineEdit>("mNum");
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, QStringLiteral("8"));

        QCOMPARE(changes.size(), 1);
        QVERIFY2(note->text().startsWith(QStringLiteral("No such map")), qPrintable(note->text()));
        QVERIFY2(!mapStatus->text().contains(QStringLiteral("The game")), qPrintable(mapStatus->text()));
        QVERIFY(mapStatus->text() != before[1]);
        QVERIFY(townStatus->text() != before[2]);

        item("mnuUndo")->trigger();

        QCOMPARE(changes.size(), 2);
        QCOMPARE(townStatus->text(), before[2]);
        QTRY_VERIFY2_WITH_TIMEOUT(note->text() == before[0], qPrintable(note->text()), kGameTime);
        QCOMPARE(mapStatus->text(), before[1]);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // A project folder whose build made an image: the Map window, the Town Map and the game show the start
    // and the money of the sources, put into a copy of the image; the image on disk stays as it was built.
    void aProjectPlaysItsSourcesOnTheImageItsBuildMade()
    {
        using namespace synthetic::project;
        const QString folder = m_dir.filePath(QStringLiteral("project"));
        QVERIFY(write(folder,
                      QByteArray(kSpawnPoints)
                          .replace("PLAYERS_HOUSE_2F,            3,  3", "OLIVINE_POKECENTER_1F, 3, 2"),
                      QByteArray(kMoney).replace("EQU 3000", "EQU 1234")));
        QVERIFY(synthetic::writeFile(QDir(folder).filePath(QStringLiteral("Makefile")),
                                     "roms := pokegold.gbc\n"));
        m_path = QDir(folder).filePath(QStringLiteral("pokegold.gbc"));
        m_before = bytesOf(synthetic::town::withTownMap(synthetic::game::cartridge()));
        QVERIFY(synthetic::writeFile(m_path, m_before));
        m_desktop->fileNamesToChoose << folder;

        QTest::keyClick(m_window.get(), Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(control<QLabel>("Label11")->text(), QStringLiteral("Gold project"));
        QTest::keyClick(m_window.get(), Qt::Key_M, Qt::ControlModifier);
        QTest::keyClick(m_window.get(), Qt::Key_T, Qt::ControlModifier);

        const auto *mapStatus = control<QLabel>("mapStatus", m_window->findChild<MapWindow *>());
        QVERIFY2(mapStatus->text().startsWith(QStringLiteral("Olivine Pokecenter 1F")),
                 qPrintable(mapStatus->text()));
        const QString townStatus =
            control<QLabel>("townMapStatus", m_window->findChild<TownMapWindow *>())->text();
        QVERIFY2(townStatus.startsWith(QStringLiteral("Landmark: ")), qPrintable(townStatus));
        QTest::keyClick(m_window.get(), Qt::Key_F5);
        QVERIFY(playWindow());
        QTRY_COMPARE_WITH_TIMEOUT(status(),
                                  QStringLiteral("The game put the player on Olivine Pokecenter 1F, X 3, Y "
                                                 "2, with 1234 money, as predicted. From there "
                                                 "he can walk away to Olivine Gym."),
                                  kGameTime);
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // On where the user never chose; off, as remembered, nothing runs until asked.
    void checkAsYouGoIsOnUntilTurnedOff()
    {
        closeWindow();
        m_desktop = std::make_unique<FakeDesktop>();
        m_desktop->choices.clear();
        m_window = std::make_unique<frmMain>(*m_desktop);
        m_window->show();
        QVERIFY(item("mnuCheckAsYouGo")->isChecked());

        item("mnuCheckAsYouGo")->trigger();
        openCartridge(synthetic::game::cartridge());
        typeInto("xPos", QStringLiteral("3"));
        QTest::qWait(1500);

        QCOMPARE(m_desktop->choices.value(QStringLiteral("checkAsYouGo"), true), false);
        QVERIFY2(!control<QLabel>("lblMapName")->text().contains(QStringLiteral("\n")),
                 qPrintable(control<QLabel>("lblMapName")->text()));
    }

    // A file longer than any cartridge is no game: Check as You Go says so in place of the game's word, and
    // Play in a message, running no game.
    void aFileLongerThanAnyCartridgeIsNotPlayed()
    {
        synthetic::game::Bytes image = synthetic::game::cartridge();
        image.resize(8 * 1024 * 1024 + 1);
        item("mnuCheckAsYouGo")->trigger();
        openCartridge(image);
        const QString why = QStringLiteral(
            "This image cannot be played: the file is longer than any Game Boy Color cartridge.");

        typeInto("xPos", QStringLiteral("3"));

        QTRY_VERIFY2(control<QLabel>("lblMapName")->text().endsWith(QLatin1Char('\n') + why),
                     qPrintable(control<QLabel>("lblMapName")->text()));
        item("mnuPlay")->trigger();
        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.front().text, why);
        QVERIFY(!playWindow());
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    void checkInTheGameSaysWhereASceneTookThePlayer()
    {
        openCartridge(synthetic::game::cartridge(synthetic::game::Scene::Moves));

        QTest::keyClick(m_window.get(), Qt::Key_G, Qt::ControlModifier);

        const auto *note = control<QLabel>("lblMapName");
        QTRY_VERIFY2_WITH_TIMEOUT(
            note->text().contains(QStringLiteral("The game: a scene walked him to X 2, Y 3 and "
                                                 "changed the map, with 952 money")),
            qPrintable(note->text()), kGameTime);
        QVERIFY(note->text().contains(QStringLiteral("Predicted: he stands at X 2, Y 2 with 3000 money")));
    }

    // An image whose code does not say where the game keeps its state still plays; its word is said missing.
    void withoutTheGamesStateThereIsNoWord()
    {
        synthetic::game::Bytes image = synthetic::game::cartridge();
        image[synthetic::game::kGameMemoryCode] ^= 0xFF;
        openCartridge(image);
        const QString missing = QStringLiteral(
            "This image keeps the game's state where Verindel cannot find it: the game's word is missing.");

        QTest::keyClick(m_window.get(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(control<QLabel>("lblMapName")->text().endsWith(missing));
        item("mnuPlay")->trigger();

        QTRY_VERIFY_WITH_TIMEOUT(gameShown(), kGameTime);
        QCOMPARE(status(), missing);
    }

    // clang-format off
    // What the Play window says once a scene on arrival is over, or where it never is.
    void theGameSpeaksAfterTheScene_data()
    {
        using synthetic::game::Scene;
        QTest::addColumn<Scene>("scene");
        QTest::addColumn<QString>("status");
        // The blocks this scene leaves are block 0 but one, which wall him in where the map's own do not.
        QTest::newRow("a scene moves him") << Scene::Moves
            << "The game put the player on Olivine Pokecenter 1F, X 2, Y 3, with 952 money; Verindel predicted X 2, Y 2. "
               "From there he cannot leave on foot.";
        QTest::newRow("above the map") << Scene::Outside
            << "The game put the player on Olivine Pokecenter 1F, with 3000 money, at X 2, Y 254, outside the map: he "
               "cannot move.";
        QTest::newRow("a scene that never ends") << Scene::Endless
            << "A scene holds the player here: the game never gives him control.";
    }
    // clang-format on

    void theGameSpeaksAfterTheScene()
    {
        QFETCH(synthetic::game::Scene, scene);
        QFETCH(QString, status);
        openCartridge(synthetic::game::cartridge(scene));

        item("mnuPlay")->trigger();

        QTRY_COMPARE_WITH_TIMEOUT(this->status(), status, kGameTime);
        QTRY_VERIFY_WITH_TIMEOUT(gameShown(), kGameTime);
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }
};

QTEST_MAIN(TestPlay)
#include "tst_play.moc"
