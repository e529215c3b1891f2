#include "MainWindowFixture.h"
#include "PlayWindow.h"
#include "SyntheticGame.h"
#include "SyntheticImage.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

QByteArray bytesOf(const synthetic::game::Bytes &image)
{
    return QByteArray(reinterpret_cast<const char *>(image.data()), static_cast<qsizetype>(image.size()));
}

constexpr int kGameTime = 20000; // ms: the intro, then half a second standing still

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

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        showWindow();
        QVERIFY2(!m_desktop->playProgram().isEmpty(), "the build made no verindel-play");
    }

    void cleanup() { closeWindow(); }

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
        QTRY_COMPARE_WITH_TIMEOUT(
            status(),
            QStringLiteral(
                "The game put the player on Olivine Pokecenter 1F, X 3, Y 2, with 1234 money, as predicted."),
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
            status().endsWith(QStringLiteral("X 2, Y 2, with 3000 money, as predicted.")), kGameTime);

        typeInto("yPos", QStringLiteral("4"));
        QTest::mouseClick(control<QPushButton>("playRestart", playWindow()), Qt::LeftButton);

        QTRY_VERIFY_WITH_TIMEOUT(
            status().endsWith(QStringLiteral("X 2, Y 4, with 3000 money, as predicted.")), kGameTime);
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // The frame as the console shows it, at 1×, through the program's file dialog.
    void saveScreenSavesTheGamesFrame()
    {
        openCartridge(synthetic::game::cartridge());
        item("mnuPlay")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(status().endsWith(QStringLiteral("as predicted.")), kGameTime);
        const QString path = m_dir.filePath(QStringLiteral("screen.png"));
        m_desktop->fileNamesToChoose << path;

        QTest::mouseClick(control<QPushButton>("playSaveScreen", playWindow()), Qt::LeftButton);

        QCOMPARE(m_desktop->dialogTitles.last(), QStringLiteral("Save Screen"));
        QCOMPARE(QImage(path).size(), QSize(160, 144));
        QCOMPARE(synthetic::readFile(m_path), m_before);
    }

    // Without the play program, Play says which package brings it.
    void withoutThePlayProgramPlayNamesWhatToInstall()
    {
        m_desktop->playProgramPath.clear();
        openCartridge(synthetic::game::cartridge());
        QVERIFY(!item("mnuPlay")->isEnabled());
        QVERIFY(item("mnuPlay")->toolTip().contains(QStringLiteral("libmgba-dev")));
    }

    void aGameThatNeverReachesTheStartIsShownAsItRuns()
    {
        openCartridge(synthetic::game::cartridge(false));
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
        auto *process = playWindow()->findChild<QProcess *>();
        QVERIFY(process);
        QTRY_VERIFY(process->processId() > 0);

        ::kill(static_cast<pid_t>(process->processId()), SIGKILL);

        QTRY_COMPARE_WITH_TIMEOUT(m_desktop->messages.size(), 1, kGameTime);
        QCOMPARE(m_desktop->messages.front().text, QStringLiteral("The game stopped unexpectedly."));
        QCOMPARE(control<QLineEdit>("xPos")->text(), QStringLiteral("5"));
        QVERIFY(m_window->isVisible());
    }
};

QTEST_MAIN(TestPlay)
#include "tst_play.moc"
