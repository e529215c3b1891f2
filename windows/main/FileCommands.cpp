/*
 * Carries out the File menu's commands against a Document, showing every dialog and message
 * through Desktop over the dialog parent. Open ROM, Open Project Folder, a drop and a path given
 * by the caller all lead to load. load sends folders to loadProject and files to
 * OpenedImage::open, then passes the result to the document. Save ROM and Save Patch both get
 * their values from valuesToWrite first, which checks and converts the box texts. They then write
 * through the doc functions and report each sentence those return.
 */
#include "FileCommands.h"

#include "Desktop.h"
#include "Document.h"
#include "FileOperations.h"
#include "Messages.h"

#include <QDir>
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
const QString kProjectTitle = QStringLiteral("Open Project Folder");
const QString kChooseImageLabel =
    QStringLiteral("The project has several built images. Which one shows its maps and plays its game?");
const QString kFillMessage = QStringLiteral("Please fill all textboxes in.");
const QString kPatchTitle = QStringLiteral("Save Patch");
const QString kIpsFilter = QStringLiteral("IPS patches (*.ips)");
const QString kBpsFilter = QStringLiteral("BPS patches (*.bps)");
// The two filters are joined with ";;", the separator between filters in a Qt file filter string.
const QString kPatchFilters = kIpsFilter + QStringLiteral(";;") + kBpsFilter;

} // namespace

FileCommands::FileCommands(Document &document, Desktop &desktop, QWidget *dialogParent)
    : m_document(document), m_desktop(desktop), m_dialogParent(dialogParent)
{
}

void FileCommands::openFile(const QString &path, const std::string &localPath)
{
    // Made absolute first, so a relative path resolves against the working directory at the moment
    // of opening.
    load(QFileInfo(path).absoluteFilePath(), localPath);
}

void FileCommands::openRom()
{
    const QString path = m_desktop.openFileName(m_dialogParent, kDialogTitle, kDialogFilter);
    if (!path.isEmpty())
        load(path);
}

void FileCommands::openProject()
{
    const QString folder = m_desktop.openFolderName(m_dialogParent, kProjectTitle);
    if (!folder.isEmpty())
        load(folder);
}

void FileCommands::load(const QString &path, const std::string &localPath)
{
    if (QFileInfo(path).isDir()) {
        loadProject(path);
        return;
    }
    OpenedImage::Opening opening = OpenedImage::open(path, localPath);
    switch (opening.outcome) {
    // An unsupported image ends the program after its message. A failed one only reports and
    // leaves the current document as it was.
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

    // opening.document is dereferenced only here, on Ok. The short-image warning is shown after
    // the new image is already in place.
    m_document.setImage(std::move(*opening.document));
    if (const QString warning = m_document.image()->shortImageWarning(); !warning.isEmpty())
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, warning);
}

// An unbuilt project still opens: its start and money are edited in the sources alone.
void FileCommands::loadProject(const QString &folder)
{
    auto project = sources::readProject(folder);
    // A folder that cannot be read as a project is reported and leaves the current document
    // unchanged.
    if (!project.ok()) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical,
                              doc::loadFailure(folder, project.error().toStdString()));
        return;
    }
    const auto chosen = chosenImage(folder);
    // No value means the user declined the choice: nothing loads.
    if (!chosen)
        return;
    auto [image, noImage] = doc::openBuiltImage(project.value(), *chosen);
    // An empty chosen path means the project has no current built image. In that case no message
    // is shown and the project opens without an image.
    if (!image && !chosen->isEmpty())
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, noImage);
    // The warning is taken before the project is moved into the document, then shown once the
    // document holds it.
    const QString moneyWarning = doc::moneyOverTheBox(project.value());
    m_document.setProject(std::move(project.value()), std::move(image), noImage);
    if (!moneyWarning.isEmpty())
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, moneyWarning);
}

std::optional<QString> FileCommands::chosenImage(const QString &folder)
{
    const QStringList current = sources::currentImages(folder);
    // With no built image, value(0) yields an empty string; with one, it is taken without asking.
    if (current.size() < 2)
        return current.value(0);
    QStringList names;
    for (const QString &image : current)
        names.append(QDir(folder).relativeFilePath(image));
    const QString name = m_desktop.chooseItem(m_dialogParent, kProjectTitle, kChooseImageLabel, names);
    if (name.isEmpty())
        return std::nullopt;
    return QDir(folder).filePath(name);
}

std::optional<fields::StartValues> FileCommands::valuesToWrite()
{
    const fields::FieldTexts &texts = m_document.values().texts;
    // The fill check comes before conversion. The conversion either yields the start values or
    // names the first field it rejects, judged against the last map.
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
    // A project saves only the location and the amount; an image takes every converted value.
    const doc::Said saved = m_document.isProject()
                                ? doc::saveProject(*m_document.project(), values->location, values->amount)
                                : doc::saveImage(*m_document.image(), *values);
    if (!saved.done) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, saved.sentence);
        return;
    }
    // The document is marked saved only on success, so a failed save keeps it unsaved.
    m_document.markSaved();
    m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, saved.sentence);
}

void FileCommands::savePatch()
{
    // Projects are refused before any value is checked, so no fill or value message appears for
    // them.
    if (m_document.isProject()) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical,
                              doc::projectPatchRefusal(m_document.path()));
        return;
    }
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
    // An empty path means the save dialog was cancelled.
    if (chosen.path.isEmpty())
        return;
    const doc::Said saved = doc::savePatch(*m_document.image(), *values, chosen.path);
    // The outcome is reported either way, and the document is never marked saved, since a patch
    // leaves the image as it was.
    m_desktop.showMessage(m_dialogParent, saved.done ? Desktop::Icon::Information : Desktop::Icon::Critical,
                          saved.sentence);
}

void FileCommands::exitProgram()
{
    m_desktop.endProgram();
}

QString FileCommands::droppedFile(const QMimeData &dropped)
{
    const QList<QUrl> urls = dropped.urls();
    // Anything other than exactly one local file is refused.
    if (urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QString path = urls.constFirst().toLocalFile();
    // A project folder is accepted before the type check. A file passes only when its type
    // inherits one of the two Game Boy types and the path is a regular file.
    if (sources::isProject(path))
        return path;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const bool image = type.inherits(QStringLiteral("application/x-gameboy-rom"))
                       || type.inherits(QStringLiteral("application/x-gameboy-color-rom"));
    return image && QFileInfo(path).isFile() ? path : QString();
}
