#include "FileCommands.h"

#include "Desktop.h"
#include "FieldRules.h"
#include "RomPatcher.h"
#include "RomView.h"

#include <QFile>

namespace {

const QString kDialogTitle = QStringLiteral("Open your favorite Pokemon ROM");
const QString kDialogFilter = QStringLiteral("GBC ROMs(*.gbc);;All Files (*.*)");
const QString kUnsupportedMessage =
    QStringLiteral("You are using a ROM that is unsupported by this program.\r\n"
                   "Please Open a new Gold/Silver ROM, once you open the program "
                   "again.");
const QString kFillMessage = QStringLiteral("Please fill all textboxes in.");
const QString kSavedMessage = QStringLiteral("Changes were successfully made");

std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString failureMessage(const QString &action, const QString &path, const std::string &reason)
{
    return QStringLiteral("%1 %2\n\nReason: %3.").arg(action, path, QString::fromStdString(reason));
}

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

void FileCommands::open(bool firstLoad)
{
    const QString path = m_desktop.openFileName(m_dialogParent, kDialogTitle, kDialogFilter);
    if (path.isEmpty())
        return;

    rom::ReadResult image = rom::readStartData(localPath(path));
    switch (image.outcome) {
    case rom::Outcome::Unsupported:
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, kUnsupportedMessage);
        m_desktop.endProgram();
        return;
    case rom::Outcome::Failed:
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical,
                              failureMessage(QStringLiteral("Could not load"), path, image.reason));
        return;
    case rom::Outcome::Ok:
        break;
    }

    m_path = path;
    m_identity = image.identity;
    m_view.showFileSize(image.fileSize);
    m_view.showImagePath(path);
    if (firstLoad)
        m_view.enterRomLoaded();
    m_image = image.image;
    // The maps first, so that nothing showing the new location draws it from the image loaded before.
    m_view.showMaps(maps::MapReader::fromImage(std::move(image.image)));
    m_view.showLocation(image.location);
    m_view.showKind(image.kind);
}

void FileCommands::saveRom()
{
    const fields::FieldTexts texts = m_view.fieldTexts();
    if (!fields::passesFillCheck(texts)) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::None, kFillMessage);
        return;
    }
    const auto converted = fields::convert(texts);
    if (const auto *invalid = std::get_if<fields::Field>(&converted)) {
        m_desktop.showMessage(
            m_dialogParent, Desktop::Icon::None,
            QStringLiteral("%1 must be a whole number from 0 to %2. Please correct it; nothing "
                           "was saved.")
                .arg(fields::captionOf(*invalid))
                .arg(fields::ruleFor(*invalid).upperLimit));
        return;
    }
    const auto &values = std::get<fields::StartValues>(converted);
    const rom::WriteResult written =
        rom::writeStartData(localPath(m_path), values.location, values.amount, m_identity);
    if (written.identity)
        m_identity = written.identity;
    if (written.outcome != rom::Outcome::Ok) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical,
                              failureMessage(QStringLiteral("Could not save"), m_path, written.reason));
        return;
    }
    m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, kSavedMessage);
}

void FileCommands::exitProgram()
{
    m_desktop.endProgram();
}
