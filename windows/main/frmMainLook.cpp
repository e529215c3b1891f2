/*
 * Builds the main window's menu bar and its fixed-position controls, and connects the menu items
 * to FileCommands, AboutCommands, the Document and the window's own slots. createMenus must run
 * before connectMenus, because connectMenus connects the action pointers that createMenus stores,
 * and it also needs m_document set. createControls fills the client area with three group boxes of
 * captions, boxes and check boxes, disables the inputs and sets their tab order. paintEvent sets
 * the window icon once, after the first paint.
 */
#include "frmMain.h"

#include "ClassicLook.h"
#include "Desktop.h"
#include "Document.h"
#include "GameRuns.h"
#include "NoteArea.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>

#include <utility>

// The main window's classic look: its menus and its controls at the places the layout gives, in its fonts,
// and its icon.
using namespace classic;

namespace {

// Desktop key for the Check as You Go setting: it is read when the menu is built, with true when
// nothing is stored, and written on every toggle.
const QString kCheckAsYouGo = QStringLiteral("checkAsYouGo");

} // namespace

void frmMain::createMenus()
{
    // The menus and the controls take the window's font.
    setFont(windowFont(8));
    // Gives each item an object name equal to its member's name, so the item can be found by name.
    // An empty QKeySequence means the item has no shortcut.
    const auto addItem = [](QMenu *menu, const char *name, const QString &caption,
                            const QKeySequence &shortcut, bool enabled) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        action->setEnabled(enabled);
        return action;
    };

    mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuOpen =
        addItem(mnuFile, "mnuOpen", QStringLiteral("Open ROM"), QKeySequence(Qt::CTRL | Qt::Key_O), true);
    // Starts disabled, but when triggered it runs the same openRom as Open ROM.
    mnuNewROM = addItem(mnuFile, "mnuNewROM", QStringLiteral("Open New ROM"), {}, false);
    mnuOpenProject = addItem(mnuFile, "mnuOpenProject", QStringLiteral("Open Project Folder…"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), true);
    mnuSave =
        addItem(mnuFile, "mnuSave", QStringLiteral("Save ROM"), QKeySequence(Qt::CTRL | Qt::Key_S), false);
    mnuSavePatch = addItem(mnuFile, "mnuSavePatch", QStringLiteral("Save Patch…"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false);
    // A separator is a QAction too, so it gets an object name like the other items; the name is
    // kept as spelled.
    mnuSeperate = mnuFile->addSeparator();
    mnuSeperate->setObjectName(QStringLiteral("mnuSeperate"));
    mnuExit = addItem(mnuFile, "mnuExit", QStringLiteral("Exit Program"), {}, true);

    mnuEdit = menuBar()->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    mnuUndo = addItem(mnuEdit, "mnuUndo", QStringLiteral("Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z), false);
    mnuRedo = addItem(mnuEdit, "mnuRedo", QStringLiteral("Redo"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), false);
    mnuEdit->addSeparator();
    mnuNearest = addItem(mnuEdit, "mnuNearest", QStringLiteral("Use Nearest Start"),
                         QKeySequence(Qt::CTRL | Qt::Key_N), false);

    mnuView = menuBar()->addMenu(QStringLiteral("&View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuMap = addItem(mnuView, "mnuMap", QStringLiteral("Map"), QKeySequence(Qt::CTRL | Qt::Key_M), false);
    mnuTownMap =
        addItem(mnuView, "mnuTownMap", QStringLiteral("Town Map"), QKeySequence(Qt::CTRL | Qt::Key_T), false);
    mnuPlay = addItem(mnuView, "mnuPlay", QStringLiteral("Play"), QKeySequence(Qt::Key_F5), false);
    mnuCheck = addItem(mnuView, "mnuCheck", QStringLiteral("Check in the Game"),
                       QKeySequence(Qt::CTRL | Qt::Key_G), false);
    mnuCheckAsYouGo = addItem(mnuView, "mnuCheckAsYouGo", QStringLiteral("Check as You Go"), {}, true);
    // Must be checkable before setChecked, or the stored setting would not show.
    mnuCheckAsYouGo->setCheckable(true);
    mnuCheckAsYouGo->setChecked(m_desktop.remembered(kCheckAsYouGo, true));

    mnuAbout = menuBar()->addMenu(QStringLiteral("&About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    mnuCredits = addItem(mnuAbout, "mnuCredits", QStringLiteral("Credits"), {}, true);
    mnuBugs = addItem(mnuAbout, "mnuBugs", QStringLiteral("Bugs/Oddities"), {}, false);
    mnuHelp = addItem(mnuAbout, "mnuHelp", QStringLiteral("Help"), QKeySequence(Qt::Key_F1), true);
    mnuSep = mnuAbout->addSeparator();
    mnuSep->setObjectName(QStringLiteral("mnuSep"));
    mnuSend = addItem(mnuAbout, "mnuSend", QStringLiteral("Send Feedback"), {}, false);
}

// Undo, Redo and Use Nearest Start go straight to the Document's slots. Every other item goes
// through a command object or one of this window's methods.
void frmMain::connectMenus()
{
    connect(mnuOpen, &QAction::triggered, this, [this] { m_fileCommands.openRom(); });
    connect(mnuNewROM, &QAction::triggered, this, [this] { m_fileCommands.openRom(); });
    connect(mnuOpenProject, &QAction::triggered, this, [this] { m_fileCommands.openProject(); });
    connect(mnuSave, &QAction::triggered, this, [this] { m_fileCommands.saveRom(); });
    connect(mnuSavePatch, &QAction::triggered, this, [this] { m_fileCommands.savePatch(); });
    connect(mnuExit, &QAction::triggered, this, [this] { m_fileCommands.exitProgram(); });
    connect(mnuUndo, &QAction::triggered, m_document, &Document::undo);
    connect(mnuRedo, &QAction::triggered, m_document, &Document::redo);
    connect(mnuNearest, &QAction::triggered, m_document, &Document::useNearestStart);
    connect(mnuMap, &QAction::triggered, this, &frmMain::showMapWindow);
    connect(mnuTownMap, &QAction::triggered, this, &frmMain::showTownMapWindow);
    connect(mnuPlay, &QAction::triggered, this, &frmMain::play);
    connect(mnuCheck, &QAction::triggered, this, &frmMain::checkInGame);
    // Connected to toggled rather than triggered, so any change of the check state is stored and
    // passed on to the document's runs.
    connect(mnuCheckAsYouGo, &QAction::toggled, this, [this](bool on) {
        m_desktop.remember(kCheckAsYouGo, on);
        m_document->runs().setCheckingAsYouGo(on);
    });
    connect(mnuCredits, &QAction::triggered, this, [this] { m_aboutCommands.showCredits(); });
    connect(mnuBugs, &QAction::triggered, this, [this] { m_aboutCommands.showBugs(); });
    connect(mnuHelp, &QAction::triggered, this, [this] { m_aboutCommands.showHelp(); });
}

void frmMain::createControls()
{
    // Everything is placed at fixed coordinates inside a client of fixed size. Read as left, top,
    // width, height, Frame1 covers y 16 to 153, Frame2 starts below it at 160, and Frame3 starts
    // at x 256, just right of Frame2's edge at 249.
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientSize);
    setCentralWidget(client);

    Frame1 = makeControl<QGroupBox>(
        client, "Frame1", QStringLiteral("Where would you like to start the game?"), {8, 16, 401, 137});

    tBank = makeControl<QLabel>(Frame1, "tBank", QStringLiteral("Map Bank:"), {8, 16, 52, 13});
    mBank = makeBox(Frame1, "mBank", tBank, {8, 32, 65, 19});
    tNum = makeControl<QLabel>(Frame1, "tNum", QStringLiteral("Map Number:"), {8, 64, 64, 13});
    mNum = makeBox(Frame1, "mNum", tNum, {8, 80, 65, 19});
    txPos = makeControl<QLabel>(Frame1, "txPos", QStringLiteral("X-position"), {128, 16, 49, 17});
    xPos = makeBox(Frame1, "xPos", txPos, {128, 32, 65, 19});
    tyPos = makeControl<QLabel>(Frame1, "tyPos", QStringLiteral("Y-position"), {128, 64, 49, 17});
    yPos = makeBox(Frame1, "yPos", tyPos, {128, 80, 65, 19});
    // In Frame1's free area: right of the X and Y boxes, above Check1; the game's word beside a long note
    // scrolls there rather than being cut off.
    lblMapName = makeNoteArea(Frame1, "lblMapName", {208, 16, 185, 84});
    // Check1's parent is client, not Frame1, yet its rectangle (x 288 to 393, y 120 to 137) lies
    // inside Frame1's (x 8 to 409, y 16 to 153). raise keeps it drawn above the group box.
    Check1 =
        makeControl<QCheckBox>(client, "Check1", QStringLiteral("Default Location"), {288, 120, 105, 17});
    Check1->raise();

    Frame2 = makeControl<QGroupBox>(client, "Frame2", QString(), {8, 160, 241, 105});
    lblMoney = makeControl<QLabel>(Frame2, "lblMoney", QStringLiteral("Amount of Money to start off with: "),
                                   {16, 16, 161, 13});
    Text1 = makeBox(Frame2, "Text1", lblMoney, {16, 32, 201, 19});
    // Text1 starts with the hint text rather than a value, drawn in grey so it stands apart from
    // what the user types.
    Text1->setText(fields::kMoneyHint);
    setTextColour(Text1, QPalette::Text, greyText());
    Label7 = makeControl<QLabel>(Frame2, "Label7", QStringLiteral("0 = Min"), {16, 56, 41, 17});
    Label8 = makeControl<QLabel>(Frame2, "Label8", QStringLiteral("65535 = Max"), {80, 56, 65, 17});
    Check2 = makeControl<QCheckBox>(Frame2, "Check2", QStringLiteral("Default Amount"), {16, 80, 105, 17});
    Check3 = makeControl<QCheckBox>(Frame2, "Check3", QStringLiteral("Maximun Amount"), {128, 80, 105, 17});

    Frame3 = makeControl<QGroupBox>(client, "Frame3", QString(), {256, 160, 153, 105});
    Romload = makeControl<QLabel>(Frame3, "Romload", QStringLiteral("Loaded ROM:"), {32, 16, 79, 13});
    Label11 = makeControl<QLabel>(Frame3, "Label11", QString(), {40, 32, 97, 17});
    lblSize = makeControl<QLabel>(Frame3, "lblSize", QStringLiteral("FileSize:"), {40, 56, 49, 13});
    // Wide enough for the size of the largest images, e.g. "8388608(bytes)".
    Label10 = makeControl<QLabel>(Frame3, "Label10", QString(), {40, 72, 105, 17});
    // A screen reader hears each value with its caption, as the caption's buddy; the value's own name is the
    // text it shows.
    Romload->setBuddy(Label11);
    lblSize->setBuddy(Label10);

    // One shared style object for all three group boxes, so they look alike.
    QStyle *frames = frameStyle(this);
    for (QGroupBox *frame : {Frame1, Frame2, Frame3})
        frame->setStyle(frames);

    Romload->setFont(captionFont());
    lblSize->setFont(captionFont());
    // Captions of inputs take the system highlight colour, while the Min/Max hints below the money
    // box are grey.
    for (QLabel *label : {tBank, tNum, txPos, tyPos, lblMoney, Romload, lblSize})
        setTextColour(label, QPalette::WindowText, systemColour(QPalette::Highlight));
    for (QLabel *label : {Label7, Label8})
        setTextColour(label, QPalette::WindowText, greyText());

    // These five labels get their size from Qt's adjustSize. The other captions and the check
    // boxes go through fitCaption instead.
    for (QLabel *label : {tBank, tNum, lblMoney, Romload, lblSize})
        label->adjustSize();
    for (QWidget *caption :
         std::initializer_list<QWidget *>{txPos, tyPos, Label7, Label8, Check1, Check2, Check3})
        fitCaption(caption);

    // The inputs and their captions start disabled. Frame2 and Frame3 stay enabled while their
    // inputs are off, and so do Label7, Label8, lblMapName and Frame3's value labels Label11 and
    // Label10.
    for (QWidget *control :
         std::initializer_list<QWidget *>{Frame1, tBank, mBank, tNum, mNum, txPos, xPos, tyPos, yPos, Check1,
                                          lblMoney, Text1, Check2, Check3, Romload, lblSize})
        control->setEnabled(false);

    // std::exchange returns the old previous and stores next, so each call links two neighbours in
    // turn: Check1 to Check2, then Check2 to Text1, and on until yPos to Check3.
    QWidget *previous = Check1;
    for (QWidget *next : std::initializer_list<QWidget *>{Check2, Text1, mBank, mNum, xPos, yPos, Check3})
        setTabOrder(std::exchange(previous, next), next);
}

// The icon waits until the window is on the screen: decoding its images first would delay the window.
void frmMain::paintEvent(QPaintEvent *event)
{
    // The flag is set before the call is queued, so a later paint queues no second icon load.
    if (!m_iconSet) {
        m_iconSet = true;
        // Queued, the icon is set only after this paint returns and the event loop runs again.
        QMetaObject::invokeMethod(
            this, [this] { setWindowIcon(applicationIcon()); }, Qt::QueuedConnection);
    }
    QMainWindow::paintEvent(event);
}
