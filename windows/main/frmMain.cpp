#include "frmMain.h"

#include "ClassicLook.h"
#include "Desktop.h"
#include "Document.h"
#include "GameRuns.h"
#include "Messages.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScreen>

using namespace classic;

namespace {

const QString kCaption = QStringLiteral("Verindel");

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

} // namespace

frmMain::frmMain(Desktop &desktop)
    : m_desktop(desktop), m_document(new Document(desktop, this)), m_fileCommands(*m_document, desktop, this),
      m_aboutCommands(*this, desktop)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAcceptDrops(true);

    createMenus();
    connectMenus();
    createControls();
    bindBoxes();
    bindDocument();

    setFixedSize(kClientSize.width(), kClientSize.height() + menuBar()->sizeHint().height());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmMain::bindBoxes()
{
    m_boxes = {Box{mBank, fields::Field::Bank}, Box{mNum, fields::Field::Number}, Box{xPos, fields::Field::X},
               Box{yPos, fields::Field::Y}, Box{Text1, fields::Field::Money}};
    for (const Box &box : m_boxes) {
        box.edit->installEventFilter(this);
        connect(box.edit, &QLineEdit::textChanged, this, [this, &box] {
            applyLimit(box);
            giveValues();
        });
        // Edited comes before changed: the typed text is given first.
        connect(box.edit, &QLineEdit::textEdited, this, [this, &box] {
            giveValues();
            m_document->recordTyping(box.field);
        });
    }
    for (const auto &[check, click] :
         {std::pair{Check1, &frmMain::Check1Click}, std::pair{Check2, &frmMain::Check2Click},
          std::pair{Check3, &frmMain::Check3Click}}) {
        connect(check, &QCheckBox::clicked, this, [this, click](bool checked) {
            (this->*click)(checked);
            giveValues();
            m_document->record();
        });
    }
}

void frmMain::bindDocument()
{
    connect(m_document, &Document::imageChanged, this, &frmMain::showImage);
    connect(m_document, &Document::valuesChanged, this, &frmMain::showValues);
    connect(m_document, &Document::historyChanged, this, &frmMain::showUndoable);
    connect(m_document, &Document::gameWordChanged, this, &frmMain::showNote);
    m_document->runs().setCheckingAsYouGo(mnuCheckAsYouGo->isChecked());
    showPlayable();
}

void frmMain::openFile(const QString &path, const std::string &localPath)
{
    m_fileCommands.openFile(path, localPath);
}

void frmMain::dragEnterEvent(QDragEnterEvent *event)
{
    if (!FileCommands::droppedFile(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// Opened once the drop is over: a message box inside it would hold up the program it came from.
void frmMain::dropEvent(QDropEvent *event)
{
    const QString path = FileCommands::droppedFile(*event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this, [this, path] { m_fileCommands.openFile(path); }, Qt::QueuedConnection);
}

// A project shows its built image's kind and size, where it has one.
void frmMain::showImage()
{
    const OpenedImage *image = m_document->image();
    Label10->setText(image ? QString::number(image->fileSize()) + QStringLiteral("(bytes)") : QString());
    setWindowTitle(QLatin1Char('[') + m_document->path() + QLatin1Char(']'));
    for (QAction *item : {mnuSave, mnuBugs, mnuSend, mnuNewROM, mnuMap, mnuTownMap})
        item->setEnabled(true);
    mnuSavePatch->setEnabled(!m_document->isProject());
    mnuOpen->setEnabled(false);
    for (QWidget *control :
         std::initializer_list<QWidget *>{mBank, mNum, tBank, tNum, txPos, tyPos, xPos, yPos, Check1, Check2,
                                          Check3, Text1, lblMoney, Frame1, Romload, lblSize})
        control->setEnabled(true);
    Label11->setText(m_document->kindName());
}

EditedValues frmMain::values() const
{
    return {{mBank->text(), mNum->text(), xPos->text(), yPos->text(), Text1->text()},
            {Check1->isChecked(), Check2->isChecked(), Check3->isChecked()}};
}

void frmMain::giveValues()
{
    if (!m_showingValues)
        m_document->setValues(values());
}

// The document's values, whoever changed them; a box that held them already is left alone, with its cursor.
void frmMain::showValues()
{
    const EditedValues &values = m_document->values();
    // Undone, redone, or another image's: the boxes take them as they would be typed.
    const bool fromElsewhere = values != this->values();
    m_showingValues = true;
    for (const auto &[box, text] : {std::pair{mBank, values.texts.bank}, std::pair{mNum, values.texts.number},
                                    std::pair{xPos, values.texts.x}, std::pair{yPos, values.texts.y},
                                    std::pair{Text1, values.texts.money}}) {
        if (box->text() != text)
            box->setText(text);
    }
    m_showingValues = false;
    if (fromElsewhere) {
        setTextColour(Text1, QPalette::Text,
                      values.texts.money == fields::kMoneyHint ? greyText()
                                                               : systemColour(QPalette::WindowText));
        Check1->setChecked(values.presets[0]);
        Check2->setChecked(values.presets[1]);
        Check3->setChecked(values.presets[2]);
    }
    mnuNearest->setEnabled(m_document->nearest() && m_document->nearest()->step);
    showNote();
    showPlayable();
}

// The note on the start, and below it the game's word.
void frmMain::showNote()
{
    const QString &word = m_document->runs().word();
    lblMapName->setText(word.isEmpty() ? m_document->mapNote()
                                       : m_document->mapNote() + QLatin1Char('\n') + word);
    lblMapName->setToolTip(word);
}

void frmMain::showUndoable()
{
    mnuUndo->setEnabled(m_document->canUndo());
    mnuRedo->setEnabled(m_document->canRedo());
}

// Play needs an image, a start in the location boxes, and the program that plays.
void frmMain::showPlayable()
{
    for (QAction *item : {mnuPlay, mnuCheck}) {
        item->setEnabled(m_document->runs().playable());
        item->setToolTip(m_document->runs().missingProgram());
    }
}

// Boxes set together are one change: the note and the other windows show only the location they make at last.
void frmMain::setLocationBoxes(const fields::LocationTexts &texts)
{
    m_showingValues = true;
    for (const auto &[box, text] : {std::pair{mBank, texts.bank}, std::pair{mNum, texts.number},
                                    std::pair{xPos, texts.x}, std::pair{yPos, texts.y}})
        box->setText(text);
    m_showingValues = false;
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
    if (box && event->type() == QEvent::FocusOut)
        m_document->endTyping();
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
    return !fields::typedCharacterFits(box.field, m_document->lastMap(), box.edit->text().size(),
                                       box.edit->selectedText().size());
}

// Runs on every change, the program's own included; its replacement passes through here again.
void frmMain::applyLimit(const Box &box)
{
    if (const auto limited = fields::limitedText(box.field, m_document->lastMap(), box.edit->text())) {
        box.edit->setText(*limited);
        box.edit->setCursorPosition(limited->size());
    }
}

void frmMain::Text1Click()
{
    Text1->clear();
    setTextColour(Text1, QPalette::Text, systemColour(QPalette::ButtonText));
}

void frmMain::Check1Click(bool checked)
{
    if (checked)
        setLocationBoxes(fields::kDefaultLocation);
}

void frmMain::applyMoneyPreset(const fields::MoneyPreset &preset)
{
    setTextColour(Text1, QPalette::Text, systemColour(QPalette::WindowText));
    m_showingValues = true;
    Text1->setText(preset.amount);
    m_showingValues = false;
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
