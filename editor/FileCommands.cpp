/*
 * Carries out the File menu: open an image, write the start location and amount into it, save them
 * as a patch, and exit. load reads the start data and keeps the path, identity, places and image
 * bytes. saveRom writes back to the kept path with the kept identity. savePatch builds its patch
 * from the kept bytes and places. Both saveRom and savePatch get their values through
 * valuesToWrite, which stops them with a message when a box is empty or out of range. Dialogs and
 * messages all go through Desktop.
 */
#include "FileCommands.h"

#include "Desktop.h"
#include "FieldRules.h"
#include "Patch.h"
#include "RomPatcher.h"
#include "RomView.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kDialogTitle = QStringLiteral("Open your favorite Pokemon ROM");
const QString kDialogFilter = QStringLiteral("GBC ROMs(*.gbc);;All Files (*.*)");
const QString kUnsupportedMessage =
    QStringLiteral("You are using a ROM that is unsupported by this program.\r\n"
                   "Please Open a new Gold/Silver ROM, once you open the program "
                   "again.");
const QString kFillMessage = QStringLiteral("Please fill all textboxes in.");
const QString kSavedMessage = QStringLiteral("Changes were successfully made");
const QString kPatchTitle = QStringLiteral("Save Patch");
const QString kIpsFilter = QStringLiteral("IPS patches (*.ips)");
const QString kBpsFilter = QStringLiteral("BPS patches (*.bps)");
const QString kPatchFilters = kIpsFilter + QStringLiteral(";;") + kBpsFilter;

// Converts the path to the local 8-bit file name encoding that the rom functions take.
std::string localPath(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

QString failureMessage(const QString &action, const QString &path, const std::string &reason)
{
    return QStringLiteral("%1 %2\n\nReason: %3.").arg(action, path, QString::fromStdString(reason));
}

// The filter chosen, unless the name says the other format: a patcher goes by the name.
rom::PatchFormat patchFormatOf(const Desktop::SaveChoice &chosen)
{
    // The suffix wins over the filter: "start.bps" saved under the IPS filter gives BPS. A name
    // with no such suffix, such as "start", takes the chosen filter's format.
    const QString suffix = QFileInfo(chosen.path).suffix().toLower();
    if (suffix == QLatin1String("ips") || suffix == QLatin1String("bps"))
        return suffix == QLatin1String("ips") ? rom::PatchFormat::Ips : rom::PatchFormat::Bps;
    return chosen.filter == kBpsFilter ? rom::PatchFormat::Bps : rom::PatchFormat::Ips;
}

} // namespace

FileCommands::FileCommands(RomView &view, Desktop &desktop, QWidget *dialogParent)
    : m_view(view), m_desktop(desktop), m_dialogParent(dialogParent)
{
}

void FileCommands::openRom()
{
    // Only the first load moves the view into its loaded state; openNewRom loads without doing so
    // again.
    open(true);
}

void FileCommands::openNewRom()
{
    open(false);
}

void FileCommands::openFile(const QString &path)
{
    // A path given from outside counts as the first load only while no image has been loaded.
    load(QFileInfo(path).absoluteFilePath(), m_path.isEmpty());
}

void FileCommands::open(bool firstLoad)
{
    const QString path = m_desktop.openFileName(m_dialogParent, kDialogTitle, kDialogFilter);
    if (!path.isEmpty())
        load(path, firstLoad);
}

void FileCommands::load(const QString &path, bool firstLoad)
{
    rom::ReadResult image = rom::readStartData(localPath(path));
    switch (image.outcome) {
    case rom::Outcome::Unsupported:
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical, kUnsupportedMessage);
        // An unsupported image ends the program after the message. A failed load returns before
        // any kept state changes, so the earlier image stays in use.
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
    m_places = image.places;
    m_view.showFileSize(image.fileSize);
    m_view.showImagePath(path);
    // The state above is updated only after an Ok outcome.
    if (firstLoad)
        m_view.enterRomLoaded();
    // Set before image.image is moved into the reader below; in the other order it would take the
    // moved-from value.
    m_image = image.image;
    // The maps first, so that nothing showing the new location draws it from the image loaded before.
    const maps::Release &release =
        image.kind == rom::RomKind::Crystal ? maps::Release::crystal() : maps::Release::goldSilver();
    m_view.showMaps(release, maps::MapReader::fromImage(std::move(image.image), release));
    m_view.showLocation(image.location);
    m_view.showKind(image.kind);
}

std::optional<fields::StartValues> FileCommands::valuesToWrite()
{
    const fields::FieldTexts texts = m_view.fieldTexts();
    // The fill check comes first; convert then reports either the first field that failed or the
    // values.
    if (!fields::passesFillCheck(texts)) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::None, kFillMessage);
        return std::nullopt;
    }
    const auto converted = fields::convert(texts);
    if (const auto *invalid = std::get_if<fields::Field>(&converted)) {
        m_desktop.showMessage(
            m_dialogParent, Desktop::Icon::None,
            QStringLiteral("%1 must be a whole number from 0 to %2. Please correct it; nothing "
                           "was saved.")
                .arg(fields::captionOf(*invalid))
                .arg(fields::ruleFor(*invalid).upperLimit));
        return std::nullopt;
    }
    return std::get<fields::StartValues>(converted);
}

void FileCommands::saveRom()
{
    const auto values = valuesToWrite();
    if (!values)
        return;
    const rom::WriteResult written =
        rom::writeStartData(localPath(m_path), values->location, values->amount, m_identity);
    // A new identity is kept even when the write fails, as long as the result carries one.
    if (written.identity)
        m_identity = written.identity;
    if (written.outcome != rom::Outcome::Ok) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical,
                              failureMessage(QStringLiteral("Could not save"), m_path, written.reason));
        return;
    }
    m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information, kSavedMessage);
}

void FileCommands::savePatch()
{
    const auto values = valuesToWrite();
    if (!values)
        return;
    // Only the first bytes of a longer file are kept, and a patch describes the whole of it.
    if (m_image.size() > image::kLargestCartridge) {
        m_desktop.showMessage(m_dialogParent, Desktop::Icon::Critical,
                              failureMessage(QStringLiteral("Could not make a patch of"), m_path,
                                             "the file is longer than any Game Boy Color cartridge"));
        return;
    }
    const Desktop::SaveChoice chosen = m_desktop.saveFileName(m_dialogParent, kPatchTitle, kPatchFilters,
                                                              besideImage(m_path, QStringLiteral(".ips")));
    if (chosen.path.isEmpty())
        return;
    const auto refuse = [&](const std::string &reason) {
        m_desktop.showMessage(
            m_dialogParent, Desktop::Icon::Critical,
            failureMessage(QStringLiteral("Could not save the patch to"), chosen.path, reason));
    };
    // Replacing the image with its own patch would lose the image.
    if (QFileInfo(chosen.path).canonicalFilePath() == QFileInfo(m_path).canonicalFilePath()) {
        refuse("that is the image itself; a patch goes into a file of its own");
        return;
    }
    const std::vector<std::uint8_t> patch =
        rom::makePatch(patchFormatOf(chosen), m_image.all(),
                       rom::startDataWrites(m_places, values->location, values->amount));
    // Written whole or not at all: a file already there stays as it was until the patch is complete.
    QSaveFile file(chosen.path);
    // A failed open, a short write or a failed commit each report the file's error string; without
    // a commit, QSaveFile discards what it wrote.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(patch.data()), static_cast<qint64>(patch.size()))
               != static_cast<qint64>(patch.size())
        || !file.commit()) {
        refuse(file.errorString().toStdString());
        return;
    }
    m_desktop.showMessage(m_dialogParent, Desktop::Icon::Information,
                          QStringLiteral("The patch was saved to %1.").arg(chosen.path));
}

void FileCommands::exitProgram()
{
    m_desktop.endProgram();
}
