#include "FileCommands.h"

#include "Desktop.h"
#include "Document.h"
#include "FileOperations.h"
#include "Messages.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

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

FileCommands::FileCommands(Document &document, Desktop &desktop, QWidget *dialogParent)
    : m_document(document), m_desktop(desktop), m_dialogParent(dialogParent)
{
}

void FileCommands::openFile(const QString &path, const std::string &localPath)
{
    load(QFileInfo(path).absoluteFilePath(), localPath);
}

void FileCommands::openRom()
{
    const QString path = m_desktop.openFileName(m_dialogParent, kDialogTitle, kDialogFilter);
    if (!path.isEmpty())
        load(path);
}

void FileCommands::load(const QString &path, const std::string &localPath)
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

    m_document.setImage(std::move(*opening.document));
    if (const QString warning = m_document.image()->shortImageWarning(); !warning.isEmpty())
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, warning);
}

std::optional<fields::StartValues> FileCommands::valuesToWrite()
{
    const fields::FieldTexts &texts = m_document.values().texts;
    if (!fields::passesFillCheck(texts)) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::None, kFillMessage);
        return std::nullopt;
    }
    const auto converted = fields::convert(texts, m_document.lastMap());
    if (const auto *invalid = std::get_if<fields::Field>(&converted)) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::None,
                              doc::invalidValueMessage(*invalid, m_document.lastMap()));
        return std::nullopt;
    }
    return std::get<fields::StartValues>(converted);
}

void FileCommands::saveRom()
{
    const auto values = valuesToWrite();
    if (!values)
        return;
    const doc::Said saved = doc::saveImage(*m_document.image(), *values);
    if (!saved.done) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, saved.sentence);
        return;
    }
    m_document.markSaved();
    m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, saved.sentence);
}

void FileCommands::savePatch()
{
    const auto values = valuesToWrite();
    if (!values)
        return;
    if (const auto refused = doc::patchRefusal(*m_document.image())) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, *refused);
        return;
    }
    const Desktop::SaveChoice chosen =
        m_desktop.saveFileName(m_dialogParent, kPatchTitle, kPatchFilters,
                               besideImage(m_document.image()->path(), QStringLiteral(".ips")));
    if (chosen.path.isEmpty())
        return;
    const doc::Said saved = doc::savePatch(*m_document.image(), *values, chosen.path);
    m_desktop.showMessage(m_dialogParent, saved.done ? Desktop::Icon::Information : Desktop::Icon::Critical,
                          saved.sentence);
}

void FileCommands::exitProgram()
{
    m_desktop.endProgram();
}

// The one local file dropped, where the desktop takes it for a Game Boy image; otherwise none.
QString FileCommands::droppedImage(const QMimeData &dropped)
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
