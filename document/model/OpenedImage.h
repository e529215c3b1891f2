#pragma once

#include "FieldRules.h"
#include "GameStart.h"
#include "MapReader.h"
#include "Patch.h"
#include "RomPatcher.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One opened image, with no widgets: where it lies, its release and maps, Save ROM and Save Patch of the
// values given, and the game that plays them. The windows and the command line are two faces of it.
class OpenedImage {
public:
    struct Opening;
    // The image at path, as Open ROM reads it. localPath, where given, is the same name as the system gave
    // it, which need not be valid text: the file is read and saved there.
    static Opening open(const QString &path, std::string localPath = {});

    const QString &path() const { return m_path; }
    rom::RomKind kind() const { return m_kind; }
    std::uint64_t fileSize() const { return m_fileSize; }
    // The start and the money the image held when opened, or as last saved.
    const fields::StartValues &held() const { return m_held; }
    // A project's built image plays the start and the money its sources hold.
    void holdFromSources(const fields::StartValues &values) { m_held = values; }
    const maps::Release &release() const { return *m_release; }
    // Shared, so that a window drawing from them keeps them past a load of another image.
    const std::shared_ptr<const maps::MapReader> &maps() const { return m_maps; }
    const QString &mapsFailure() const { return m_mapsFailure; }
    const image::ImageBytes &image() const { return m_image; }
    // Where the file is shorter than its header says its cartridge is, as a download cut short leaves it: a
    // sentence that says so; empty elsewhere.
    QString shortImageWarning() const;
    // The largest number the Map Number box takes for this image.
    unsigned lastMap() const { return m_lastMap; }
    // Where flying and blacking out put the player, entry 0 the start as opened or last saved.
    std::vector<rom::StartLocation> spawnPoints() const;

    // Writes the values into the image, with every check a save makes: the file must still be the one
    // opened; a failed write is put back.
    rom::WriteResult save(const fields::StartValues &values);
    // Why no patch can be made of this image at all, or none.
    std::optional<std::string> cannotPatch() const;
    // Why no game can be made of this image at all, or none.
    std::optional<std::string> cannotPlay() const;
    // What a save of the values would change, against the image as opened, as a patch file of its own,
    // written whole or not at all; the reason where it cannot be.
    std::optional<std::string> writePatch(const fields::StartValues &values, rom::PatchFormat format,
                                          const QString &patchPath) const;
    // Prepares the game of the boxes' values, saved or not (a box left empty plays the image's own), at an
    // hour, with the prediction to judge its word against; the reason where the image cannot be played. A
    // state from before the spawn is kept in stateFolder, where one is given, and the folder is pruned.
    image::Result<doc::GameStart, std::string> prepareGame(const fields::FieldTexts &texts, int hour,
                                                           maps::Player player,
                                                           const QString &stateFolder) const;

private:
    OpenedImage() = default;

    QString m_path;
    std::string m_localPath;
    rom::RomKind m_kind = rom::RomKind::Gold;
    std::uint64_t m_fileSize = 0;
    fields::StartValues m_held;
    std::optional<rom::FileIdentity> m_identity; // a save refuses a file that changed since
    rom::StartPlaces m_places;
    image::ImageBytes m_image;
    const maps::Release *m_release = &maps::Release::goldSilver();
    std::shared_ptr<const maps::MapReader> m_maps;
    QString m_mapsFailure;
    unsigned m_lastMap = fields::kGoldSilverLastMap;
    // Of the image as opened, naming its kept states: worked out for the first game, not at opening.
    mutable std::optional<QString> m_digest;
};

struct OpenedImage::Opening {
    rom::Outcome outcome = rom::Outcome::Failed;
    std::string reason; // where it did not open
    std::optional<OpenedImage> document;
};

namespace doc {

// The format a patch's name asks for: its suffix, .ips or .bps; none for any other name.
std::optional<rom::PatchFormat> patchFormatOfName(const QString &patchPath);
// The time of day of an hour of the game's clock.
maps::TimeOfDay timeOfDayAt(int hour);

} // namespace doc
