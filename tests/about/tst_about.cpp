/*
 * Tests the About menu commands of the main window (Credits, Help, Bugs and Send) by triggering
 * their actions. MainWindowFixture supplies the window, item() lookup by object name, and
 * m_desktop, whose lists record file choices, messages, opened text files and dialog titles. init
 * and cleanup show and close a fresh window around each test, so no state carries between tests.
 * mainWindowState snapshots the visible state, so a test can show that a command changed nothing.
 */
#include "AboutCommands.h"
#include "Form1.h"
#include "MainWindowFixture.h"
#include "SyntheticImage.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <memory>

// Private inheritance gives the tests the fixture's window, m_desktop and item() without making
// them part of the test object's interface.
class TestAbout : public QObject, private MainWindowFixture {
    Q_OBJECT

private:
    // Lives as long as the test object; openImage always writes image.gbc here, so each call
    // overwrites the image of the previous one.
    QTemporaryDir m_dir;

    // Opens the image through File > Open ROM, as a user does; returns its path.
    QString openImage(const QByteArray &image)
    {
        const QString path = m_dir.filePath(QStringLiteral("image.gbc"));
        if (!synthetic::writeFile(path, image))
            qFatal("cannot write the test image");
        // The name must be queued before mnuOpen fires, since the Open command takes its file name
        // from this list instead of showing a dialog.
        m_desktop->fileNamesToChoose << path;
        item("mnuOpen")->trigger();
        return path;
    }

    // Only finds credits windows parented to the main window, so a count of one after two triggers
    // shows the window is reused.
    QList<Form1 *> creditsWindows() const { return m_window->findChildren<Form1 *>(); }

    // What a user sees of the main window, to show that a command left it alone.
    QStringList mainWindowState() const
    {
        // Title first, then each line edit as name=text and each action's name, each with its
        // disabled flag; equal lists before and after a command mean nothing the user sees
        // changed.
        QStringList state{m_window->windowTitle()};
        for (QLineEdit *box : m_window->findChildren<QLineEdit *>())
            state << box->objectName() + QLatin1Char('=') + box->text()
                         + (box->isEnabled() ? "" : " (disabled)");
        for (QAction *action : m_window->findChildren<QAction *>())
            state << action->objectName() + (action->isEnabled() ? "" : " (disabled)");
        return state;
    }

private slots:
    // Runs before every test slot, so each test starts with a newly shown main window.
    void init() { showWindow(); }
    void cleanup() { closeWindow(); }

    void creditsShowsOneOwnedToolWindow()
    {
        item("mnuCredits")->trigger();
        // The second trigger must reuse the first window, not open another.
        item("mnuCredits")->trigger();

        QCOMPARE(creditsWindows().size(), 1);
        Form1 *credits = creditsWindows().first();
        QVERIFY(credits->isVisible());
        QCOMPARE(credits->windowTitle(), QStringLiteral("Credits"));
        QCOMPARE(credits->parentWidget(), m_window.get());
        QCOMPARE(credits->windowType(), Qt::Tool);
        QVERIFY(!credits->isModal());
        QCOMPARE(credits->size(), QSize(433, 233));
        // Equal minimum and maximum sizes fix the window at 433 by 233, so it cannot be resized.
        QCOMPARE(credits->minimumSize(), credits->maximumSize());
        auto *picture = credits->findChild<QLabel *>(QStringLiteral("Image1"));
        QVERIFY(picture);
        QCOMPARE(picture->geometry(), QRect(0, 0, 433, 233));
        QCOMPARE(picture->pixmap().size(), QSize(433, 233));
    }

    void creditsAgainBringsTheClosedWindowBack()
    {
        item("mnuCredits")->trigger();
        // Closing only hides the window here: the next trigger still finds exactly one Form1 among
        // the main window's children.
        creditsWindows().first()->close();

        item("mnuCredits")->trigger();

        QCOMPARE(creditsWindows().size(), 1);
        QVERIFY(creditsWindows().first()->isVisible());
    }

    void closingCreditsLeavesTheMainWindowAlone()
    {
        openImage(synthetic::randomImage("GLD"));
        const QStringList before = mainWindowState();
        item("mnuCredits")->trigger();

        QVERIFY(creditsWindows().first()->close());

        QCOMPARE(mainWindowState(), before);
        QVERIFY(m_window->isVisible());
        QVERIFY(m_desktop->messages.isEmpty());
    }

    void creditsCloseWithTheMainWindow()
    {
        item("mnuCredits")->trigger();
        const QPointer<Form1> credits = creditsWindows().first();
        // Checks ownership at the platform window level too, where the credits window must stay
        // above the main window.
        QCOMPARE(credits->windowHandle()->transientParent(), m_window->windowHandle());

        m_window->close();
        // Destroying the main window must delete its credits child; the QPointer turns null when
        // that happens.
        m_window.reset();

        QVERIFY(credits.isNull());
    }

    void helpOpensTheReadmeBeforeAnyLoad()
    {
        QVERIFY(item("mnuHelp")->isEnabled());
        QCOMPARE(item("mnuHelp")->shortcut(), QKeySequence(Qt::Key_F1));

        item("mnuHelp")->trigger();

        // The help file resolves beside the test program itself, and the desktop records one text
        // file opened.
        QCOMPARE(
            m_desktop->openedTextFiles,
            QStringList{QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Readme.txt"))});
        QVERIFY(m_desktop->messages.isEmpty());
    }

    void helpFileIsBesideTheProgramOrInItsDataFolder()
    {
        QTemporaryDir prefix;
        const QDir program(prefix.filePath(QStringLiteral("bin")));
        const QString beside = program.filePath(QStringLiteral("Readme.txt"));
        const QString installed = prefix.filePath(QStringLiteral("share/verindel/Readme.txt"));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/verindel")));
        // With neither file present, the path beside the program is returned anyway.
        QCOMPARE(AboutCommands::helpFilePath(program), beside);

        QVERIFY(synthetic::writeFile(installed, "help"));
        // Only the installed copy under share/verindel exists, so it is chosen.
        QCOMPARE(AboutCommands::helpFilePath(program), installed);

        QVERIFY(synthetic::writeFile(beside, "help"));
        // With both present, the copy beside the program takes precedence.
        QCOMPARE(AboutCommands::helpFilePath(program), beside);
    }

    void helpSaysWhenNoEditorStarts()
    {
        // Makes the desktop report that no text editor could be started.
        m_desktop->textEditorStarts = false;
        const QStringList before = mainWindowState();

        item("mnuHelp")->trigger();

        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.first().icon, Desktop::Icon::Critical);
        QVERIFY(m_desktop->messages.first().text.contains(QStringLiteral("Readme.txt")));
        QCOMPARE(mainWindowState(), before);
    }

    void bugsShowsItsNote()
    {
        openImage(synthetic::randomImage("SLV"));

        item("mnuBugs")->trigger();

        QCOMPARE(m_desktop->messages.size(), 1);
        QCOMPARE(m_desktop->messages.first().icon, Desktop::Icon::Information);
        QCOMPARE(m_desktop->messages.first().text,
                 QStringLiteral(
                     "Like every program, this one has a bug.\r\n1. No decompiling money amount feature "
                     "available"));
    }

    void sendFeedbackDoesNothing()
    {
        const QByteArray image = synthetic::randomImage("GLD");
        const QString path = openImage(image);
        const QStringList before = mainWindowState();
        // Snapshot of the top-level widgets, so a window opened by Send would show up in the
        // comparison.
        const QWidgetList windows = QApplication::topLevelWidgets();

        item("mnuSend")->trigger();

        QCOMPARE(mainWindowState(), before);
        QCOMPARE(QApplication::topLevelWidgets(), windows);
        QVERIFY(m_desktop->messages.isEmpty());
        QVERIFY(m_desktop->openedTextFiles.isEmpty());
        QCOMPARE(m_desktop->dialogTitles.size(), 1);
        // Send must not write the image either.
        QCOMPARE(synthetic::readFile(path), image);
    }
};

// QTEST_MAIN creates a QApplication because these tests need widgets; the moc include supplies the
// meta-object code for the Q_OBJECT class in this file.
QTEST_MAIN(TestAbout)
#include "tst_about.moc"
