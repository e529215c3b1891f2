#include "MapTables.h"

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
    const auto bank = static_cast<std::uint8_t>(code / kBankSize);
    VERINDEL_READ(tests, image.bytes(code, kCrystalSpecialPalettesCode.size()));
    std::vector<SpecialPalettes> all;
    for (std::size_t i = 0; i < kSpecialPaletteTilesets; ++i) {
        const std::size_t id = kFirstSpecialTilesetOperand + kSpecialBranchSize * i;
        SpecialPalettes special{tests[id], std::nullopt, {}};
        std::uint64_t branch =
            code + id + 3 + static_cast<std::uint64_t>(static_cast<std::int8_t>(tests[id + 2]));
        const auto skip = image.upTo(branch, kSkippedEnvironmentCode.size());
        if (image::startsWith(skip, kSkippedEnvironmentCode)) {
            special.exceptIn = skip[kSkippedEnvironmentOperand];
            branch += kSkippedEnvironmentCode.size();
        }
        VERINDEL_READ(call, image.bytes(branch, 3));
        if (call[0] != kCall)
            return badSpecialPalettes();
        VERINDEL_READ(firstCopy, image.offsetOf(bank, image::wordAt(&call[1])));
        for (std::uint64_t loader = firstCopy;; loader += kPaletteCopyCode.size()) {
            const auto copy = image.upTo(loader, kPaletteCopyCode.size());
            if (!copy.empty() && copy[0] == kReturn)
                break;
            if (!image::startsWith(copy, kPaletteCopyCode) || special.copies.size() == kMostPaletteCopies)
                return badSpecialPalettes();
            const std::uint16_t to = image::wordAt(&copy[kCopyToOperand]);
            const std::size_t size = image::wordAt(&copy[kCopySizeOperand]);
            if (to < kBgPalettesInMemory || to - kBgPalettesInMemory + size > kPaletteCount * kPaletteSize)
                return badSpecialPalettes();
            VERINDEL_READ(from, image.offsetOf(bank, image::wordAt(&copy[kCopyFromOperand])));
            special.copies.push_back({from, static_cast<std::size_t>(to - kBgPalettesInMemory), size});
        }
        all.push_back(std::move(special));
    }
    return all;
}

} // namespace

MapResult<Tables> findTables(const image::ImageBytes &image, const Release &release)
{
    std::vector<image::Pattern> codes;
    std::vector<const char *> missing; // what the user is told
    const auto find = [&](image::Pattern code, const char *what) {
        codes.push_back(code);
        missing.push_back(what);
        return codes.size() - 1;
    };
    // The code only some releases have.
    const auto findIfAny = [&](const std::optional<image::Pattern> &code, const char *what) {
        return code ? std::optional(find(*code, what)) : std::nullopt;
    };
    const std::size_t groupPointersCode = find(kGroupPointersCode, "the code that reads the map groups");
    const std::size_t headerBankCode = find(kMapHeaderBankCode, "the code that reads the map headers' bank");
    const std::size_t tilesetsCode = find(kTilesetsCode, "the code that reads the tilesets");
    const std::size_t paletteMapsCode = find(release.paletteMapCode, "the code that reads the palette maps");
    const std::size_t environmentCode =
        find(release.environmentColoursCode, "the code that reads the environments' colours");
    const std::size_t roofPalettesCode = find(kRoofPalettesCode, "the code that reads the roof colours");
    const std::size_t roofsCode = find(kRoofsCode, "the code that reads the roofs");
    const std::size_t landmarksCode = find(kLandmarksCode, "the code that reads the location names");
    const std::size_t permissionsCode =
        find(kPermissionsCode, "the code that reads the collision permissions");
    const auto fontCode = findIfAny(release.fontCode, "the code that reads the font");
    const std::size_t spriteHeadersCode =
        find(release.spriteHeadersCode, "the code that reads the sprite headers");
    const std::size_t outdoorSpritesCode =
        find(kOutdoorSpritesCode, "the code that reads the towns' sprite lists");
    const std::size_t objectPalettesCode =
        find(release.objectPalettesCode, "the code that reads the object palettes");
    const std::size_t movementTypesCode = find(kMovementTypesCode, "the code that reads the movement types");
    const std::size_t standardScriptsCode =
        find(kStandardScriptsCode, "the code that reads the standard scripts");
    const std::size_t pokemonSpritesCode =
        find(release.pokemonSpritesCode, "the code that reads the Pokémon sprites");
    const std::size_t iconNumbersCode = find(kIconNumbersCode, "the code that reads the menu icon numbers");
    const std::size_t iconPointersCode = find(kIconPointersCode, "the code that reads the menu icons");
    const std::size_t timeOfDayRowsCode = find(kTimeOfDayRows, "the table of the hours' colour rows");
    const auto roofTilesetsCode =
        findIfAny(release.roofTilesetsCode, "the code that picks the tilesets with roofs");
    const auto specialPalettesCode =
        findIfAny(release.specialPalettesCode, "the code that reads the tilesets' own colours");
    const auto found = image::findAll(image.all(), codes);
    std::vector<std::uint64_t> at(codes.size());
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (found[i].size() != 1)
            return MapError(MapFault::TableNotFound,
                            std::string(missing[i])
                                + (found[i].empty() ? " is not found" : " is found more than once"));
        at[i] = found[i].front();
    }
    const auto bankOf = [](std::uint64_t offset) { return static_cast<std::uint8_t>(offset / kBankSize); };
    // A table in the bank of the code that reads it.
    const auto inCodesBank = [&](std::size_t code, std::size_t operand) {
        return image.pointer(at[code] + operand, bankOf(at[code]));
    };

    Tables tables;
    tables.release = &release;
    VERINDEL_READ(headerBank, image.byte(at[headerBankCode] + kMapHeaderBankOperand));
    tables.headerBank = headerBank;
    VERINDEL_READ(groupPointers, image.pointer(at[groupPointersCode] + kGroupPointersOperand, headerBank));
    tables.groupPointers = groupPointers;
    VERINDEL_READ(tilesetBank, image.byte(at[tilesetsCode] + kTilesetsBankOperand));
    VERINDEL_READ(tilesets, image.pointer(at[tilesetsCode] + kTilesetsOperand, tilesetBank));
    tables.tilesets = tilesets;
    tables.paletteMapBank = bankOf(at[paletteMapsCode]);
    tables.environmentBank = bankOf(at[environmentCode]);
    VERINDEL_READ(environment, inCodesBank(environmentCode, kEnvironmentTableOperand));
    tables.environmentColours = environment;
    VERINDEL_READ(bgPalettes, inCodesBank(environmentCode, release.bgPalettesOperand));
    tables.bgPalettes = bgPalettes;
    VERINDEL_READ(roofPalettes, inCodesBank(roofPalettesCode, kRoofPalettesOperand));
    tables.roofPalettes = roofPalettes;
    VERINDEL_READ(roofIndex, inCodesBank(roofsCode, kRoofIndexOperand));
    tables.roofIndex = roofIndex;
    VERINDEL_READ(roofTiles, inCodesBank(roofsCode, kRoofTilesOperand));
    tables.roofTiles = roofTiles;
    tables.landmarkBank = bankOf(at[landmarksCode]);
    VERINDEL_READ(landmarksPlus2, image.word(at[landmarksCode] + kLandmarksOperand));
    VERINDEL_READ(landmarks,
                  image.offsetOf(tables.landmarkBank, static_cast<std::uint16_t>(landmarksPlus2 - 2)));
    tables.landmarks = landmarks;
    VERINDEL_READ(nameSize, image.byte(at[landmarksCode] + kLandmarkNameSizeOperand));
    tables.nameSize = nameSize;
    VERINDEL_READ(language, image.byte(kLanguageOffset));
    tables.japanese = language == 'J' || (language != 'E' && nameSize == kJapaneseNameSize);
    VERINDEL_READ(permissionsBank, image.byte(at[permissionsCode] + kPermissionsBankOperand));
    VERINDEL_READ(permissions, image.pointer(at[permissionsCode] + kPermissionsOperand, permissionsBank));
    tables.permissions = permissions;
    if (fontCode) {
        VERINDEL_READ(fontBank, image.byte(at[*fontCode] + kFontBankOperand));
        VERINDEL_READ(fontTiles, image.pointer(at[*fontCode] + kFontOperand, fontBank));
        tables.font = fontTiles;
    }
    VERINDEL_READ(spriteHeaders, inCodesBank(spriteHeadersCode, release.spriteHeadersOperand));
    tables.spriteHeaders = spriteHeaders;
    tables.outdoorSpritesBank = bankOf(at[outdoorSpritesCode]);
    VERINDEL_READ(outdoorSprites, inCodesBank(outdoorSpritesCode, kOutdoorSpritesOperand));
    tables.outdoorSprites = outdoorSprites;
    VERINDEL_READ(outdoorSpriteCount, image.byte(at[outdoorSpritesCode] + kOutdoorSpriteCountOperand));
    tables.outdoorSpriteCount = outdoorSpriteCount;
    VERINDEL_READ(objectPalettes, inCodesBank(objectPalettesCode, kObjectPalettesOperand));
    tables.objectPalettes = objectPalettes;
    VERINDEL_READ(movementBank, image.byte(at[movementTypesCode] + kMovementTypesBankOperand));
    VERINDEL_READ(movementTypesPlus1, image.word(at[movementTypesCode] + kMovementTypesOperand));
    VERINDEL_READ(movementTypes,
                  image.offsetOf(movementBank, static_cast<std::uint16_t>(movementTypesPlus1 - 1)));
    tables.movementTypes = movementTypes;
    VERINDEL_READ(standardBank, image.byte(at[standardScriptsCode] + kStandardScriptsBankOperand));
    VERINDEL_READ(standardScripts,
                  image.pointer(at[standardScriptsCode] + kStandardScriptsOperand, standardBank));
    tables.standardScripts = standardScripts;
    VERINDEL_READ(pokemonSprites, inCodesBank(pokemonSpritesCode, release.pokemonSpritesOperand));
    tables.pokemonSprites = pokemonSprites;
    VERINDEL_READ(iconNumbers, inCodesBank(iconNumbersCode, kIconNumbersOperand));
    tables.iconNumbers = iconNumbers;
    VERINDEL_READ(iconBank, image.byte(at[iconPointersCode] + kIconPointersBankOperand));
    tables.iconBank = iconBank;
    VERINDEL_READ(iconPointers, image.pointer(at[iconPointersCode] + kIconPointersOperand, iconBank));
    tables.iconPointers = iconPointers;
    tables.timeOfDayRows = at[timeOfDayRowsCode];
    if (roofTilesetsCode) {
        VERINDEL_READ(tests, image.bytes(at[*roofTilesetsCode], kCrystalRoofTilesetsCode.size()));
        for (const std::size_t operand : kRoofTilesetOperands)
            tables.roofTilesets.push_back(tests[operand]);
    } else {
        tables.roofTilesets = {kTownTileset, kRouteTileset};
    }
    if (specialPalettesCode) {
        VERINDEL_READ(special, readSpecialPalettes(image, at[*specialPalettesCode]));
        tables.specialPalettes = std::move(special);
    }
    return tables;
}

// Nothing stores how many maps a group holds: the groups lie in order, each up to the next one, and the last
// one up to where the maps' attributes begin.
MapResult<std::vector<int>> countMaps(const image::ImageBytes &image, const Tables &tables)
{
    std::vector<int> counts(kGroupCount + 1, 0);
    VERINDEL_READ(pointerBytes, image.bytes(tables.groupPointers, 2 * kGroupCount));
    std::array<int, kGroupCount + 1> pointers{};
    for (std::size_t group = 1; group <= kGroupCount; ++group)
        pointers[group] = image::wordAt(pointerBytes.data() + 2 * (group - 1));
    int attributesStart = 2 * kBankWindow;
    for (std::size_t group = 1; group <= kGroupCount; ++group) {
        const int end = group < kGroupCount ? pointers[group + 1] : attributesStart;
        int count = 0;
        for (int at = pointers[group]; at + static_cast<int>(kHeaderSize) <= end && count < kMostMapsInGroup;
             at += static_cast<int>(kHeaderSize), ++count) {
            const auto header = image.offsetOf(tables.headerBank, static_cast<std::uint16_t>(at));
            if (!header.ok())
                break;
            const auto fields = image.bytes(header.value(), kHeaderSize);
            if (!fields.ok())
                break;
            if (fields.value()[0] == tables.headerBank)
                attributesStart = std::min<int>(attributesStart, image::wordAt(fields.value().data() + 3));
        }
        counts[group] = count;
    }
    return counts;
}

} // namespace maps
