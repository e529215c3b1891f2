/*
 * Runs the play program as a child process and shows its game in this window. play() stops any
 * running game, resets the window and sends the start data and the sound setting; after that,
 * keys, pause and sound go out through send(). readMessages() cuts the program's output into whole
 * messages: progress fills the bar on the starting page, frames replace m_frame, which GameScreen
 * paints by reference, and an arrival is set against the prediction in the status line. stop()
 * kills the program on close, on a new play() and on destruction.
 */
#include "PlayWindow.h"

#include "Desktop.h"
#include "OwnedWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// The game's screen at the largest whole scale that fits, never blurred.
class GameScreen final : public QWidget {
public:
    GameScreen(QWidget *parent, const QImage &frame) : QWidget(parent), m_frame(frame)
    {
        setObjectName(QStringLiteral("gameScreen"));
        setMinimumSize(play::kScreenWidth, play::kScreenHeight);
        // The paint fills every pixel black first, so Qt need not clear the background before it.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Three times the screen, which the window's layout counts in the size it asks for when it is
    // first placed.
    QSize sizeHint() const override { return QSize(play::kScreenWidth, play::kScreenHeight) * 3; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (m_frame.isNull())
            return;
        // The scale is the smaller of the two whole fits: a 500 × 450 widget gives 500/160 = 3 and
        // 450/144 = 3, so the 480 × 432 picture sits at (10, 9) with black bars around it.
        const int scale = std::max(1, std::min(width() / play::kScreenWidth, height() / play::kScreenHeight));
        const QSize shown = m_frame.size() * scale;
        painter.drawImage(
            QRect(QPoint((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown), m_frame);
    }

private:
    // A reference to the window's own frame, so each frame readMessages stores is painted here on
    // the next update without being handed over.
    const QImage &m_frame;
};

// Reads four bytes at the given offset through the shared decoder; callers first check that those
// four bytes are there.
std::uint32_t fourBytes(const QByteArray &bytes, qsizetype at)
{
    return play::fourBytes(reinterpret_cast<const std::uint8_t *>(bytes.constData()) + at);
}

} // namespace

PlayWindow::PlayWindow(QWidget *owner, Desktop &desktop)
    : QWidget(owner, kOwnedWindowFlags), m_desktop(desktop)
{
    setObjectName(QStringLiteral("PlayWindow"));
    setWindowTitle(QStringLiteral("Play"));
    setFocusPolicy(Qt::StrongFocus);

    // Page 0 shows progress while the game runs to the start; page 1, the game screen, replaces it
    // when the first frame arrives.
    auto *starting = new QWidget;
    auto *startingLayout = new QVBoxLayout(starting);
    startingLayout->addStretch(1);
    startingLayout->addWidget(new QLabel(QStringLiteral("Starting a new game…")), 0, Qt::AlignCenter);
    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("playProgress"));
    // Progress values from the program are shown on this scale.
    m_progress->setRange(0, static_cast<int>(play::kMostIntroFrames));
    startingLayout->addWidget(m_progress);
    startingLayout->addStretch(1);
    m_screen = new GameScreen(this, m_frame);
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(starting);
    m_pages->addWidget(m_screen);

    m_restart = new QPushButton(QStringLiteral("Restart"), this);
    m_restart->setObjectName(QStringLiteral("playRestart"));
    m_restart->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("playPause"));
    m_pause->setCheckable(true);
    m_pause->setShortcut(QKeySequence(Qt::Key_Space));
    m_saveScreen = new QPushButton(QStringLiteral("Save Screen…"), this);
    m_saveScreen->setObjectName(QStringLiteral("playSaveScreen"));
    m_sound = new QCheckBox(QStringLiteral("Sound"), this);
    m_sound->setObjectName(QStringLiteral("playSound"));
    m_sound->setChecked(true);
    // The game takes the keys; the buttons are for the mouse and their shortcuts.
    for (QWidget *button : std::initializer_list<QWidget *>{m_restart, m_pause, m_saveScreen, m_sound})
        button->setFocusPolicy(Qt::NoFocus);
    auto *keys =
        new QLabel(QStringLiteral("Arrows: the pad — X: A — Z: B — Enter: Start — Backspace: Select"), this);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("playStatus"));
    m_status->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_restart);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_sound);
    buttons->addStretch(1);
    buttons->addWidget(m_saveScreen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    layout->addWidget(keys);
    layout->addWidget(m_status);

    // Restart is only passed on as restartRequested; the window does not restart the game itself.
    connect(m_restart, &QPushButton::clicked, this, &PlayWindow::restartRequested);
    // Pause and Sound reach the game only while a program runs, because send() drops messages when
    // there is none.
    connect(m_pause, &QPushButton::toggled, this,
            [this](bool paused) { send(play::Kind::Pause, std::array{std::uint8_t(paused)}); });
    connect(m_saveScreen, &QPushButton::clicked, this, &PlayWindow::saveScreen);
    connect(m_sound, &QCheckBox::toggled, this,
            [this](bool on) { send(play::Kind::Sound, std::array{std::uint8_t(on)}); });
}

PlayWindow::~PlayWindow()
{
    stop();
}

void PlayWindow::play(const rom::PlayCopy &copy, const Prediction &prediction)
{
    // The old program goes first, so none of its late output touches the state reset below.
    stop();
    m_prediction = prediction;
    m_frame = QImage();
    m_received.clear();
    m_keys = 0;
    // Unchecking Pause here sends nothing, because stop() has cleared m_process and send() drops
    // the message; the new game starts unpaused anyway.
    m_pause->setChecked(false);
    m_progress->setValue(0);
    m_pages->setCurrentIndex(0);
    m_status->clear();
    // Save Screen stays off until the first frame, so saveScreen never works on a null image.
    m_saveScreen->setEnabled(false);

    m_process = new QProcess(this);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &PlayWindow::readMessages);
    // Only an end that stop() did not ask for reaches here, since stop() disconnects before it
    // kills.
    connect(m_process, &QProcess::finished, this, [this] {
        m_status->setText(QStringLiteral("The game stopped."));
        emit stoppedUnexpectedly();
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            emit stoppedUnexpectedly();
    });
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(m_desktop.playProgram(), {});
    const rom::GameAddresses &at = copy.addresses;
    send(play::Kind::Start, play::startBytes(copy.bytes, {at.group, at.number, at.x, at.y, at.money}));
    // Sent after Start, so the new program follows the checkbox as it stands now.
    send(play::Kind::Sound, std::array{std::uint8_t(m_sound->isChecked())});
}

void PlayWindow::stop()
{
    if (!m_process)
        return;
    // Asked for: not a fault.
    m_process->disconnect(this);
    // The program is killed outright, and the wait of up to three seconds lets it end before the
    // object is deleted.
    m_process->kill();
    m_process->waitForFinished(3000);
    delete m_process;
    m_process = nullptr;
}

void PlayWindow::open(const QRect &keepClear)
{
    if (!m_placed) {
        m_placed = true;
        placeBesideOwner(*this, keepClear, sizeHint(), minimumSizeHint());
    }
    show();
    raise();
    activateWindow();
    setFocus();
}

void PlayWindow::send(play::Kind kind, std::span<const std::uint8_t> bytes)
{
    if (!m_process)
        return;
    const auto whole = play::message(kind, bytes);
    m_process->write(reinterpret_cast<const char *>(whole.data()), static_cast<qint64>(whole.size()));
}

void PlayWindow::readMessages()
{
    // Everything waiting is appended, and bytes not yet used stay in m_received, so a message
    // split across reads is finished on a later call.
    m_received += m_process->readAllStandardOutput();
    bool newFrame = false;
    while (m_received.size() >= static_cast<qsizetype>(play::kHeadSize)) {
        // The head holds the kind in byte 0 and the payload size in the four bytes after it; a
        // message is taken only once its head and its whole payload are in.
        const std::uint32_t size = fourBytes(m_received, 1);
        if (static_cast<std::uint32_t>(m_received.size()) < play::kHeadSize + size)
            break;
        const auto kind = static_cast<play::Kind>(m_received[0]);
        const QByteArray bytes = m_received.mid(play::kHeadSize, static_cast<qsizetype>(size));
        // The message is removed before it is handled, so the next turn of the loop starts at the
        // next message's head.
        m_received.remove(0, static_cast<qsizetype>(play::kHeadSize + size));
        switch (kind) {
        case play::Kind::Progress:
            // A payload of any other size is dropped with no effect; the same holds for Arrived
            // and Frame below.
            if (bytes.size() == 4)
                m_progress->setValue(static_cast<int>(fourBytes(bytes, 0)));
            break;
        case play::Kind::Arrived:
            if (bytes.size() == 7)
                arrived(bytes);
            break;
        case play::Kind::Silent:
            m_status->setText(QStringLiteral("No audio device: the game plays silently."));
            break;
        case play::Kind::TimedOut:
            m_status->setText(
                QStringLiteral("The game did not reach the start within 8,000 frames; it is shown as "
                               "it runs."));
            break;
        case play::Kind::Frame:
            if (bytes.size() == static_cast<qsizetype>(play::kFrameBytes)) {
                // The QImage only wraps the payload's bytes, which go away with bytes at the end
                // of this turn, so copy() gives it pixels of its own.
                m_frame = QImage(reinterpret_cast<const uchar *>(bytes.constData()), play::kScreenWidth,
                                 play::kScreenHeight, QImage::Format_RGBX8888)
                              .copy();
                newFrame = true;
            }
            break;
        default:
            break;
        }
    }
    // The page switch, the button and the repaint happen once per read, however many frames came
    // in; only the last frame is shown.
    if (newFrame) {
        m_pages->setCurrentIndex(1);
        m_saveScreen->setEnabled(true);
        m_screen->update();
    }
}

// Where the game put the player, beside where Verindel predicted.
void PlayWindow::arrived(const QByteArray &place)
{
    // Bytes are read unsigned, so 200 gives 200 and not a negative value.
    const auto byte = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(place[i])); };
    const int group = byte(0), number = byte(1), x = byte(2), y = byte(3);
    // Money is three bytes, high byte first: 0x01, 0x02, 0x03 gives 65536 + 512 + 3 = 66051.
    const int money = byte(4) << 16 | byte(5) << 8 | byte(6);
    // The prediction's name is used only when the game's map matches it; otherwise the map is
    // given by its numbers, as in map 3/1.
    const bool sameMap = m_prediction.known && group == m_prediction.group && number == m_prediction.number;
    const QString map = sameMap ? m_prediction.name : QStringLiteral("map %1/%2").arg(group).arg(number);
    QString said = QStringLiteral("The game put the player on %1, X %2, Y %3, with %4 money")
                       .arg(map)
                       .arg(x)
                       .arg(y)
                       .arg(money);
    // A matching map and step ends the line with "as predicted"; otherwise a known prediction is
    // quoted, with its name only when the map differs; with no prediction the sentence simply
    // ends.
    if (sameMap && x == m_prediction.x && y == m_prediction.y)
        said += QStringLiteral(", as predicted.");
    else if (m_prediction.known)
        said += QStringLiteral("; Verindel predicted %1X %2, Y %3.")
                    .arg(sameMap ? QString() : m_prediction.name + QStringLiteral(", "))
                    .arg(m_prediction.x)
                    .arg(m_prediction.y);
    else
        said += QLatin1Char('.');
    m_status->setText(said);
}

bool PlayWindow::pressKey(QKeyEvent *event, bool down)
{
    std::uint8_t button = 0;
    switch (event->key()) {
    case Qt::Key_X:
        button = play::A;
        break;
    case Qt::Key_Z:
        button = play::B;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button = play::Start;
        break;
    case Qt::Key_Backspace:
        button = play::Select;
        break;
    case Qt::Key_Right:
        button = play::Right;
        break;
    case Qt::Key_Left:
        button = play::Left;
        break;
    case Qt::Key_Up:
        button = play::Up;
        break;
    case Qt::Key_Down:
        button = play::Down;
        break;
    default:
        return false;
    }
    // An auto-repeat changes nothing, so a held key sends one press and one release; the return is
    // still true, so the base class does not get it either.
    if (!event->isAutoRepeat()) {
        // m_keys holds every button that is down, and the whole set is sent each time: holding
        // Right and then pressing X sends Right, then Right | A.
        m_keys = down ? m_keys | button : m_keys & ~button;
        send(play::Kind::Keys, std::array{m_keys});
    }
    return true;
}

void PlayWindow::keyPressEvent(QKeyEvent *event)
{
    // Keys that are not game buttons go on to QWidget, so they keep their usual handling.
    if (!pressKey(event, true))
        QWidget::keyPressEvent(event);
}

void PlayWindow::keyReleaseEvent(QKeyEvent *event)
{
    if (!pressKey(event, false))
        QWidget::keyReleaseEvent(event);
}

void PlayWindow::closeEvent(QCloseEvent *event)
{
    // Closing ends the game; a later play() starts a new program.
    stop();
    QWidget::closeEvent(event);
}

// The current frame, 160 × 144 at 1×.
void PlayWindow::saveScreen()
{
    // The frame is converted to RGB888, so the saved picture has no unused fourth byte per pixel.
    const QImage frame = m_frame.convertToFormat(QImage::Format_RGB888);
    const QString path =
        m_desktop.saveFileName(this, QStringLiteral("Save Screen"), QStringLiteral("PNG images (*.png)"));
    // Nothing is saved when no path comes back.
    if (path.isEmpty())
        return;
    if (!frame.save(path, "PNG"))
        m_desktop.showMessage(this, Desktop::Icon::Critical,
                              QStringLiteral("Could not save the picture to %1.").arg(path));
}
