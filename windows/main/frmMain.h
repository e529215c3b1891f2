#pragma once

#include "AboutCommands.h"
#include "FieldRules.h"
#include "FileCommands.h"
#include "GameWord.h"
#include "MapNote.h"
#include "RomView.h"
#include "ValuesHistory.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>
#include <optional>
#include <utility>

class Desktop;
class MapWindow;
class TownMapWindow;
class GameCheck;
class PlaySession;
class PlayWindow;
class QAction;
class QCheckBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

// The main window. Its controls carry the names the program's documentation uses, as members and as
// object names.
class frmMain : public QMainWindow, public RomView {
    Q_OBJECT

public:
    explicit frmMain(Desktop &desktop);

    // An image named when the program starts, opened as File › Open ROM would.
    void openFile(const QString &path, const std::string &localPath = {});

    void enterRomLoaded() override;

    void showImagePath(const QString &path) override;
    void showFileSize(std::uint64_t bytes) override;
    void showKind(rom::RomKind kind) override;
    void showLocation(const rom::StartLocation &location) override;
    void showMaps(const OpenedImage &document) override;
    void showSaved(const OpenedImage &document) override;
    fields::FieldTexts fieldTexts() const override;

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
    void bindFieldRules();
    const Box *boxOf(const QObject *object) const;
    bool discardsKey(const Box &box, const QKeyEvent &event) const;
    void applyLimit(const Box &box);
    void applyMoneyPreset(const fields::MoneyPreset &preset);
    void judgeStart();
    void showPlayable();
    std::optional<doc::GameStart> gameStart(bool sayWhyNot = true);
    void play();
    void checkInGame();
    // The game's word of other values goes at once; with Check as You Go, values that stand still for a
    // moment are checked; another hour or player has its state prepared.
    void valuesChanged();
    void valuesSettled();
    void prepareState();
    void endPreparation();
    QString gameKey() const;
    maps::Player player() const;
    // The loaded image's maps (none before a load or where they cannot be read) and release.
    const maps::MapReader *maps() const;
    const maps::Release &release() const;
    unsigned lastMap() const;
    maps::TimeOfDay timeOfDay() const;
    void showGameWord(const QString &word);
    QRect locationBoxesFrame() const;
    void setLocationBoxes(std::initializer_list<std::pair<QLineEdit *, QString>> texts);
    void showMapWindow();
    void showTownMapWindow();
    void fillMapWindow(const OpenedImage *document);
    void fillTownMapWindow(const OpenedImage *document);
    void chooseMap(int group, int number);
    EditedValues values() const;
    void showValues(const std::optional<EditedValues> &taken);
    // The image's history of the values; none before a load.
    ValuesHistory *history();
    void showUndoable();
    void recordChange();
    void recordTyping(const Box &box);
    void useNearestStart();
    void chooseStep(int x, int y);

    void Text1Click();
    void Check1Click(bool checked);
    void Check2Click(bool checked);
    void Check3Click(bool checked);

    Desktop &m_desktop;
    FileCommands m_fileCommands;
    AboutCommands m_aboutCommands;
    // The loaded image's maps, or why they cannot be read.
    maps::Player m_chosenPlayer = maps::Player::Boy; // where the game asks
    QString m_mapNote; // what the note says of the start, without the game's word
    QPointer<MapWindow> m_mapWindow;
    QPointer<TownMapWindow> m_townMapWindow;
    QPointer<PlayWindow> m_playWindow;
    GameCheck *m_check;
    QTimer *m_settling; // until the values have stood still for a moment
    // The kept state of the image, hour and player, made before a game asks for it.
    PlaySession *m_preparation;
    QTimer *m_toPrepare;
    std::optional<std::pair<maps::TimeOfDay, maps::Player>> m_preparedFor; // this image's last
    bool m_settingLocation = false;
    bool m_iconSet = false;
    std::optional<doc::NearestStart> m_nearest;

    QMenu *mnuFile;
    QAction *mnuOpen;
    QAction *mnuNewROM;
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
