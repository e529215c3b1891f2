#pragma once

#include "PlayProtocol.h"
#include "RomPatcher.h"

#include <QImage>
#include <QProcess>
#include <QWidget>

class Desktop;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

// Where Verindel predicts the game puts the player: the step where the first frame leaves him.
struct Prediction {
    int group = 0, number = 0, x = 0, y = 0;
    QString name; // the map's, as the main window's note gives it
    bool known = false;
};

// The Play window: the game itself, run by verindel-play from a copy of the image, shown at an integer scale
// once the intro has been pressed through, with the keys of the console; its status line says where the game
// put the player, beside the prediction. It runs beside the main window, in a program of its own.
class PlayWindow : public QWidget {
    Q_OBJECT

public:
    PlayWindow(QWidget *owner, Desktop &desktop);
    ~PlayWindow() override;

    // A new game from these bytes; the one running ends first.
    void play(const rom::PlayCopy &copy, const Prediction &prediction);
    // Ends the game and its program.
    void stop();
    // Shows the window; the first time beside its owner, never over keepClear.
    void open(const QRect &keepClear);

signals:
    void restartRequested();
    // The play program ended without being asked: a crash, or someone killed it.
    void stoppedUnexpectedly();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void readMessages();
    void arrived(const QByteArray &place);
    void send(play::Kind kind, std::span<const std::uint8_t> bytes);
    bool pressKey(QKeyEvent *event, bool down);
    void saveScreen();

    Desktop &m_desktop;
    QProcess *m_process = nullptr;
    QByteArray m_received;
    Prediction m_prediction;
    std::uint8_t m_keys = 0;
    bool m_placed = false;

    QStackedWidget *m_pages;
    QProgressBar *m_progress;
    QWidget *m_screen;
    QLabel *m_status;
    QPushButton *m_restart;
    QPushButton *m_pause;
    QPushButton *m_saveScreen;
    QCheckBox *m_sound;
    QImage m_frame;
};
