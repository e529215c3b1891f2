// Measures the game as the main window asks for it, on the offscreen platform: typing 20 characters into a
// box while the kept state is prepared, against the same typing with no preparation running; Play's first
// word after F5 two seconds after opening an image, against the same with no state kept, which runs the whole
// intro; and with Check as You Go, the game's word after the last keystroke of a change of X, against the
// same baseline. Usage: bench_mainwindow --image FILE PLAY_PROGRAM
#include "FakeDesktop.h"
#include "frmMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

constexpr int kRounds = 5;

// The seconds until done says so, the events handled meanwhile; -1 after 20 s.
double secondsUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > 20'000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

class Bench {
public:
    Bench(const QString &image, const QString &program) : m_image(image)
    {
        m_desktop.playProgramPath = program;
        m_window.show();
    }

    // Opens the image afresh, with no state kept, or none to keep.
    void open(bool keepStates)
    {
        QDir(m_states.path()).removeRecursively();
        QDir().mkpath(m_states.path());
        m_desktop.stateFolderPath = keepStates ? m_states.path() : QString();
        m_window.openFile(m_image);
        QCoreApplication::processEvents();
    }

    bool prepared() const { return !QDir(m_states.path()).entryList({QStringLiteral("*.state")}).isEmpty(); }

    // Twenty characters into X, each with the repaint it brings.
    double typing()
    {
        auto *x = m_window.findChild<QLineEdit *>(QStringLiteral("xPos"));
        x->setFocus();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(x, i % 2 == 0 ? Qt::Key_1 : Qt::Key_Backspace);
            QCoreApplication::processEvents();
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e9;
    }

    double playAfter(double waitSeconds)
    {
        QTest::qWait(static_cast<int>(waitSeconds * 1000));
        m_window.findChild<QAction *>(QStringLiteral("mnuPlay"))->trigger();
        const auto *status = m_window.findChild<QLabel *>(QStringLiteral("playStatus"));
        const double seconds = secondsUntil([status] { return status && !status->text().isEmpty(); });
        m_window.findChild<QWidget *>(QStringLiteral("PlayWindow"))->close();
        return seconds;
    }

    // X typed anew, then the time from its last keystroke to the game's word below the note.
    double wordAfterChange(int round)
    {
        auto *x = m_window.findChild<QLineEdit *>(QStringLiteral("xPos"));
        x->setFocus();
        x->selectAll();
        QTest::keyClicks(x, QString::number(m_originalX + round % 2));
        if (hasWord())
            return -1;
        return secondsUntil([this] { return hasWord(); });
    }

    void checkAsYouGo(bool on)
    {
        auto *item = m_window.findChild<QAction *>(QStringLiteral("mnuCheckAsYouGo"));
        if (item->isChecked() != on)
            item->trigger();
    }

    bool hasWord() const
    {
        return m_window.findChild<QLabel *>(QStringLiteral("lblMapName"))
            ->text()
            .contains(QStringLiteral("\nThe game"));
    }

    void noteX() { m_originalX = m_window.findChild<QLineEdit *>(QStringLiteral("xPos"))->text().toInt(); }

private:
    QString m_image;
    QTemporaryDir m_states;
    FakeDesktop m_desktop;
    frmMain m_window{m_desktop};
    int m_originalX = 0;
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 4 || std::strcmp(argv[1], "--image") != 0) {
        std::fprintf(stderr, "usage: bench_mainwindow --image FILE PLAY_PROGRAM\n");
        return 2;
    }
    Bench bench(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    double typingAlone = 0, typingPreparing = 0, fromScratch = 0, prepared = 0, asYouGo = 0;
    bool noWord = false;
    const auto add = [&noWord](double &sum, double seconds) {
        noWord = noWord || seconds < 0;
        sum += seconds;
    };
    for (int round = 0; round < kRounds; ++round) {
        bench.open(true);
        typingPreparing += bench.typing();
        if (bench.prepared() || secondsUntil([&bench] { return bench.prepared(); }) < 0)
            return std::fprintf(stderr, "no state was prepared, or it was before the typing ended\n"), 1;
        bench.open(false);
        typingAlone += bench.typing();
        add(fromScratch, bench.playAfter(0));
        bench.open(true);
        add(prepared, bench.playAfter(2));
    }
    bench.checkAsYouGo(true);
    bench.open(true);
    add(asYouGo, secondsUntil([&bench] { return bench.hasWord(); }));
    asYouGo = 0;
    bench.noteX();
    for (int round = 0; round < kRounds; ++round)
        add(asYouGo, bench.wordAfterChange(round + 1));
    if (noWord)
        return std::fprintf(stderr, "the game gave no word\n"), 1;

    std::printf("%-58s %6.3f  (%.3f s)\n", "baseline: typing 20 characters, nothing prepared", 1.0,
                typingAlone / kRounds);
    std::printf("%-58s %6.3f  (%.3f s)\n", "the same while the state is prepared",
                typingPreparing / typingAlone, typingPreparing / kRounds);
    std::printf("%-58s %6.3f  (%.3f s)\n", "baseline: F5 to Play's word, no state kept", 1.0,
                fromScratch / kRounds);
    std::printf("%-58s %6.3f  (%.3f s)\n", "the same, 2 s after opening", prepared / fromScratch,
                prepared / kRounds);
    std::printf("%-58s %6.3f  (%.3f s)\n", "the last keystroke of X to the word, as you go",
                asYouGo / fromScratch, asYouGo / kRounds);
    return 0;
}
