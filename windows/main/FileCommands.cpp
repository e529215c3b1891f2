#include "FileCommands.h"

#include "Desktop.h"
#include "FileOperations.h"
#include "Messages.h"
#include "RomView.h"

#include <QFileInfo>

namespace {

const QString kDialogTitle = QStringLiteral("Open your favorite Pokemon ROM");
const QString kDialogFilter = QStringLiteral("GBC ROMs(*.gbc);;All Files (*.*)");
const QString kUnsupportedMessage =
    QStringLiteral("You are using a ROM that is unsupported by this program.\r\n"
                   "Please Open a new Gold/Silver ROM, once you open the program "
                   "again.");
const QString kFillMessage = QStringLiteral("Please fill all textboxes in.");
const QString kPatchTitle = QStringLiteral("Save Patch");
const QString kIpsFilter = QStringLiteral("IPS patches (*.ips)");
const QString kBpsFilter = QStringLiteral("BPS patches (*.bps)");
const QString kPatchFilters = kIpsFilter + QStringLiteral(";;") + kBpsFilter;

} // namespace

FileCommands::FileCommands(RomView &view, Desktop &desktop, QWidget *dialogParent)
    : m_view(view), m_desktop(desktop), m_dialogParent(dialogParent)
{
}

void FileCommands::openRom()
{
    open(true);
}

void FileCommands::openNewRom()
{
    open(false);
}

void FileCommands::openFile(const QString &path, const std::string &localPath)
{
    load(QFileInfo(path).absoluteFilePath(), !m_document, localPath);
}

void FileCommands::open(bool firstLoad)
{
    const QString path = m_desktop.openFileName(m_dialogParent, kDialogTitle, kDialogFilter);
    if (!path.isEmpty())
        load(path, firstLoad);
}

void FileCommands::load(const QString &path, bool firstLoad, const std::string &localPath)
{
    OpenedImage::Opening opening = OpenedImage::open(path, localPath);
    switch (opening.outcome) {
    case rom::Outcome::Unsupported:
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, kUnsupportedMessage);
        m_desktop.endProgram();
        return;
    case rom::Outcome::Failed:
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical,
                              doc::loadFailure(path, opening.reason));
        return;
    case rom::Outcome::Ok:
        break;
    }

    m_document = std::move(opening.document);
    m_view.showFileSize(m_document->fileSize());
    m_view.showImagePath(path);
    if (firstLoad)
        m_view.enterRomLoaded();
    // The maps first, so that nothing showing the new location draws it from the image loaded before.
    m_view.showMaps(*m_document);
    m_view.showLocation(m_document->held().location);
    m_view.showKind(m_document->kind());
    if (const QString warning = m_document->shortImageWarning(); !warning.isEmpty())
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, warning);
}

std::optional<fields::StartValues> FileCommands::valuesToWrite()
{
    const fields::FieldTexts texts = m_view.fieldTexts();
    if (!fields::passesFillCheck(texts)) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::None, kFillMessage);
        return std::nullopt;
    }
    const auto converted = fields::convert(texts, m_document->lastMap());
    if (const auto *invalid = std::get_if<fields::Field>(&converted)) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::None,
                              doc::invalidValueMessage(*invalid, m_document->lastMap()));
        return std::nullopt;
    }
    return std::get<fields::StartValues>(converted);
}

void FileCommands::saveRom()
{
    const auto values = valuesToWrite();
    if (!values)
        return;
    const doc::Said saved = doc::saveImage(*m_document, *values);
    if (!saved.done) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, saved.sentence);
        return;
    }
    m_view.showSaved(*m_document);
    m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, saved.sentence);
}

void FileCommands::savePatch()
{
    const auto values = valuesToWrite();
    if (!values)
        return;
    if (const auto refused = doc::patchRefusal(*m_document)) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, *refused);
        return;
    }
    const Desktop::SaveChoice chosen = m_desktop.saveFileName(
        m_dialogParent, kPatchTitle, kPatchFilters, besideImage(m_document->path(), QStringLiteral(".ips")));
    if (chosen.path.isEmpty())
        return;
    const doc::Said saved = doc::savePatch(*m_document, *values, chosen.path);
    m_desktop.showMessage(m_dialogParent, saved.done ? Desktop::Icon::Information : Desktop::Icon::Critical,
                          saved.sentence);
}

void FileCommands::exitProgram()
{
    m_desktop.endProgram();
}
