#pragma once

#include "GameStart.h"
#include "SessionWord.h"

#include <QWidget>

class Desktop;
class Document;
class GameRuns;
class PlaySession;
class GameScreen;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The Play window: the document's game, which its runs play from a copy of the image, shown at an integer
// scale once the intro has been pressed through, with the keys of the console; its status line says where the
// game put the player, beside the prediction. Another image closes it. The game pauses while the window is
// minimised or hidden, and no key stays held in the game once the window has lost the keyboard.
class PlayWindow : public QWidget {
    Q_OBJECT

public:
    PlayWindow(QWidget *owner, Desktop &desktop, Document &document);

    // Shows the window; the first time beside its owner, never over keepClear.
    void open(const QRect &keepClear);

signals:
    void restartRequested();
    // Another player chosen, for a game that offers the choice.
    void playerChosen(maps::Player player);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *startingPage();
    QWidget *statusLines();
    void connectGame(Document &document);
    void showStart(const doc::GameStart &start);
    void showWord(const doc::SessionWord &word);
    bool pressKey(QKeyEvent *event, bool down);
    void releaseKeys();
    void followVisibility();
    void showFrame(const QByteArray &screen);
    void hearNoSound();

    Desktop &m_desktop;
    GameRuns &m_runs;
    PlaySession &m_session;
    std::uint8_t m_keys = 0;
    bool m_placed = false;
    bool m_pausedByUser = false;
    bool m_hidden = false;

    QStackedWidget *m_pages;
    QProgressBar *m_progress;
    GameScreen *m_screen;
    QLabel *m_status;
    QLabel *m_soundStatus;
    QPushButton *m_restart;
    QPushButton *m_pause;
    QPushButton *m_saveScreen;
    QCheckBox *m_sound;
    QRadioButton *m_boy;
    QRadioButton *m_girl;
};
