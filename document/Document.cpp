/*
 * Opens a cartridge image into a Document that keeps its bytes as opened, where its start data
 * lies, the start and money as last saved, and its maps where they can be read. From that state it
 * saves new start values into the file, writes them as an IPS or BPS patch instead, or prepares a
 * patched copy to play. open must succeed before anything else, since every other method works on
 * what it kept. save keeps m_held in step with the file while m_image stays as opened. The doc
 * functions beside it supply names and messages, map an hour to a time of day, name kept play
 * states by image digest, hour and player, and trim the states folder by removing its least
 * recently used files.
 */
#include "Document.h"

#include "MapNote.h"
#include "PlayCopy.h"
#include "StartSentences.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <signal.h>

namespace {

// The largest map number of any group: of the image's own map table, or of the release's list where the table
// cannot be read; never below Gold's and Silver's.
unsigned lastMapOf(const maps::MapReader *maps, const maps::MapCatalogue &catalogue)
{
    int last = static_cast<int>(fields::kGoldSilverLastMap);
    if (maps) {
        // Groups are numbered from 1 to groupCount inclusive. If any group holds more maps than
        // the floor, its count wins.
        for (int group = 1; group <= maps->groupCount(); ++group)
            last = std::max(last, maps->mapCount(group));
    } else {
        for (const maps::MapInfo &map : catalogue.all())
            last = std::max(last, map.number);
    }
    return static_cast<unsigned>(std::min(last, static_cast<int>(fields::kLargestMapNumber)));
}

} // namespace

Document::Opening Document::open(const QString &path, std::string localPath)
{
    // Without a name from the system, the path is turned into the file system's encoding.
    if (localPath.empty())
        localPath = QFile::encodeName(path).toStdString();
    rom::ReadResult read = rom::readStartData(localPath);
    // A failed read gives its outcome and reason with no document.
    if (read.outcome != rom::Outcome::Ok)
        return {read.outcome, read.reason, std::nullopt};
    Document document;
    document.m_path = path;
    document.m_localPath = std::move(localPath);
    document.m_kind = read.kind;
    document.m_fileSize = read.fileSize;
    document.m_identity = read.identity;
    document.m_places = read.places;
    const std::span<const std::uint8_t> bytes = read.image.all();
    // Money is two bytes, high then low. For example, high 0x0B and low 0xB8 give 0x0BB8, which is
    // 3000.
    document.m_held = {read.location, static_cast<std::uint16_t>(bytes[read.places.moneyHigh] << 8
                                                                 | bytes[read.places.moneyLow])};
    document.m_image = read.image;
    document.m_release =
        read.kind == rom::RomKind::Crystal ? &maps::Release::crystal() : &maps::Release::goldSilver();
    auto maps = maps::MapReader::fromImage(std::move(read.image), *document.m_release);
    // Maps that cannot be read keep their reason, and the document still opens without them.
    if (maps.ok())
        document.m_maps = std::make_shared<const maps::MapReader>(std::move(maps.value()));
    else
        document.m_mapsFailure = QString::fromStdString(maps.error().reason);
    // Only Crystal has its last map worked out. Gold and Silver keep m_lastMap as it was
    // initialised.
    if (read.kind == rom::RomKind::Crystal)
        document.m_lastMap = lastMapOf(document.m_maps.get(), document.m_release->catalogue);
    return {rom::Outcome::Ok, {}, std::move(document)};
}

rom::WriteResult Document::save(const fields::StartValues &values)
{
    // A returned identity replaces the kept one whether or not the write succeeded. The held
    // values change only on success.
    rom::WriteResult written = rom::writeStartData(m_localPath, values.location, values.amount, m_identity);
    if (written.identity)
        m_identity = written.identity;
    if (written.outcome == rom::Outcome::Ok)
        m_held = values;
    return written;
}

std::vector<rom::StartLocation> Document::spawnPoints() const
{
    // The points are read from the bytes as opened; an empty list is returned as it is.
    std::vector<rom::StartLocation> points = rom::readSpawnPoints(m_image.all(), m_places.location);
    // The image is kept as opened; a save has changed the start since.
    if (!points.empty())
        points.front() = m_held.location;
    return points;
}

QString Document::shortImageWarning() const
{
    const auto bytes = m_image.all();
    // No warning is given when the header's size byte lies beyond the kept bytes or holds a code
    // too large to mean a size.
    if (bytes.size() <= image::kRomSizeOffset || bytes[image::kRomSizeOffset] > image::kLargestRomSizeCode)
        return {};
    // Each step of the header's code doubles the smallest cartridge size.
    const std::uint64_t headerSize = image::kSmallestRom << bytes[image::kRomSizeOffset];
    // A file at least as long as the header says needs no warning.
    if (m_fileSize >= headerSize)
        return {};
    return QStringLiteral(
               "The file is shorter than its cartridge header says: %1 of %2 bytes. It may have been "
               "cut short, as by a download that did not finish.")
        .arg(m_fileSize)
        .arg(headerSize);
}

std::optional<std::string> Document::cannotPatch() const
{
    // Only the first bytes of a longer file are kept, and a patch describes the whole of it.
    if (m_image.size() > image::kLargestCartridge)
        return "the file is longer than any Game Boy Color cartridge";
    return std::nullopt;
}

// Only the first bytes of a longer file are kept, and the game would be another.
std::optional<std::string> Document::cannotPlay() const
{
    return cannotPatch();
}

std::optional<std::string> Document::writePatch(const fields::StartValues &values, rom::PatchFormat format,
                                                const QString &patchPath) const
{
    // The length rule is checked before anything is compared or built.
    if (const auto refused = cannotPatch())
        return refused;
    // Replacing the image with its own patch would lose the image.
    const QString image = QFileInfo(m_path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a new patch path never
    // matches. Links are resolved, so another name for the image is still caught.
    if (!image.isEmpty() && QFileInfo(patchPath).canonicalFilePath() == image)
        return "that is the image itself; a patch goes into a file of its own";
    const auto patch =
        rom::makePatch(format, m_image.all(), rom::startDataWrites(m_places, values.location, values.amount));
    if (!patch.ok())
        return patch.error();
    // Written whole or not at all: a file already there stays as it was until the patch is complete.
    QSaveFile file(patchPath);
    const auto size = static_cast<qint64>(patch.value().size());
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(patch.value().data()), size) != size || !file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

image::Result<doc::GameStart, std::string> Document::prepareGame(const fields::FieldTexts &texts, int hour,
                                                                 maps::Player player,
                                                                 const QString &stateFolder) const
{
    if (const auto refused = cannotPlay())
        return *refused;
    // The box texts are turned into numbers for the copy, together with the hour for its clock.
    const fields::BoxValues values = fields::valuesOf(texts);
    auto copy =
        rom::playCopy(m_image.all(), {values.bank, values.number, values.x, values.y, values.money, hour});
    if (!copy.ok())
        return copy.error();
    const maps::TimeOfDay time = doc::timeOfDayAt(hour);
    doc::GameStart start{std::move(copy.value()), {}, m_maps, m_release, time, {}, player, m_path};
    // A prediction is made only when the start can be judged and the judgement succeeds. Otherwise
    // it stays empty and the game still starts.
    if (const auto judged = doc::judgedStart(texts, m_maps.get(), time); judged && judged->ok()) {
        const auto map = doc::namedMap(texts, m_release->catalogue, m_maps.get());
        const maps::Step standing = judged->value().frame.standing;
        // The prediction pairs the named map with the step the judgement has him standing on. It
        // also carries the copy's money, the names of the places the walk reaches, and the scene
        // text when one plays on arrival.
        start.prediction = {map->group,
                            map->number,
                            standing.x,
                            standing.y,
                            map->name,
                            true,
                            start.copy.amount,
                            doc::reachedNames(judged->value().walk, m_release->catalogue),
                            judged->value().frame.sceneOnArrival ? doc::kSceneOnArrival : QString()};
    }
    if (!stateFolder.isEmpty()) {
        // The digest is computed once per document and then reused. It is SHA-256 of the whole
        // kept image in hex, so the same image names the same states on every run.
        if (!m_digest) {
            const auto bytes = m_image.all();
            m_digest = QString::fromLatin1(
                QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                         QCryptographicHash::Sha256)
                    .toHex());
        }
        start.statePath = stateFolder + QLatin1Char('/') + doc::keptStateName(*m_digest, hour, player);
        // Room is made before the play program is asked to write this state.
        doc::makeRoomForState(start.statePath);
    }
    return start;
}

namespace doc {

QString kindName(rom::RomKind kind)
{
    // Crystal leaves the switch for the return after it, so every kind returns a name.
    switch (kind) {
    case rom::RomKind::Gold:
        return QStringLiteral("Gold ROM");
    case rom::RomKind::Silver:
        return QStringLiteral("Silver ROM");
    case rom::RomKind::Crystal:
        break;
    }
    return QStringLiteral("Crystal ROM");
}

QString failureMessage(const QString &action, const QString &path, const std::string &reason)
{
    // For example, "Could not open", "/a/b.gbc" and "bad header" give "Could not open /a/b.gbc", a
    // blank line, then "Reason: bad header.".
    return QStringLiteral("%1 %2\n\nReason: %3.").arg(action, path, QString::fromStdString(reason));
}

QString invalidValueMessage(fields::Field field, unsigned lastMap)
{
    // The upper limit depends on the field and, for map numbers, on the image's last map.
    return QStringLiteral("%1 must be a whole number from 0 to %2. Please correct it; nothing was saved.")
        .arg(fields::captionOf(field))
        .arg(fields::ruleFor(field, lastMap).upperLimit);
}

QString noPlayProgramMessage(const QString &folder)
{
    return QStringLiteral(
               "Play needs the play program verindel-play, which is missing from %1: install Verindel "
               "again, or build it with the emulator core (the package libmgba-dev).")
        .arg(folder);
}

QString cannotBePlayedMessage(const std::string &reason)
{
    return QStringLiteral("This image cannot be played: %1.").arg(QString::fromStdString(reason));
}

std::optional<rom::PatchFormat> patchFormatOfName(const QString &patchPath)
{
    // Lowercasing makes "out.IPS" give Ips. Any other suffix gives no format.
    const QString suffix = QFileInfo(patchPath).suffix().toLower();
    if (suffix == QLatin1String("ips"))
        return rom::PatchFormat::Ips;
    if (suffix == QLatin1String("bps"))
        return rom::PatchFormat::Bps;
    return std::nullopt;
}

maps::TimeOfDay timeOfDayAt(int hour)
{
    // Hours 4 to 9 are morning, 10 to 17 day, and everything else night. For example, 10 gives Day
    // and 3 gives Night.
    if (hour >= 4 && hour < 10)
        return maps::TimeOfDay::Morning;
    if (hour >= 10 && hour < 18)
        return maps::TimeOfDay::Day;
    return maps::TimeOfDay::Night;
}

QString keptStateName(const QString &imageDigest, int hour, maps::Player player)
{
    // For example, digest "ab12" at hour 7 gives "ab12-7.state" for the boy and
    // "ab12-7-girl.state" for the girl.
    return QStringLiteral("%1-%2%3.state")
        .arg(imageDigest)
        .arg(hour)
        .arg(player == maps::Player::Girl ? QStringLiteral("-girl") : QString());
}

QString imageOfKeptState(const QString &statePath)
{
    // The digest is the text before the first '-', since a hex digest holds none.
    return QFileInfo(statePath).fileName().section(QLatin1Char('-'), 0, 0);
}

// Installed beside the editor, and built there.
QString installedPlayProgram()
{
    const QFileInfo program(QCoreApplication::applicationDirPath() + QStringLiteral("/verindel-play"));
    // An empty path is how callers learn the program is missing or not executable.
    return program.isExecutable() ? program.filePath() : QString();
}

// The user's cache: states are made again where they are lost.
QString keptStatesFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/states");
    // A folder that cannot be made gives an empty path, and with it no kept states.
    return QDir().mkpath(folder) ? folder : QString();
}

void makeRoomForState(const QString &statePath, qint64 limit)
{
    // A play program that ended while writing its state left the part it wrote: "<state>.part<pid>".
    static const QRegularExpression part(QStringLiteral("\\.part(\\d+)$"));
    for (const QFileInfo &file :
         QFileInfo(statePath).absoluteDir().entryInfoList(QDir::Files | QDir::Hidden)) {
        const auto writer = part.match(file.fileName());
        // kill with signal 0 sends nothing and only tests whether the process exists. Only ESRCH,
        // meaning no such process, marks the part as abandoned, so a part whose writer still runs
        // or cannot be probed is kept.
        const auto pid = static_cast<pid_t>(writer.captured(1).toLongLong());
        if (writer.hasMatch() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(file.absoluteFilePath());
    }
    QFile used(statePath);
    // Opening the state for append writes nothing, and a missing state is not created. A state
    // that opens has its modification time set to now, so it counts as the most recently used.
    const bool kept = used.exists() && used.open(QIODevice::Append);
    if (kept)
        used.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    // The folder is listed after the removals and the touch above, so sizes and order reflect
    // them.
    const QFileInfoList files = QFileInfo(statePath).absoluteDir().entryInfoList(
        QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed); // the least recently used first
    qint64 total = 0, largest = 0;
    for (const QFileInfo &file : files) {
        total += file.size();
        largest = std::max(largest, file.size());
    }
    // A game without a state keeps one, about as large as the others.
    const qint64 coming = kept ? 0 : largest;
    // The state being used is never removed, even if the folder stays over the limit.
    const QString usedPath = QFileInfo(statePath).absoluteFilePath();
    for (const QFileInfo &file : files) {
        // The loop stops as soon as the folder plus the coming state fits. For example, with a
        // limit of 100, a total of 90 and 30 coming, the oldest files go until 70 or less remain.
        // A file that cannot be removed is not subtracted.
        if (total + coming <= limit)
            break;
        if (file.absoluteFilePath() != usedPath && QFile::remove(file.absoluteFilePath()))
            total -= file.size();
    }
}

} // namespace doc
