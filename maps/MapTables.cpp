/*
 * Locates the game's map and people tables by searching the image for the code that reads them,
 * then taking each table's address from that code's operands. findCodes registers every pattern
 * with one CodeSearch and runs it once. findTables fills a Tables from the found offsets through
 * readPlaceTables and readPeopleTables. It then adds the roof tilesets and, where the release has
 * the code, the tilesets' own palette copies. countMaps works from the finished Tables and
 * measures each group from its pointer to the next, since no count is stored.
 */
#include "MapTables.h"

#include "CodeSearch.h"
#include "MapLayout.h"
#include "Patterns.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace maps {

using namespace layout;

namespace {

MapError badSpecialPalettes()
{
    return MapError(MapFault::TableNotFound, "the code that reads the tilesets' own colours is malformed");
}

// Each tileset's branch, which may leave out an environment, calls a loader of copies.
MapResult<std::vector<SpecialPalettes>> readSpecialPalettes(const image::ImageBytes &image,
                                                            std::uint64_t code)
{
    // The loaders are called within the bank holding this code, so their 16-bit addresses are
    // resolved in that bank.
    const auto bank = static_cast<std::uint8_t>(code / kBankSize);
    VERINDEL_READ(tests, image.bytes(code, kCrystalSpecialPalettesCode.size()));
    std::vector<SpecialPalettes> all;
    for (std::size_t i = 0; i < kSpecialPaletteTilesets; ++i) {
        // Each tileset has a fixed-size test. Its tileset id is the byte at id, and the signed
        // byte at id + 2 is a displacement from the end of the three-byte test. Example: id 10
        // with byte 0xFC (−4) gives a branch at code + 13 − 4 = code + 9.
        const std::size_t id = kFirstSpecialTilesetOperand + kSpecialBranchSize * i;
        SpecialPalettes special{tests[id], std::nullopt, {}};
        std::uint64_t branch =
            code + id + 3 + static_cast<std::uint64_t>(static_cast<std::int8_t>(tests[id + 2]));
        // upTo can return fewer bytes near the image's end. startsWith then fails, and the branch
        // counts as skipping no environment.
        const auto skip = image.upTo(branch, kSkippedEnvironmentCode.size());
        if (image::startsWith(skip, kSkippedEnvironmentCode)) {
            special.exceptIn = skip[kSkippedEnvironmentOperand];
            branch += kSkippedEnvironmentCode.size();
        }
        // After the optional skip, the branch must begin with a call; anything else is reported as
        // malformed.
        VERINDEL_READ(call, image.bytes(branch, 3));
        if (call[0] != kCall)
            return badSpecialPalettes();
        VERINDEL_READ(firstCopy, image.offsetOf(bank, image::wordAt(&call[1])));
        // Reads the loader as a run of equal-size copy instructions ended by a return byte. The
        // empty check keeps copy[0] from reading a short result. kMostPaletteCopies bounds the
        // loop when no return comes.
        for (std::uint64_t loader = firstCopy;; loader += kPaletteCopyCode.size()) {
            const auto copy = image.upTo(loader, kPaletteCopyCode.size());
            if (!copy.empty() && copy[0] == kReturn)
                break;
            if (!image::startsWith(copy, kPaletteCopyCode) || special.copies.size() == kMostPaletteCopies)
                return badSpecialPalettes();
            const std::uint16_t to = image::wordAt(&copy[kCopyToOperand]);
            const std::size_t size = image::wordAt(&copy[kCopySizeOperand]);
            // The destination must lie inside the background palettes in memory. With to =
            // kBgPalettesInMemory + 8 and size 8, 16 bytes must fit in kPaletteCount ×
            // kPaletteSize. The stored offset is relative to the palettes' start.
            if (to < kBgPalettesInMemory || to - kBgPalettesInMemory + size > kPaletteCount * kPaletteSize)
                return badSpecialPalettes();
            VERINDEL_READ(from, image.offsetOf(bank, image::wordAt(&copy[kCopyFromOperand])));
            special.copies.push_back({from, static_cast<std::size_t>(to - kBgPalettesInMemory), size});
        }
        all.push_back(std::move(special));
    }
    return all;
}

// Where the codes that read the tables lie; the codes only some releases have, where they have them.
struct FoundCodes {
    // Image offsets of the matched code. The optional ones stay empty unless the release's pattern
    // is found.
    std::uint64_t groupPointers = 0, headerBank = 0, tilesets = 0, paletteMaps = 0, environment = 0,
                  roofPalettes = 0, roofs = 0, landmarks = 0, permissions = 0, spriteHeaders = 0,
                  outdoorSprites = 0, objectPalettes = 0, movementTypes = 0, standardScripts = 0,
                  pokemonSprites = 0, iconNumbers = 0, iconPointers = 0, timeOfDayRows = 0;
    std::optional<std::uint64_t> font, roofTilesets, specialPalettes;
};

MapResult<FoundCodes> findCodes(const image::ImageBytes &image, const Release &release)
{
    // Every pattern is registered before the image is scanned once by run. The found fields are
    // returned only after run succeeds; otherwise its error is passed up.
    CodeSearch search;
    FoundCodes found;
    search.find(kGroupPointersCode, "the code that reads the map groups", found.groupPointers);
    search.find(kMapHeaderBankCode, "the code that reads the map headers' bank", found.headerBank);
    search.find(kTilesetsCode, "the code that reads the tilesets", found.tilesets);
    search.find(release.paletteMapCode, "the code that reads the palette maps", found.paletteMaps);
    search.find(release.environmentColoursCode, "the code that reads the environments' colours",
                found.environment);
    search.find(kRoofPalettesCode, "the code that reads the roof colours", found.roofPalettes);
    search.find(kRoofsCode, "the code that reads the roofs", found.roofs);
    search.find(kLandmarksCode, "the code that reads the location names", found.landmarks);
    search.find(kPermissionsCode, "the code that reads the collision permissions", found.permissions);
    search.findIfAny(release.fontCode, "the code that reads the font", found.font);
    search.find(release.spriteHeadersCode, "the code that reads the sprite headers", found.spriteHeaders);
    search.find(kOutdoorSpritesCode, "the code that reads the towns' sprite lists", found.outdoorSprites);
    search.find(release.objectPalettesCode, "the code that reads the object palettes", found.objectPalettes);
    search.find(kMovementTypesCode, "the code that reads the movement types", found.movementTypes);
    search.find(kStandardScriptsCode, "the code that reads the standard scripts", found.standardScripts);
    search.find(release.pokemonSpritesCode, "the code that reads the Pokémon sprites", found.pokemonSprites);
    search.find(kIconNumbersCode, "the code that reads the menu icon numbers", found.iconNumbers);
    search.find(kIconPointersCode, "the code that reads the menu icons", found.iconPointers);
    search.find(kTimeOfDayRows, "the table of the hours' colour rows", found.timeOfDayRows);
    search.findIfAny(release.roofTilesetsCode, "the code that picks the tilesets with roofs",
                     found.roofTilesets);
    search.findIfAny(release.specialPalettesCode, "the code that reads the tilesets' own colours",
                     found.specialPalettes);
    if (const auto searched = search.run(image); !searched.ok())
        return searched.error();
    return found;
}

// Example: an offset of 3 × kBankSize + 5 lies in bank 3.
std::uint8_t bankOf(std::uint64_t offset)
{
    return static_cast<std::uint8_t>(offset / kBankSize);
}

// A table in the bank of the code that reads it.
auto inCodesBank(const image::ImageBytes &image, std::uint64_t code, std::size_t operand)
{
    // The operand is a 16-bit address that only has meaning within a bank, so the table is taken
    // to share the bank of the code that reads it.
    return image.pointer(code + operand, bankOf(code));
}

// The tables of the places: the maps, their tilesets, colours, roofs, names and collisions, and the font.
MapResult<image::Done> readPlaceTables(Tables &tables, const image::ImageBytes &image, const FoundCodes &at)
{
    const Release &release = *tables.release;
    // The same bank resolves the group pointers here and every map header later in countMaps.
    VERINDEL_READ(headerBank, image.byte(at.headerBank + kMapHeaderBankOperand));
    tables.headerBank = headerBank;
    VERINDEL_READ(groupPointers, image.pointer(at.groupPointers + kGroupPointersOperand, headerBank));
    tables.groupPointers = groupPointers;
    VERINDEL_READ(tilesetBank, image.byte(at.tilesets + kTilesetsBankOperand));
    VERINDEL_READ(tilesets, image.pointer(at.tilesets + kTilesetsOperand, tilesetBank));
    tables.tilesets = tilesets;
    tables.paletteMapBank = bankOf(at.paletteMaps);
    tables.environmentBank = bankOf(at.environment);
    VERINDEL_READ(environment, inCodesBank(image, at.environment, kEnvironmentTableOperand));
    tables.environmentColours = environment;
    VERINDEL_READ(bgPalettes, inCodesBank(image, at.environment, release.bgPalettesOperand));
    tables.bgPalettes = bgPalettes;
    VERINDEL_READ(roofPalettes, inCodesBank(image, at.roofPalettes, kRoofPalettesOperand));
    tables.roofPalettes = roofPalettes;
    VERINDEL_READ(roofIndex, inCodesBank(image, at.roofs, kRoofIndexOperand));
    tables.roofIndex = roofIndex;
    VERINDEL_READ(roofTiles, inCodesBank(image, at.roofs, kRoofTilesOperand));
    tables.roofTiles = roofTiles;
    tables.landmarkBank = bankOf(at.landmarks);
    // The code's word is taken to lie 2 past the table's start, so 2 is subtracted before the
    // address becomes an offset. The movement types below subtract 1 the same way.
    VERINDEL_READ(landmarksPlus2, image.word(at.landmarks + kLandmarksOperand));
    VERINDEL_READ(landmarks,
                  image.offsetOf(tables.landmarkBank, static_cast<std::uint16_t>(landmarksPlus2 - 2)));
    tables.landmarks = landmarks;
    VERINDEL_READ(nameSize, image.byte(at.landmarks + kLandmarkNameSizeOperand));
    tables.nameSize = nameSize;
    VERINDEL_READ(language, image.byte(kLanguageOffset));
    // A language byte of 'J' or 'E' decides outright. Any other byte falls back to the name size,
    // where kJapaneseNameSize means Japanese letters.
    tables.japanese = language == 'J' || (language != 'E' && nameSize == kJapaneseNameSize);
    VERINDEL_READ(permissionsBank, image.byte(at.permissions + kPermissionsBankOperand));
    VERINDEL_READ(permissions, image.pointer(at.permissions + kPermissionsOperand, permissionsBank));
    tables.permissions = permissions;
    // Without font code, tables.font keeps whatever Tables starts it with.
    if (at.font) {
        VERINDEL_READ(fontBank, image.byte(*at.font + kFontBankOperand));
        VERINDEL_READ(fontTiles, image.pointer(*at.font + kFontOperand, fontBank));
        tables.font = fontTiles;
    }
    return image::Done{};
}

// The tables of the people: their sprites, colours and ways of moving, the scripts they run, the Pokémon
// they show and the colour rows of the hours.
MapResult<image::Done> readPeopleTables(Tables &tables, const image::ImageBytes &image, const FoundCodes &at)
{
    const Release &release = *tables.release;
    VERINDEL_READ(spriteHeaders, inCodesBank(image, at.spriteHeaders, release.spriteHeadersOperand));
    tables.spriteHeaders = spriteHeaders;
    tables.outdoorSpritesBank = bankOf(at.outdoorSprites);
    VERINDEL_READ(outdoorSprites, inCodesBank(image, at.outdoorSprites, kOutdoorSpritesOperand));
    tables.outdoorSprites = outdoorSprites;
    VERINDEL_READ(outdoorSpriteCount, image.byte(at.outdoorSprites + kOutdoorSpriteCountOperand));
    tables.outdoorSpriteCount = outdoorSpriteCount;
    VERINDEL_READ(objectPalettes, inCodesBank(image, at.objectPalettes, kObjectPalettesOperand));
    tables.objectPalettes = objectPalettes;
    VERINDEL_READ(movementBank, image.byte(at.movementTypes + kMovementTypesBankOperand));
    VERINDEL_READ(movementTypesPlus1, image.word(at.movementTypes + kMovementTypesOperand));
    VERINDEL_READ(movementTypes,
                  image.offsetOf(movementBank, static_cast<std::uint16_t>(movementTypesPlus1 - 1)));
    tables.movementTypes = movementTypes;
    VERINDEL_READ(standardBank, image.byte(at.standardScripts + kStandardScriptsBankOperand));
    VERINDEL_READ(standardScripts, image.pointer(at.standardScripts + kStandardScriptsOperand, standardBank));
    tables.standardScripts = standardScripts;
    VERINDEL_READ(pokemonSprites, inCodesBank(image, at.pokemonSprites, release.pokemonSpritesOperand));
    tables.pokemonSprites = pokemonSprites;
    VERINDEL_READ(iconNumbers, inCodesBank(image, at.iconNumbers, kIconNumbersOperand));
    tables.iconNumbers = iconNumbers;
    VERINDEL_READ(iconBank, image.byte(at.iconPointers + kIconPointersBankOperand));
    tables.iconBank = iconBank;
    VERINDEL_READ(iconPointers, image.pointer(at.iconPointers + kIconPointersOperand, iconBank));
    tables.iconPointers = iconPointers;
    // Unlike the other fields, this is the offset of the table itself, found by its own pattern,
    // not a pointer read from code.
    tables.timeOfDayRows = at.timeOfDayRows;
    return image::Done{};
}

} // namespace

MapResult<Tables> findTables(const image::ImageBytes &image, const Release &release)
{
    VERINDEL_READ(found, findCodes(image, release));
    Tables tables;
    // tables keeps the address of release, so the Release must outlive the Tables. It is set
    // before both readers because they dereference it.
    tables.release = &release;
    VERINDEL_READ(places, readPlaceTables(tables, image, found));
    VERINDEL_READ(people, readPeopleTables(tables, image, found));
    static_cast<void>(places), static_cast<void>(people);
    // With the roof-tileset code, the ids are its bytes at kRoofTilesetOperands. Without it, only
    // the town and route tilesets get roofs.
    if (found.roofTilesets) {
        VERINDEL_READ(tests, image.bytes(*found.roofTilesets, kCrystalRoofTilesetsCode.size()));
        for (const std::size_t operand : kRoofTilesetOperands)
            tables.roofTilesets.push_back(tests[operand]);
    } else {
        tables.roofTilesets = {kTownTileset, kRouteTileset};
    }
    // A malformed special-palette code fails the whole table search, not just this field.
    if (found.specialPalettes) {
        VERINDEL_READ(special, readSpecialPalettes(image, *found.specialPalettes));
        tables.specialPalettes = special;
    }
    return tables;
}

// Nothing stores how many maps a group holds: the groups lie in order, each up to the next one, and the last
// one up to where the maps' attributes begin.
MapResult<std::vector<int>> countMaps(const image::ImageBytes &image, const Tables &tables)
{
    // Slot 0 stays 0, so groups index from 1, as mapCount expects.
    std::vector<int> counts(kGroupCount + 1, 0);
    VERINDEL_READ(pointerBytes, image.bytes(tables.groupPointers, 2 * kGroupCount));
    std::array<int, kGroupCount + 1> pointers{};
    for (std::size_t group = 1; group <= kGroupCount; ++group)
        pointers[group] = image::wordAt(pointerBytes.data() + 2 * (group - 1));
    // The last group ends at the lowest attributes address among headers already scanned whose
    // first byte equals the header bank. Its own headers cannot lower that end, because end is
    // taken before its loop. Example: pointers[1] = P and pointers[2] = P + 3 × kHeaderSize give
    // group 1 three maps, while a next pointer below the current one gives 0.
    int attributesStart = 2 * kBankWindow;
    for (std::size_t group = 1; group <= kGroupCount; ++group) {
        const int end = group < kGroupCount ? pointers[group + 1] : attributesStart;
        int count = 0;
        // Counting stops at kMostMapsInGroup, at a header that would cross the end, or at one the
        // image cannot supply.
        for (int at = pointers[group]; at + static_cast<int>(kHeaderSize) <= end && count < kMostMapsInGroup;
             at += static_cast<int>(kHeaderSize), ++count) {
            const auto header = image.offsetOf(tables.headerBank, static_cast<std::uint16_t>(at));
            if (!header.ok())
                break;
            const auto fields = image.bytes(header.value(), kHeaderSize);
            if (!fields.ok())
                break;
            // For such a header, bytes 3 and 4 are read as a 16-bit address in the header bank,
            // which caps the last group's end.
            if (fields.value()[0] == tables.headerBank)
                attributesStart = std::min<int>(attributesStart, image::wordAt(fields.value().data() + 3));
        }
        counts[group] = count;
    }
    return counts;
}

} // namespace maps
