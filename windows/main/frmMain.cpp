#include "frmMain.h"

#include "ClassicLook.h"
#include "Desktop.h"
#include "GameCheck.h"
#include "MapCatalogue.h"
#include "MapNote.h"
#include "MapWindow.h"
#include "Messages.h"
#include "PlaySession.h"
#include "PlayWindow.h"
#include "TownMapWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

using namespace classic;

namespace {

const QString kCaption = QStringLiteral("Verindel");
// Long enough that typing a number checks it once, short enough that the word comes within half a second.
constexpr std::chrono::milliseconds kSettlingTime{250};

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

frmMain::frmMain(Desktop &desktop)
    : m_desktop(desktop), m_fileCommands(*this, desktop, this), m_aboutCommands(*this, desktop),
      m_check(new GameCheck(this)), m_settling(new QTimer(this)), m_preparation(new PlaySession(this)),
      m_toPrepare(new QTimer(this))
{
    m_settling->setSingleShot(true);
    m_settling->setInterval(kSettlingTime);
    connect(m_settling, &QTimer::timeout, this, &frmMain::valuesSettled);
    // Once the window has shown what changed; a game asked at once takes the preparation's place.
    m_toPrepare->setSingleShot(true);
    connect(m_toPrepare, &QTimer::timeout, this, &frmMain::prepareState);
    for (const auto over : {&PlaySession::prepared, &PlaySession::timedOut})
        connect(m_preparation, over, m_preparation, &PlaySession::stop);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAcceptDrops(true);

    createMenus();
    connectMenus();
    createControls();
    bindFieldRules();
    connect(m_check, &GameCheck::sentenceChanged, this, &frmMain::showGameWord);

    setFixedSize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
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
        connect(location, &QLineEdit::textChanged, this, &frmMain::judgeStart);
    connect(Text1, &QLineEdit::textChanged, this, &frmMain::valuesChanged);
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

void frmMain::openFile(const QString &path, const std::string &localPath)
{
    m_fileCommands.openFile(path, localPath);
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
    mnuTownMap->setEnabled(true);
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
    Label11->setText(doc::kindName(kind));
}

// Another image's start: nothing of the one before can be undone.
void frmMain::showLocation(const rom::StartLocation &location)
{
    setLocationBoxes({{mBank, QString::number(location.bank)},
                      {mNum, QString::number(location.number)},
                      {xPos, QString::number(location.x)},
                      {yPos, QString::number(location.y)}});
    history()->restart(values());
    showUndoable();
}

EditedValues frmMain::values() const
{
    return {fieldTexts(), {Check1->isChecked(), Check2->isChecked(), Check3->isChecked()}};
}

// What Undo or Redo took the values to; none where there was nothing to take.
void frmMain::showValues(const std::optional<EditedValues> &taken)
{
    showUndoable();
    if (!taken)
        return;
    const EditedValues &values = *taken;
    Text1->setText(values.texts.money);
    setTextColour(Text1, QPalette::Text,
                  values.texts.money == fields::kMoneyHint ? greyText() : systemColour(QPalette::WindowText));
    Check1->setChecked(values.presets[0]);
    Check2->setChecked(values.presets[1]);
    Check3->setChecked(values.presets[2]);
    setLocationBoxes({{mBank, values.texts.bank},
                      {mNum, values.texts.number},
                      {xPos, values.texts.x},
                      {yPos, values.texts.y}});
}

ValuesHistory *frmMain::history()
{
    OpenedImage *document = m_fileCommands.document();
    return document ? &document->history() : nullptr;
}

void frmMain::showUndoable()
{
    mnuUndo->setEnabled(history() && history()->canUndo());
    mnuRedo->setEnabled(history() && history()->canRedo());
}

void frmMain::recordChange()
{
    if (ValuesHistory *recorded = history())
        recorded->record(values());
    showUndoable();
}

void frmMain::recordTyping(const Box &box)
{
    if (ValuesHistory *recorded = history())
        recorded->recordTyping(values(), box.field);
    showUndoable();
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
    judgeStart();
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
    if (box && event->type() == QEvent::FocusOut && history())
        history()->endTyping();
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
    return !fields::typedCharacterFits(box.field, lastMap(), box.edit->text().size(),
                                       box.edit->selectedText().size());
}

// Runs on every change, the program's own included; its replacement passes through here again.
void frmMain::applyLimit(const Box &box)
{
    if (const auto limited = fields::limitedText(box.field, lastMap(), box.edit->text())) {
        box.edit->setText(*limited);
        box.edit->setCursorPosition(limited->size());
    }
}

void frmMain::showMaps(const OpenedImage &document)
{
    // The location that follows shows them.
    if (m_mapWindow)
        fillMapWindow(&document);
    if (m_townMapWindow)
        fillTownMapWindow(&document);
    // Another image: the game of the one before ends, and its word goes.
    m_check->dropUnless();
    endPreparation();
    m_preparedFor.reset();
    if (m_playWindow) {
        m_playWindow->stop();
        m_playWindow->close();
    }
}

// The start judged once, at the Map window's hour (the intro's, while it was never opened), for the note and
// the window alike.
void frmMain::judgeStart()
{
    if (m_settingLocation)
        return;
    showPlayable();
    const fields::FieldTexts texts = fieldTexts();
    const maps::TimeOfDay time = timeOfDay();
    const auto start = doc::judgedStart(texts, maps(), time);
    m_nearest = doc::nearestStart(texts, maps(), time, start);
    mnuNearest->setEnabled(m_nearest && m_nearest->step);
    m_mapNote = doc::mapNote(texts, release().catalogue, maps(), start, m_nearest);
    if (m_mapWindow)
        m_mapWindow->showLocation(texts, start, m_nearest);
    if (m_townMapWindow)
        m_townMapWindow->showLocation(texts, time);
    valuesChanged();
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
