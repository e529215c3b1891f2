#include "frmMain.h"

#include "Desktop.h"
#include "MapCatalogue.h"
#include "MapNote.h"
#include "MapWindow.h"
#include "NoteArea.h"
#include "PlaySession.h"
#include "PlayWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOption>
#include <QUndoStack>
#include <qdrawutil.h>

namespace {

constexpr QSize kClientSize(413, 305);
const QString kCaption = QStringLiteral("Verindel");

// The drawn icon in its three images (the .ico's, as PNG files: no image plugin to load), and the desktop's
// sharper pictures of it. Larger ones the desktop takes from the installed theme.
QIcon applicationIcon()
{
    QIcon icon;
    for (const char *image : {"verindel-32-2", "verindel-32-16", "verindel-16-16"})
        icon.addFile(QStringLiteral(":/%1.png").arg(QLatin1String(image)));
    for (int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/org.verindel.Verindel.png").arg(size));
    return icon;
}

template <typename Widget>
Widget *makeControl(QWidget *container, const char *name, const QString &text, const QRect &geometry)
{
    auto *widget = new Widget(text, container);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(geometry);
    return widget;
}

// A box that refuses input methods: their text would bypass the key filter and the typed-length limit. Its
// Undo and Redo keys are the program's, whose history holds every change of the boxes, its own included.
class FieldBox final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        return query == Qt::ImEnabled ? QVariant(false) : QLineEdit::inputMethodQuery(query);
    }

protected:
    bool event(QEvent *event) override
    {
        // Left unaccepted, the keys go to the Edit menu's shortcuts.
        if (event->type() == QEvent::ShortcutOverride && undoesOrRedoes(static_cast<QKeyEvent &>(*event)))
            return false;
        return QLineEdit::event(event);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        if (undoesOrRedoes(*event))
            return event->ignore();
        QLineEdit::keyPressEvent(event);
    }

private:
    static bool undoesOrRedoes(const QKeyEvent &key)
    {
        return key.matches(QKeySequence::Undo) || key.matches(QKeySequence::Redo);
    }
};

QLineEdit *makeBox(QWidget *container, const char *name, QLabel *caption, const QRect &geometry)
{
    auto *box = makeControl<FieldBox>(container, name, QString(), geometry);
    // Drops would bypass the key filter and the limit as well.
    box->setAcceptDrops(false);
    caption->setBuddy(box);
    box->setAccessibleName(caption->text().trimmed());
    return box;
}

// Captions keep their place but grow where this system's fonts need more room than the layout gives.
void fitCaption(QWidget *caption)
{
    caption->resize(caption->size().expandedTo(caption->sizeHint()));
}

void setTextColour(QWidget *widget, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Active, role, colour);
    palette.setColor(QPalette::Inactive, role, colour);
    widget->setPalette(palette);
}

QColor systemColour(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(QPalette::Active, role);
}

QColor greyText()
{
    return QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
}

// The layout is measured for this face; Liberation Sans has nearly its widths where it is missing.
QFont windowFont(qreal pointSize)
{
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(pointSize);
    return font;
}

QFont captionFont()
{
    QFont font = windowFont(8.25);
    font.setBold(true);
    return font;
}

// Draws a frame as a line with its caption set into the top edge, as the layout's positions expect; the
// platform style puts the caption above the line, where the controls below it would sit on the line.
class FrameStyle final : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                         const QWidget *widget) const override
    {
        if (control != CC_GroupBox)
            return QProxyStyle::subControlRect(control, option, part, widget);
        const int lineTop = option->fontMetrics.height() / 2;
        switch (part) {
        case SC_GroupBoxFrame:
            return option->rect.adjusted(0, lineTop, 0, 0);
        case SC_GroupBoxContents:
            return option->rect.adjusted(kLine, lineTop + kLine, -kLine, -kLine);
        case SC_GroupBoxLabel:
            return captionRect(option->fontMetrics, static_cast<const QStyleOptionGroupBox *>(option)->text);
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element != PE_FrameGroupBox)
            return QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->save();
        if (const auto *frame = qobject_cast<const QGroupBox *>(widget); frame && !frame->title().isEmpty())
            painter->setClipRegion(QRegion(option->rect) - captionRect(option->fontMetrics, frame->title()));
        qDrawShadeRect(painter, option->rect, option->palette, true, kLine);
        painter->restore();
    }

private:
    static constexpr int kLine = 1;

    static QRect captionRect(const QFontMetrics &metrics, const QString &caption)
    {
        return {6, 0, metrics.horizontalAdvance(caption) + 4, metrics.height()};
    }
};

// A key that types a character, as opposed to one that moves, deletes or changes focus.
bool typesCharacter(const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete:
        return false;
    default:
        return !event.text().isEmpty();
    }
}

// The one local file dropped, where the desktop takes it for a Game Boy image; otherwise none.
QString droppedImage(const QMimeData &dropped)
{
    const QList<QUrl> urls = dropped.urls();
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QString path = urls.constFirst().toLocalFile();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const bool image = type.inherits(QStringLiteral("application/x-gameboy-rom"))
                       || type.inherits(QStringLiteral("application/x-gameboy-color-rom"));
    return image && QFileInfo(path).isFile() ? path : QString();
}

} // namespace

// One step of Undo: the values before a change and after it.
class frmMain::ValuesChange final : public QUndoCommand {
public:
    // A run of typing in one box shares its run, from 1; -1 stands alone.
    ValuesChange(frmMain &window, Values before, Values after, int run)
        : m_window(window), m_before(std::move(before)), m_after(std::move(after)), m_run(run)
    {
    }

    int id() const override { return m_run; }
    bool mergeWith(const QUndoCommand *later) override
    {
        m_after = static_cast<const ValuesChange *>(later)->m_after;
        return true;
    }
    void undo() override { m_window.showValues(m_before); }
    // Recorded once made: only a redo after an undo makes it again.
    void redo() override
    {
        if (m_made)
            m_window.showValues(m_after);
        m_made = true;
    }

private:
    frmMain &m_window;
    Values m_before, m_after;
    int m_run;
    bool m_made = false;
};

frmMain::frmMain(Desktop &desktop)
    : m_desktop(desktop), m_fileCommands(*this, desktop, this), m_aboutCommands(*this, desktop),
      m_check(new PlaySession(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(windowFont(8));
    setAcceptDrops(true);
    m_undo = new QUndoStack(this);

    createMenus();
    createControls();
    bindFieldRules();
    connectCheck();

    setFixedSize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMain::createMenus()
{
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
    mnuNewROM = addItem(mnuFile, "mnuNewROM", QStringLiteral("Open New ROM"), {}, false);
    mnuSave =
        addItem(mnuFile, "mnuSave", QStringLiteral("Save ROM"), QKeySequence(Qt::CTRL | Qt::Key_S), false);
    mnuSavePatch = addItem(mnuFile, "mnuSavePatch", QStringLiteral("Save Patch…"),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), false);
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
    mnuPlay = addItem(mnuView, "mnuPlay", QStringLiteral("Play"), QKeySequence(Qt::Key_F5), false);
    mnuCheck = addItem(mnuView, "mnuCheck", QStringLiteral("Check in the Game"),
                       QKeySequence(Qt::CTRL | Qt::Key_G), false);

    mnuAbout = menuBar()->addMenu(QStringLiteral("&About"));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    mnuCredits = addItem(mnuAbout, "mnuCredits", QStringLiteral("Credits"), {}, true);
    mnuBugs = addItem(mnuAbout, "mnuBugs", QStringLiteral("Bugs/Oddities"), {}, false);
    mnuHelp = addItem(mnuAbout, "mnuHelp", QStringLiteral("Help"), QKeySequence(Qt::Key_F1), true);
    mnuSep = mnuAbout->addSeparator();
    mnuSep->setObjectName(QStringLiteral("mnuSep"));
    mnuSend = addItem(mnuAbout, "mnuSend", QStringLiteral("Send Feedback"), {}, false);

    connect(mnuOpen, &QAction::triggered, this, [this] { m_fileCommands.openRom(); });
    connect(mnuNewROM, &QAction::triggered, this, [this] { m_fileCommands.openNewRom(); });
    connect(mnuSave, &QAction::triggered, this, [this] { m_fileCommands.saveRom(); });
    connect(mnuSavePatch, &QAction::triggered, this, [this] { m_fileCommands.savePatch(); });
    connect(mnuExit, &QAction::triggered, this, [this] { m_fileCommands.exitProgram(); });
    connect(mnuUndo, &QAction::triggered, m_undo, &QUndoStack::undo);
    connect(mnuRedo, &QAction::triggered, m_undo, &QUndoStack::redo);
    connect(m_undo, &QUndoStack::canUndoChanged, mnuUndo, &QAction::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, mnuRedo, &QAction::setEnabled);
    connect(mnuNearest, &QAction::triggered, this, &frmMain::useNearestStart);
    connect(mnuMap, &QAction::triggered, this, &frmMain::showMapWindow);
    connect(mnuPlay, &QAction::triggered, this, &frmMain::play);
    connect(mnuCheck, &QAction::triggered, this, &frmMain::checkInGame);
    connect(mnuCredits, &QAction::triggered, this, [this] { m_aboutCommands.showCredits(); });
    connect(mnuBugs, &QAction::triggered, this, [this] { m_aboutCommands.showBugs(); });
    connect(mnuHelp, &QAction::triggered, this, [this] { m_aboutCommands.showHelp(); });
}

void frmMain::createControls()
{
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
    Check1 =
        makeControl<QCheckBox>(client, "Check1", QStringLiteral("Default Location"), {288, 120, 105, 17});
    Check1->raise();

    Frame2 = makeControl<QGroupBox>(client, "Frame2", QString(), {8, 160, 241, 105});
    lblMoney = makeControl<QLabel>(Frame2, "lblMoney", QStringLiteral("Amount of Money to start off with: "),
                                   {16, 16, 161, 13});
    Text1 = makeBox(Frame2, "Text1", lblMoney, {16, 32, 201, 19});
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

    auto *frameStyle = new FrameStyle;
    frameStyle->setParent(this);
    for (QGroupBox *frame : {Frame1, Frame2, Frame3})
        frame->setStyle(frameStyle);

    Romload->setFont(captionFont());
    lblSize->setFont(captionFont());
    for (QLabel *label : {tBank, tNum, txPos, tyPos, lblMoney, Romload, lblSize})
        setTextColour(label, QPalette::WindowText, systemColour(QPalette::Highlight));
    for (QLabel *label : {Label7, Label8})
        setTextColour(label, QPalette::WindowText, greyText());

    for (QLabel *label : {tBank, tNum, lblMoney, Romload, lblSize})
        label->adjustSize();
    for (QWidget *caption :
         std::initializer_list<QWidget *>{txPos, tyPos, Label7, Label8, Check1, Check2, Check3})
        fitCaption(caption);

    for (QWidget *control :
         std::initializer_list<QWidget *>{Frame1, tBank, mBank, tNum, mNum, txPos, xPos, tyPos, yPos, Check1,
                                          lblMoney, Text1, Check2, Check3, Romload, lblSize})
        control->setEnabled(false);

    setTabOrder(Check1, Check2);
    setTabOrder(Check2, Text1);
    setTabOrder(Text1, mBank);
    setTabOrder(mBank, mNum);
    setTabOrder(mNum, xPos);
    setTabOrder(xPos, yPos);
    setTabOrder(yPos, Check3);
}

void frmMain::bindFieldRules()
{
    m_boxes = {Box{mBank, fields::Field::Bank}, Box{mNum, fields::Field::Number}, Box{xPos, fields::Field::X},
               Box{yPos, fields::Field::Y}, Box{Text1, fields::Field::Money}};
    for (const Box &box : m_boxes) {
        box.edit->installEventFilter(this);
        connect(box.edit, &QLineEdit::textChanged, this, [this, &box] { applyLimit(box); });
        connect(box.edit, &QLineEdit::textEdited, this, [this, &box] { recordTyping(box); });
    }
    for (QLineEdit *location : {mBank, mNum, xPos, yPos})
        connect(location, &QLineEdit::textChanged, this, &frmMain::showMapNote);
    connect(Check1, &QCheckBox::clicked, this, [this](bool checked) {
        Check1Click(checked);
        recordChange();
    });
    connect(Check2, &QCheckBox::clicked, this, [this](bool checked) {
        Check2Click(checked);
        recordChange();
    });
    connect(Check3, &QCheckBox::clicked, this, [this](bool checked) {
        Check3Click(checked);
        recordChange();
    });
}

// The icon waits until the window is on the screen: decoding its images first would delay the window.
void frmMain::paintEvent(QPaintEvent *event)
{
    if (!m_iconSet) {
        m_iconSet = true;
        QMetaObject::invokeMethod(
            this, [this] { setWindowIcon(applicationIcon()); }, Qt::QueuedConnection);
    }
    QMainWindow::paintEvent(event);
}

void frmMain::openFile(const QString &path)
{
    m_fileCommands.openFile(path);
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedImage(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Opened once the drop is over: a message box inside it would hold up the program it came from.
void frmMain::dropEvent(QDropEvent *event)
{
    const QString path = droppedImage(*event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this, [this, path] { m_fileCommands.openFile(path); }, Qt::QueuedConnection);
}

void frmMain::enterRomLoaded()
{
    for (QAction *item : {mnuSave, mnuSavePatch, mnuBugs, mnuSend, mnuNewROM})
        item->setEnabled(true);
    mnuMap->setEnabled(true);
    mnuOpen->setEnabled(false);
    for (QWidget *control :
         std::initializer_list<QWidget *>{mBank, mNum, tBank, tNum, txPos, tyPos, xPos, yPos, Check1, Check2,
                                          Check3, Text1, lblMoney, Frame1, Romload, lblSize})
        control->setEnabled(true);
}

void frmMain::showImagePath(const QString &path)
{
    setWindowTitle(QLatin1Char('[') + path + QLatin1Char(']'));
}

void frmMain::showFileSize(std::uint64_t bytes)
{
    Label10->setText(QString::number(bytes) + QStringLiteral("(bytes)"));
}

void frmMain::showKind(rom::RomKind kind)
{
    Label11->setText(fields::kindName(kind));
}

// Another image's start: nothing of the one before can be undone.
void frmMain::showLocation(const rom::StartLocation &location)
{
    setLocationBoxes({{mBank, QString::number(location.bank)},
                      {mNum, QString::number(location.number)},
                      {xPos, QString::number(location.x)},
                      {yPos, QString::number(location.y)}});
    m_undo->clear();
    m_typingIn = nullptr;
    m_recorded = values();
}

frmMain::Values frmMain::values() const
{
    return {fieldTexts(), {Check1->isChecked(), Check2->isChecked(), Check3->isChecked()}};
}

void frmMain::showValues(const Values &values)
{
    m_typingIn = nullptr;
    Text1->setText(values.texts.money);
    setTextColour(Text1, QPalette::Text,
                  values.texts.money == fields::kMoneyHint ? greyText() : systemColour(QPalette::WindowText));
    Check1->setChecked(values.checks[0]);
    Check2->setChecked(values.checks[1]);
    Check3->setChecked(values.checks[2]);
    setLocationBoxes({{mBank, values.texts.bank},
                      {mNum, values.texts.number},
                      {xPos, values.texts.x},
                      {yPos, values.texts.y}});
    m_recorded = values;
}

void frmMain::recordChange()
{
    m_typingIn = nullptr;
    const Values now = values();
    if (now == m_recorded)
        return;
    m_undo->push(new ValuesChange(*this, m_recorded, now, -1));
    m_recorded = now;
}

void frmMain::recordTyping(const Box &box)
{
    if (m_typingIn != &box) {
        m_typingIn = &box;
        ++m_typingRuns;
    }
    const Values now = values();
    if (now == m_recorded)
        return;
    m_undo->push(new ValuesChange(*this, m_recorded, now, m_typingRuns));
    m_recorded = now;
}

void frmMain::useNearestStart()
{
    if (!m_nearest || !m_nearest->step)
        return;
    chooseStep(m_nearest->step->x, m_nearest->step->y);
}

// Through the boxes' own rules, like any other text put into them, and one step of Undo.
void frmMain::chooseStep(int x, int y)
{
    setLocationBoxes({{xPos, QString::number(x)}, {yPos, QString::number(y)}});
    recordChange();
}

// Boxes set together are one change: the note and the Map window show only the location they make at last.
void frmMain::setLocationBoxes(std::initializer_list<std::pair<QLineEdit *, QString>> texts)
{
    m_settingLocation = true;
    for (const auto &[box, text] : texts)
        box->setText(text);
    m_settingLocation = false;
    showMapNote();
}

fields::FieldTexts frmMain::fieldTexts() const
{
    return {mBank->text(), mNum->text(), xPos->text(), yPos->text(), Text1->text()};
}

const frmMain::Box *frmMain::boxOf(const QObject *object) const
{
    for (const Box &box : m_boxes) {
        if (box.edit == object)
            return &box;
    }
    return nullptr;
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    const Box *box = boxOf(watched);
    if (box && event->type() == QEvent::KeyPress)
        return discardsKey(*box, static_cast<const QKeyEvent &>(*event));
    if (box && event->type() == QEvent::FocusOut && m_typingIn == box)
        m_typingIn = nullptr;
    // Only the primary button: a right click opens the menu with something to copy, a middle click pastes.
    if (watched == Text1 && event->type() == QEvent::MouseButtonPress
        && static_cast<const QMouseEvent *>(event)->button() == Qt::LeftButton)
        Text1Click();
    return QMainWindow::eventFilter(watched, event);
}

// The one key filter of all five boxes.
bool frmMain::discardsKey(const Box &box, const QKeyEvent &event) const
{
    if (!typesCharacter(event))
        return false;
    const QString typed = event.text();
    if (typed.size() != 1 || !fields::passesKeyFilter(typed.front()))
        return true;
    if (fields::isBackspace(typed.front()))
        return false;
    return !fields::typedCharacterFits(box.field, box.edit->text().size(), box.edit->selectedText().size());
}

// Runs on every change, the program's own included; its replacement passes through here again.
void frmMain::applyLimit(const Box &box)
{
    if (const auto limited = fields::limitedText(box.field, box.edit->text())) {
        box.edit->setText(*limited);
        box.edit->setCursorPosition(limited->size());
    }
}

void frmMain::showMaps(const Document &document)
{
    // The location that follows shows them.
    if (m_mapWindow) {
        m_mapWindow->setMaps(document.maps(), document.mapsFailure(), document.release(), document.path());
        m_mapWindow->setPlayer(player());
    }
    // Another image: the game of the one before ends, and its word goes.
    m_check->stop();
    m_gameWord.clear();
    if (m_playWindow) {
        m_playWindow->stop();
        m_playWindow->close();
    }
}

// Play needs an image, a start in the location boxes, and the program that plays.
void frmMain::showPlayable()
{
    const fields::FieldTexts texts = fieldTexts();
    const bool installed = !m_desktop.playProgram().isEmpty();
    const bool start = m_fileCommands.document() && fields::valuesOf(texts).holdLocation();
    const QString why = installed
                            ? QString()
                            : QStringLiteral("Play needs the emulator core: install the package libmgba-dev "
                                             "and build Verindel again.");
    for (QAction *item : {mnuPlay, mnuCheck}) {
        item->setEnabled(installed && start);
        item->setToolTip(why);
    }
    if (m_mapWindow)
        m_mapWindow->setPlayable(mnuPlay->isEnabled(), mnuPlay->toolTip());
}

// The values in the boxes, saved or not, at the Map window's hour; a box left empty plays the image's own.
// None, and the user told why, where the image cannot be played.
std::optional<fields::GameStart> frmMain::gameStart()
{
    auto start = m_fileCommands.document()->gameStart(fieldTexts(), maps::hourOf(timeOfDay()), player(),
                                                      m_desktop.stateFolder());
    if (!start.ok()) {
        m_desktop.showMessage(
            this, Desktop::Icon::Critical,
            QStringLiteral("This image cannot be played: %1.").arg(QString::fromStdString(start.error())));
        return std::nullopt;
    }
    return std::move(start.value());
}

void frmMain::play()
{
    if (!mnuPlay->isEnabled())
        return;
    const auto start = gameStart();
    if (!start)
        return;
    if (!m_playWindow) {
        m_playWindow = new PlayWindow(this, m_desktop);
        connect(m_playWindow, &PlayWindow::restartRequested, this, &frmMain::play);
        connect(m_playWindow, &PlayWindow::playerChosen, this, [this](maps::Player chosen) {
            m_chosenPlayer = chosen;
            if (m_mapWindow)
                m_mapWindow->setPlayer(chosen);
            play();
        });
    }
    m_playWindow->play(*start);
    m_playWindow->open(locationBoxesFrame());
}

// The same game as Play, unseen and unheard, for its word alone.
void frmMain::checkInGame()
{
    if (!mnuCheck->isEnabled())
        return;
    auto start = gameStart();
    if (!start)
        return;
    m_gameWordKey = gameKey();
    if (!start->copy.memory) {
        m_check->stop();
        showGameWord(fields::wordMissingSentence());
        return;
    }
    m_check->start(m_desktop.playProgram(), start->copy, play::Mode::Check, start->statePath,
                   fields::playerInGame(start->player));
    // The bytes are with the game; only what judges its word is kept.
    start->copy.bytes.clear();
    m_checkStart = std::move(*start);
    showGameWord(fields::checkingSentence(0));
}

void frmMain::connectCheck()
{
    // Its word said, the game waits for the next check, which it takes in its place.
    connect(m_check, &PlaySession::progressed, this,
            [this](int frames) { showGameWord(fields::checkingSentence(frames)); });
    connect(m_check, &PlaySession::arrived, this, [this](const play::Word &word) {
        showGameWord(fields::checkSentence(
            fields::judgeWord(word, m_checkStart.maps.get(), *m_checkStart.release, m_checkStart.time),
            m_checkStart.prediction));
    });
    connect(m_check, &PlaySession::frozen, this, [this] { showGameWord(fields::frozenSentence()); });
    connect(m_check, &PlaySession::undecided, this, [this] { showGameWord(fields::undecidedSentence()); });
    connect(m_check, &PlaySession::timedOut, this, [this] { showGameWord(fields::notReachedSentence()); });
    connect(m_check, &PlaySession::ended, this, [this](PlaySession::Ending ending, const QString &reason) {
        showGameWord(fields::endingSentence(ending, reason));
    });
}

// What the game's word was asked for: the boxes' values, the hour and the player.
const maps::MapReader *frmMain::maps() const
{
    const Document *document = m_fileCommands.document();
    return document ? document->maps().get() : nullptr;
}

const maps::Release &frmMain::release() const
{
    const Document *document = m_fileCommands.document();
    return document ? document->release() : maps::Release::goldSilver();
}

// The Map window's hour, or the one the intro offers.
maps::TimeOfDay frmMain::timeOfDay() const
{
    return m_mapWindow ? m_mapWindow->timeOfDay() : maps::TimeOfDay::Day;
}

QString frmMain::gameKey() const
{
    const fields::FieldTexts texts = fieldTexts();
    return QStringList{texts.bank,
                       texts.number,
                       texts.x,
                       texts.y,
                       texts.money,
                       QString::number(static_cast<int>(timeOfDay())),
                       QString::number(static_cast<int>(player()))}
        .join(QLatin1Char('\n'));
}

// The one chosen where the game asks boy or girl; the boy elsewhere.
maps::Player frmMain::player() const
{
    return release().offersGirl() ? m_chosenPlayer : maps::Player::Boy;
}

// Below the note, and first in the Map window's status line; the start is not judged again for it.
void frmMain::showGameWord(const QString &word)
{
    m_gameWord = word;
    lblMapName->setText(word.isEmpty() ? m_mapNote : m_mapNote + QLatin1Char('\n') + word);
    lblMapName->setToolTip(word);
    if (m_mapWindow)
        m_mapWindow->showGameWord(word);
}

// The main window down to its location boxes: what a window beside it must leave in sight.
QRect frmMain::locationBoxesFrame() const
{
    const int boxesBottom = Frame1->mapToGlobal(QPoint(0, Frame1->height() - 1)).y();
    return QRect(frameGeometry().topLeft(), QPoint(frameGeometry().right(), boxesBottom));
}

// The start judged once, at the Map window's hour (the intro's, while it was never opened), for the note and
// the window alike.
void frmMain::showMapNote()
{
    if (m_settingLocation)
        return;
    showPlayable();
    const fields::FieldTexts texts = fieldTexts();
    const maps::TimeOfDay time = timeOfDay();
    const auto start = fields::startOf(texts, maps(), time);
    m_nearest = fields::nearestStart(texts, maps(), time, start);
    mnuNearest->setEnabled(m_nearest && m_nearest->step);
    m_mapNote = fields::mapNote(texts, release().catalogue, maps(), start, m_nearest);
    if (m_mapWindow)
        m_mapWindow->showLocation(texts, start, m_nearest);
    // The game's word stands only for what it was asked for.
    if (!m_gameWord.isEmpty() && gameKey() != m_gameWordKey) {
        m_check->stop();
        m_gameWord.clear();
    }
    showGameWord(m_gameWord);
}

void frmMain::showMapWindow()
{
    if (!m_mapWindow) {
        m_mapWindow = new MapWindow(this, m_desktop);
        const Document *document = m_fileCommands.document();
        m_mapWindow->setMaps(document ? document->maps() : nullptr,
                             document ? document->mapsFailure() : QString(), release(),
                             document ? document->path() : QString());
        m_mapWindow->setPlayer(player());
        showMapNote();
        connect(m_mapWindow, &MapWindow::stepChosen, this, &frmMain::chooseStep);
        connect(m_mapWindow, &MapWindow::mapChosen, this, [this](int group, int number) {
            setLocationBoxes({{mBank, QString::number(group)}, {mNum, QString::number(number)}});
            recordChange();
        });
        connect(m_mapWindow, &MapWindow::timeOfDayChanged, this, &frmMain::showMapNote);
        connect(m_mapWindow, &MapWindow::playRequested, this, &frmMain::play);
        connect(m_mapWindow, &MapWindow::checkRequested, this, &frmMain::checkInGame);
        // Its buttons do what these do: their keys work there as well, one shortcut for each.
        m_mapWindow->addActions({mnuUndo, mnuRedo, mnuNearest, mnuMap, mnuPlay, mnuCheck});
    }
    m_mapWindow->open(locationBoxesFrame());
}

void frmMain::Text1Click()
{
    Text1->clear();
    setTextColour(Text1, QPalette::Text, systemColour(QPalette::ButtonText));
}

void frmMain::Check1Click(bool checked)
{
    if (!checked)
        return;
    setLocationBoxes({{mBank, fields::kDefaultLocation.bank},
                      {mNum, fields::kDefaultLocation.number},
                      {xPos, fields::kDefaultLocation.x},
                      {yPos, fields::kDefaultLocation.y}});
}

void frmMain::applyMoneyPreset(const fields::MoneyPreset &preset)
{
    setTextColour(Text1, QPalette::Text, systemColour(QPalette::WindowText));
    Text1->setText(preset.amount);
    Check2->setChecked(preset.defaultAmountChecked);
    Check3->setChecked(preset.maximumAmountChecked);
}

void frmMain::Check2Click(bool checked)
{
    if (checked)
        applyMoneyPreset(fields::kDefaultAmount);
}

void frmMain::Check3Click(bool checked)
{
    if (checked)
        applyMoneyPreset(fields::kMaximumAmount);
}
