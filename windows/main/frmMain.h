#pragma once

#include "AboutCommands.h"
#include "FieldRules.h"
#include "FileCommands.h"
#include "ValuesHistory.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <string>

class Desktop;
class Document;
class MapWindow;
class TownMapWindow;
class PlayWindow;
class QAction;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;

// The main window. Its controls carry the names the program's documentation uses, as members and as
// object names. It shows the document and hands it what the user does; it owns and places the other windows.
class frmMain : public QMainWindow {
    Q_OBJECT

public:
    explicit frmMain(Desktop &desktop);

    // An image or a project folder named when the program starts, opened as the File menu would.
    void openFile(const QString &path, const std::string &localPath = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    struct Box {
        QLineEdit *edit;
        fields::Field field;
    };

    void createMenus();
    void connectMenus();
    void createControls();
    void bindBoxes();
    void bindDocument();
    const Box *boxOf(const QObject *object) const;
    bool discardsKey(const Box &box, const QKeyEvent &event) const;
    void applyLimit(const Box &box);
    // The boxes' values as they stand, given to the document unless they are the document's own being shown.
    EditedValues values() const;
    void giveValues();
    void showImage();
    void showValues();
    void showNote();
    void showUndoable();
    void showPlayable();
    void setLocationBoxes(const fields::LocationTexts &texts);
    void applyMoneyPreset(const fields::MoneyPreset &preset);
    void showMapWindow();
    void showTownMapWindow();
    void play();
    void checkInGame();
    QRect locationBoxesFrame() const;

    void Text1Click();
    void Check1Click(bool checked);
    void Check2Click(bool checked);
    void Check3Click(bool checked);

    Desktop &m_desktop;
    Document *m_document;
    FileCommands m_fileCommands;
    AboutCommands m_aboutCommands;
    QPointer<MapWindow> m_mapWindow;
    QPointer<TownMapWindow> m_townMapWindow;
    QPointer<PlayWindow> m_playWindow;
    bool m_showingValues = false; // the document's own values going into the boxes
    bool m_iconSet = false;

    QMenu *mnuFile;
    QAction *mnuOpen;
    QAction *mnuNewROM;
    QAction *mnuOpenProject;
    QAction *mnuSave;
    QAction *mnuSavePatch;
    QAction *mnuSeperate;
    QAction *mnuExit;
    QMenu *mnuEdit;
    QAction *mnuUndo;
    QAction *mnuRedo;
    QAction *mnuNearest;
    QMenu *mnuView;
    QAction *mnuMap;
    QAction *mnuTownMap;
    QAction *mnuPlay;
    QAction *mnuCheck;
    QAction *mnuCheckAsYouGo;
    QMenu *mnuAbout;
    QAction *mnuCredits;
    QAction *mnuBugs;
    QAction *mnuHelp;
    QAction *mnuSep;
    QAction *mnuSend;

    QGroupBox *Frame1;
    QLabel *tBank;
    QLineEdit *mBank;
    QLabel *tNum;
    QLineEdit *mNum;
    QLabel *txPos;
    QLineEdit *xPos;
    QLabel *tyPos;
    QLineEdit *yPos;
    QLabel *lblMapName;
    QCheckBox *Check1;
    QGroupBox *Frame2;
    QLabel *lblMoney;
    QLineEdit *Text1;
    QLabel *Label7;
    QLabel *Label8;
    QCheckBox *Check2;
    QCheckBox *Check3;
    QGroupBox *Frame3;
    QLabel *Romload;
    QLabel *Label11;
    QLabel *lblSize;
    QLabel *Label10;

    std::array<Box, 5> m_boxes;
};
