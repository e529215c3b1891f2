/*
 * Runs a new game in the document's play session: it shows the intro's progress, then the game's
 * frames, turns keys into console buttons and pauses the session while hidden or minimised.
 * GameRuns announces each new game through playStarted, which resets the window, and what the game
 * says through playSaid; the session delivers progress, frames and its silent notice. Restart and
 * the player choice go out as signals, while pause, sound and keys go straight to the session.
 * Closing stops the session, and a new image closes the window.
 */
#include "PlayWindow.h"

#include "Desktop.h"
#include "Document.h"
#include "GameRuns.h"
#include "GameScreen.h"
#include "OwnedWindow.h"
#include "PlayProtocol.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QString kNoSound = QStringLiteral("No audio device: the game plays silently.");

// The console's button a key stands for, or none.
std::uint8_t buttonOf(int key)
{
    // Each button is a bit that pressKey ORs into or clears from m_keys; zero means the key is not
    // the game's.
    switch (key) {
    case Qt::Key_X:
        return play::A;
    case Qt::Key_Z:
        return play::B;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return play::Start;
    case Qt::Key_Backspace:
        return play::Select;
    case Qt::Key_Right:
        return play::Right;
    case Qt::Key_Left:
        return play::Left;
    case Qt::Key_Up:
        return play::Up;
    case Qt::Key_Down:
        return play::Down;
    default:
        return 0;
    }
}

} // namespace

// Shown while the intro is pressed through, with how far it has come.
QWidget *PlayWindow::startingPage()
{
    // Page 0 of the stack; the game's screen is page 1.
    auto *starting = new QWidget;
    auto *startingLayout = new QVBoxLayout(starting);
    startingLayout->addStretch(1);
    startingLayout->addWidget(new QLabel(QStringLiteral("Starting a new game…")), 0, Qt::AlignCenter);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("playProgress"));
    // The bar runs from none to the most intro frames.
    m_progress->setRange(0, static_cast<int>(play::kMostIntroFrames));
    startingLayout->addWidget(m_progress);
    startingLayout->addStretch(1);
    return starting;
}

// What the game says, and below it what the sound does.
QWidget *PlayWindow::statusLines()
{
    auto *lines = new QWidget(this);
    m_status = new QLabel(lines);
    m_status->setObjectName(QStringLiteral("playStatus"));
    m_status->setWordWrap(true);
    m_soundStatus = new QLabel(lines);
    m_soundStatus->setObjectName(QStringLiteral("playSoundStatus"));
    auto *linesLayout = new QVBoxLayout(lines);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    linesLayout->setSpacing(0);
    linesLayout->addWidget(m_status);
    linesLayout->addWidget(m_soundStatus);
    // The stretch keeps both lines at the top of their fixed space.
    linesLayout->addStretch(1);
    return lines;
}

PlayWindow::PlayWindow(QWidget *owner, Desktop &desktop, Document &document)
    : QWidget(owner, kOwnedWindowFlags), m_desktop(desktop), m_runs(document.runs()),
      m_session(m_runs.playSession())
{
    setObjectName(QStringLiteral("PlayWindow"));
    setWindowTitle(QStringLiteral("Play"));
    // The window itself takes the keyboard, so keys reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);

    m_screen = new GameScreen(this);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(startingPage());
    m_pages->addWidget(m_screen);

    m_restart = new QPushButton(QStringLiteral("Restart"), this);
    m_restart->setObjectName(QStringLiteral("playRestart"));
    m_restart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("playPause"));
    m_pause->setCheckable(true);
    // Space toggles pause even though the button never has focus.
    m_pause->setShortcut(QKeySequence(Qt::Key_Space));
    m_saveScreen = new QPushButton(QStringLiteral("Save Screen…"), this);
    m_saveScreen->setObjectName(QStringLiteral("playSaveScreen"));
    m_sound = new QCheckBox(QStringLiteral("Sound"), this);
    m_sound->setObjectName(QStringLiteral("playSound"));
    m_sound->setChecked(true);
    m_boy = new QRadioButton(QStringLiteral("Boy"), this);
    m_boy->setObjectName(QStringLiteral("playBoy"));
    m_boy->setChecked(true);
    m_girl = new QRadioButton(QStringLiteral("Girl"), this);
    m_girl->setObjectName(QStringLiteral("playGirl"));
    // The game takes the keys; the buttons are for the mouse and their shortcuts.
    for (QWidget *button :
         std::initializer_list<QWidget *>{m_restart, m_pause, m_saveScreen, m_sound, m_boy, m_girl})
        button->setFocusPolicy(Qt::NoFocus);
    auto *keys =
        new QLabel(QStringLiteral("Arrows: the pad — X: A — Z: B — Enter: Start — Backspace: Select"), this);
    // On a narrow screen the window may be narrower than the line.
    keys->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_restart);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_sound);
    buttons->addWidget(m_boy);
    buttons->addWidget(m_girl);
    buttons->addStretch(1);
    buttons->addWidget(m_saveScreen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    layout->addWidget(keys);
    // Two lines for what the game says, one for the sound: the game's scale never gives way to them.
    layout->addWidget(fixedLines(statusLines(), 3));

    connect(m_restart, &QPushButton::clicked, this, &PlayWindow::restartRequested);
    // Remembered so that followVisibility can restore the user's own pause once the window is
    // shown again.
    connect(m_pause, &QPushButton::toggled, this, [this](bool paused) {
        m_pausedByUser = paused;
        m_session.setPaused(paused);
    });
    connect(m_saveScreen, &QPushButton::clicked, this, [this] {
        // Converted to RGB888 to drop the frame's padding byte; proposed beside the played image,
        // named after the prediction.
        savePicture(m_desktop, this, QStringLiteral("Save Screen"),
                    m_screen->frame().convertToFormat(QImage::Format_RGB888),
                    besideImage(m_runs.playing().imagePath,
                                QStringLiteral(" %1.png").arg(m_runs.playing().prediction.name)));
    });
    connect(m_sound, &QCheckBox::toggled, &m_session, &PlaySession::setSound);
    // Only Girl is connected: the two radio buttons are exclusive, so each choice toggles Girl,
    // and Girl off means Boy.
    connect(m_girl, &QRadioButton::toggled, this,
            [this](bool girl) { emit playerChosen(girl ? maps::Player::Girl : maps::Player::Boy); });
    connectGame(document);
}

void PlayWindow::connectGame(Document &document)
{
    connect(&m_session, &PlaySession::progressed, m_progress, &QProgressBar::setValue);
    connect(&m_session, &PlaySession::framed, this, &PlayWindow::showFrame);
    connect(&m_session, &PlaySession::silent, this, &PlayWindow::hearNoSound);
    connect(&m_runs, &GameRuns::playStarted, this, &PlayWindow::showStart);
    connect(&m_runs, &GameRuns::playSaid, this, &PlayWindow::showWord);
    // A new image closes the window, and closeEvent stops the session.
    connect(&document, &Document::imageChanged, this, &QWidget::close);
}

// A new game, in place of the one before.
void PlayWindow::showStart(const doc::GameStart &start)
{
    // Keys held for the old game are dropped without telling the session.
    m_keys = 0;
    m_screen->clear();
    {
        // Blocked so that unchecking does not reach the session through the toggled handler; a
        // hidden window is paused again below.
        const QSignalBlocker quiet(m_pause);
        m_pause->setChecked(false);
    }
    m_pausedByUser = false;
    m_progress->setValue(0);
    m_pages->setCurrentIndex(0);
    // A start copy without memory cannot report the game's word, which the status says at once.
    m_status->setText(start.copy.memory ? QString() : doc::wordMissingSentence());
    m_soundStatus->clear();
    // hearNoSound's state lasts only until the next game.
    m_sound->setEnabled(true);
    m_sound->setToolTip({});
    // Enabled by showFrame once there is a frame to save.
    m_saveScreen->setEnabled(false);
    {
        // Blocked so that showing the game's player does not emit playerChosen back.
        const QSignalBlocker quiet(m_girl);
        (start.player == maps::Player::Girl ? m_girl : m_boy)->setChecked(true);
    }
    // Both buttons hide when the release offers no choice.
    m_boy->setVisible(start.release->offersGirl());
    m_girl->setVisible(start.release->offersGirl());
    // The new game gets the box's current sound setting.
    m_session.setSound(m_sound->isChecked());
    if (m_hidden)
        m_session.setPaused(true);
}

// Where the game put the player, or why it gives no word; an ending in a message as well.
void PlayWindow::showWord(const doc::SessionWord &word)
{
    m_status->setText(word.shown);
    if (word.kind == doc::SessionWord::Kind::Ended)
        m_desktop.showMessage(this, Desktop::Icon::Critical, word.shown);
}

void PlayWindow::open(const QRect &keepClear)
{
    // m_placed lets openBesideOwner place the window only once; the sizes offered are the window
    // around the screen at each zoom.
    openBesideOwner(*this, m_placed, keepClear,
                    sizesAtEachZoom(*this, *m_screen, QSize(play::kScreenWidth, play::kScreenHeight)));
    // Focus goes to the window so keys reach the game at once.
    setFocus();
}

void PlayWindow::showFrame(const QByteArray &screen)
{
    m_screen->showFrame(screen);
    // The first frame leaves the starting page for the screen.
    m_pages->setCurrentIndex(1);
    m_saveScreen->setEnabled(true);
}

// On a line of its own, which the game's other words leave alone, until the next game.
void PlayWindow::hearNoSound()
{
    m_soundStatus->setText(kNoSound);
    m_sound->setEnabled(false);
    m_sound->setToolTip(kNoSound);
}

bool PlayWindow::pressKey(QKeyEvent *event, bool down)
{
    const std::uint8_t button = buttonOf(event->key());
    if (!button)
        return false;
    // An auto-repeat leaves the held buttons unchanged, yet is still taken so it never reaches
    // QWidget; with Left held, pressing X gives Left | A.
    if (!event->isAutoRepeat()) {
        m_keys = down ? m_keys | button : m_keys & ~button;
        m_session.setKeys(m_keys);
    }
    return true;
}

void PlayWindow::releaseKeys()
{
    // Nothing held, so the session is not told again.
    if (m_keys == 0)
        return;
    m_keys = 0;
    m_session.setKeys(0);
}

void PlayWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that are no button go on to QWidget as usual.
    if (!pressKey(event, true))
        QWidget::keyPressEvent(event);
}

void PlayWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (!pressKey(event, false))
        QWidget::keyReleaseEvent(event);
}

// The key's release goes to whichever window has the keyboard now.
void PlayWindow::focusOutEvent(QFocusEvent *event)
{
    // Without this, a button released elsewhere would stay held in the game.
    releaseKeys();
    QWidget::focusOutEvent(event);
}

// Minimised or hidden, the game waits, sound and all; the Pause button shows it, and gives way to the
// user's own choice once the window is back.
void PlayWindow::followVisibility()
{
    const bool hidden = !isVisible() || isMinimized();
    // Only a change of state acts, so repeated events never override the user's pause while the
    // window stays shown.
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    if (hidden)
        releaseKeys();
    const QSignalBlocker quiet(m_pause);
    // Blocked so the button shows the pause without writing m_pausedByUser through its handler.
    m_pause->setChecked(hidden || m_pausedByUser);
    m_session.setPaused(hidden || m_pausedByUser);
}

void PlayWindow::changeEvent(QEvent *event)
{
    // Minimising arrives as a state change; losing activation only lets go of the keys.
    if (event->type() == QEvent::WindowStateChange)
        followVisibility();
    else if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseKeys();
    QWidget::changeEvent(event);
}

void PlayWindow::hideEvent(QHideEvent *event)
{
    followVisibility();
    QWidget::hideEvent(event);
}

void PlayWindow::showEvent(QShowEvent *event)
{
    followVisibility();
    QWidget::showEvent(event);
}

void PlayWindow::closeEvent(QCloseEvent *event)
{
    // Stopped before the close goes on, so the game does not run behind a closed window.
    m_session.stop();
    QWidget::closeEvent(event);
}
