/*
 * Opens an image by reading its start data and keeps its bytes, the places of its start and money,
 * its file identity and a map reader for its release. The held values begin as the bytes hold them
 * and change only on a successful save or through holdFromSources; spawn points, patches and games
 * all work from the bytes as opened, with the held or given values laid over them. prepareGame
 * builds a play copy from the box texts, judges the start for a prediction to compare with the
 * game, and names a kept state by the image's SHA-256 digest, computed once.
 */
#include "OpenedImage.h"

#include "KeptStates.h"
#include "MapNote.h"
#include "PlayCopy.h"
#include "StartSentences.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// The largest map number of any group: of the image's own map table, or of the release's list where the table
// cannot be read; never below Gold's and Silver's.
unsigned lastMapOf(const maps::MapReader *maps, const maps::MapCatalogue &catalogue)
{
    // Starting at Gold's and Silver's last map keeps the result from falling below it.
    int last = static_cast<int>(fields::kGoldSilverLastMap);
    if (maps) {
        // Groups are counted from 1.
        for (int group = 1; group <= maps->groupCount(); ++group)
            last = std::max(last, maps->mapCount(group));
    } else {
        for (const maps::MapInfo &map : catalogue.all())
            last = std::max(last, map.number);
    }
    // Capped at 255, so even a larger count still fits a map byte.
    return static_cast<unsigned>(std::min(last, static_cast<int>(fields::kLargestMapNumber)));
}

} // namespace

OpenedImage::Opening OpenedImage::open(const QString &path, std::string localPath)
{
    // Without a local name, the text path is turned into the system's file name encoding.
    if (localPath.empty())
        localPath = QFile::encodeName(path).toStdString();
    rom::ReadResult read = rom::readStartData(localPath);
    if (read.outcome != rom::Outcome::Ok)
        return {read.outcome, read.reason, std::nullopt};
    OpenedImage document;
    document.m_path = path;
    document.m_localPath = std::move(localPath);
    document.m_kind = read.kind;
    document.m_fileSize = read.fileSize;
    document.m_identity = read.identity;
    document.m_places = read.places;
    const std::span<const std::uint8_t> bytes = read.image.all();
    // The money is big-endian: a high byte of 0x0B and a low byte of 0xB8 give 0x0BB8, 3000.
    document.m_held = {read.location, static_cast<std::uint16_t>(bytes[read.places.moneyHigh] << 8
                                                                 | bytes[read.places.moneyLow])};
    // m_image is set before read.image is moved into the map reader below.
    document.m_image = read.image;
    document.m_release =
        read.kind == rom::RomKind::Crystal ? &maps::Release::crystal() : &maps::Release::goldSilver();
    auto maps = maps::MapReader::fromImage(std::move(read.image), *document.m_release);
    // Maps that cannot be read do not stop the open; the reason is kept for whyNoMaps.
    if (maps.ok())
        document.m_maps = std::make_shared<const maps::MapReader>(std::move(maps.value()));
    else
        document.m_mapsFailure = QString::fromStdString(maps.error().reason);
    // Only Crystal looks further; Gold and Silver keep the default 82.
    if (read.kind == rom::RomKind::Crystal)
        document.m_lastMap = lastMapOf(document.m_maps.get(), document.m_release->catalogue);
    return {rom::Outcome::Ok, {}, std::move(document)};
}

rom::WriteResult OpenedImage::save(const fields::StartValues &values)
{
    rom::WriteResult written = rom::writeStartData(m_localPath, values.location, values.amount, m_identity);
    // The identity is taken wherever the result carries one, even from a failed write, so the next
    // save checks against the file as it now is.
    if (written.identity)
        m_identity = written.identity;
    // m_held changes only on a write that succeeded.
    if (written.outcome == rom::Outcome::Ok)
        m_held = values;
    return written;
}

std::vector<rom::StartLocation> OpenedImage::spawnPoints() const
{
    std::vector<rom::StartLocation> points = rom::readSpawnPoints(m_image.all(), m_places.location);
    // The image is kept as opened; a save has changed the start since.
    if (!points.empty())
        points.front() = m_held.location;
    return points;
}

QString OpenedImage::shortImageWarning() const
{
    const auto bytes = m_image.all();
    // No warning where the header byte is missing or its code is past the largest known.
    if (bytes.size() <= image::kRomSizeOffset || bytes[image::kRomSizeOffset] > image::kLargestRomSizeCode)
        return {};
    // Each size code doubles the cartridge: code 0 is kSmallestRom, code 1 twice that.
    const std::uint64_t headerSize = image::kSmallestRom << bytes[image::kRomSizeOffset];
    if (m_fileSize >= headerSize)
        return {};
    return QStringLiteral(
               "The file is shorter than its cartridge header says: %1 of %2 bytes. It may have been "
               "cut short, as by a download that did not finish.")
        .arg(m_fileSize)
        .arg(headerSize);
}

std::optional<std::string> OpenedImage::cannotPatch() const
{
    // Only the first bytes of a longer file are kept, and a patch describes the whole of it.
    if (m_image.size() > image::kLargestCartridge)
        return "the file is longer than any Game Boy Color cartridge";
    return std::nullopt;
}

// Only the first bytes of a longer file are kept, and the game would be another.
std::optional<std::string> OpenedImage::cannotPlay() const
{
    return cannotPatch();
}

std::optional<std::string> OpenedImage::writePatch(const fields::StartValues &values, rom::PatchFormat format,
                                                   const QString &patchPath) const
{
    if (const auto refused = cannotPatch())
        return refused;
    // Replacing the image with its own patch would lose the image.
    const QString image = QFileInfo(m_path).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a new patch name never
    // matches; two names linked to the same file do.
    if (!image.isEmpty() && QFileInfo(patchPath).canonicalFilePath() == image)
        return "that is the image itself; a patch goes into a file of its own";
    const auto patch =
        rom::makePatch(format, m_image.all(), rom::startDataWrites(m_places, values.location, values.amount));
    if (!patch.ok())
        return patch.error();
    // Written whole or not at all: a file already there stays as it was until the patch is complete.
    QSaveFile file(patchPath);
    const auto size = static_cast<qint64>(patch.value().size());
    // Nothing replaces an existing file unless every byte was written and commit succeeded;
    // otherwise the save file's error is the reason.
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(patch.value().data()), size) != size || !file.commit())
        return file.errorString().toStdString();
    return std::nullopt;
}

image::Result<doc::GameStart, std::string> OpenedImage::prepareGame(const fields::FieldTexts &texts, int hour,
                                                                    maps::Player player,
                                                                    const QString &stateFolder) const
{
    if (const auto refused = cannotPlay())
        return *refused;
    // An empty or invalid box gives none here, which the play copy takes as the image's own value.
    const fields::BoxValues values = fields::valuesOf(texts);
    auto copy =
        rom::playCopy(m_image.all(), {values.bank, values.number, values.x, values.y, values.money, hour});
    if (!copy.ok())
        return copy.error();
    const maps::TimeOfDay time = doc::timeOfDayAt(hour);
    doc::GameStart start{std::move(copy.value()), {}, m_maps, m_release, time, {}, player, m_path};
    // A prediction is made only where the start can be judged and the judgement succeeded;
    // otherwise it stays empty.
    if (const auto judged = doc::judgedStart(texts, m_maps.get(), time); judged && judged->ok()) {
        const auto map = doc::namedMap(texts, m_release->catalogue, m_maps.get());
        const maps::Step standing = judged->value().frame.standing;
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
        // The digest is cached in the mutable member on the first game; the bytes never change
        // after opening, so it stays valid.
        if (!m_digest) {
            const auto bytes = m_image.all();
            m_digest = QString::fromLatin1(
                QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                         QCryptographicHash::Sha256)
                    .toHex());
        }
        // The state's name depends on the digest, the hour and the player, so each combination
        // keeps a state of its own.
        start.state = {stateFolder + QLatin1Char('/') + doc::keptStateName(*m_digest, hour, player),
                       *m_digest};
        doc::makeRoomForState(start.state.path);
    }
    return start;
}

namespace doc {

std::optional<rom::PatchFormat> patchFormatOfName(const QString &patchPath)
{
    // The comparison ignores case: "start.IPS" asks for IPS.
    const QString suffix = QFileInfo(patchPath).suffix().toLower();
    if (suffix == QLatin1String("ips"))
        return rom::PatchFormat::Ips;
    if (suffix == QLatin1String("bps"))
        return rom::PatchFormat::Bps;
    return std::nullopt;
}

maps::TimeOfDay timeOfDayAt(int hour)
{
    // Hours 4 to 9 are morning, 10 to 17 day, and every other hour, 18 to 23 and 0 to 3 included,
    // night.
    if (hour >= 4 && hour < 10)
        return maps::TimeOfDay::Morning;
    if (hour >= 10 && hour < 18)
        return maps::TimeOfDay::Day;
    return maps::TimeOfDay::Night;
}

} // namespace doc
