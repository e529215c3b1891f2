#include "MapTables.h"

#include "MapLayout.h"
#include "Patterns.h"

#include <algorithm>
#include <array>
#include <string>

namespace maps {

using namespace layout;

MapResult<Tables> findTables(const image::ImageBytes &image)
{
    enum {
        GroupPointers,
        HeaderBank,
        Tilesets,
        PaletteMaps,
        Environment,
        RoofPalettes,
        Roofs,
        Landmarks,
        Permissions,
        Font,
        SpriteHeaders,
        OutdoorSprites,
        ObjectPalettes,
        MovementTypes,
        StandardScripts,
        PokemonSprites,
        IconNumbers,
        IconPointers,
        TimeOfDayRows
    };
    const std::array<image::Pattern, 19> codes = {
        kGroupPointersCode,      kMapHeaderBankCode, kTilesetsCode,        kPaletteMapCode,
        kEnvironmentColoursCode, kRoofPalettesCode,  kRoofsCode,           kLandmarksCode,
        kPermissionsCode,        kFontCode,          kSpriteHeadersCode,   kOutdoorSpritesCode,
        kObjectPalettesCode,     kMovementTypesCode, kStandardScriptsCode, kPokemonSpritesCode,
        kIconNumbersCode,        kIconPointersCode,  kTimeOfDayRows};
    // What the user is told is missing.
    const std::array<const char *, codes.size()> missing = {"the code that reads the map groups",
                                                            "the code that reads the map headers' bank",
                                                            "the code that reads the tilesets",
                                                            "the code that reads the palette maps",
                                                            "the code that reads the environments' colours",
                                                            "the code that reads the roof colours",
                                                            "the code that reads the roofs",
                                                            "the code that reads the location names",
                                                            "the code that reads the collision permissions",
                                                            "the code that reads the font",
                                                            "the code that reads the sprite headers",
                                                            "the code that reads the towns' sprite lists",
                                                            "the code that reads the object palettes",
                                                            "the code that reads the movement types",
                                                            "the code that reads the standard scripts",
                                                            "the code that reads the Pokémon sprites",
                                                            "the code that reads the menu icon numbers",
                                                            "the code that reads the menu icons",
                                                            "the table of the hours' colour rows"};
    const auto found = image::findAll(image.all(), codes);
    std::array<std::uint64_t, codes.size()> at{};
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
    VERINDEL_READ(headerBank, image.byte(at[HeaderBank] + kMapHeaderBankOperand));
    tables.headerBank = headerBank;
    VERINDEL_READ(groupPointers, image.pointer(at[GroupPointers] + kGroupPointersOperand, headerBank));
    tables.groupPointers = groupPointers;
    VERINDEL_READ(tilesetBank, image.byte(at[Tilesets] + kTilesetsBankOperand));
    VERINDEL_READ(tilesets, image.pointer(at[Tilesets] + kTilesetsOperand, tilesetBank));
    tables.tilesets = tilesets;
    tables.paletteMapBank = bankOf(at[PaletteMaps]);
    tables.environmentBank = bankOf(at[Environment]);
    VERINDEL_READ(environment, inCodesBank(Environment, kEnvironmentTableOperand));
    tables.environmentColours = environment;
    VERINDEL_READ(bgPalettes, inCodesBank(Environment, kBgPalettesOperand));
    tables.bgPalettes = bgPalettes;
    VERINDEL_READ(roofPalettes, inCodesBank(RoofPalettes, kRoofPalettesOperand));
    tables.roofPalettes = roofPalettes;
    VERINDEL_READ(roofIndex, inCodesBank(Roofs, kRoofIndexOperand));
    tables.roofIndex = roofIndex;
    VERINDEL_READ(roofTiles, inCodesBank(Roofs, kRoofTilesOperand));
    tables.roofTiles = roofTiles;
    tables.landmarkBank = bankOf(at[Landmarks]);
    VERINDEL_READ(landmarksPlus2, image.word(at[Landmarks] + kLandmarksOperand));
    VERINDEL_READ(landmarks,
                  image.offsetOf(tables.landmarkBank, static_cast<std::uint16_t>(landmarksPlus2 - 2)));
    tables.landmarks = landmarks;
    VERINDEL_READ(nameSize, image.byte(at[Landmarks] + kLandmarkNameSizeOperand));
    tables.nameSize = nameSize;
    VERINDEL_READ(language, image.byte(kLanguageOffset));
    tables.japanese = language == 'J' || (language != 'E' && nameSize == kJapaneseNameSize);
    VERINDEL_READ(permissionsBank, image.byte(at[Permissions] + kPermissionsBankOperand));
    VERINDEL_READ(permissions, image.pointer(at[Permissions] + kPermissionsOperand, permissionsBank));
    tables.permissions = permissions;
    VERINDEL_READ(fontBank, image.byte(at[Font] + kFontBankOperand));
    VERINDEL_READ(font, image.pointer(at[Font] + kFontOperand, fontBank));
    tables.font = font;
    VERINDEL_READ(spriteHeaders, inCodesBank(SpriteHeaders, kSpriteHeadersOperand));
    tables.spriteHeaders = spriteHeaders;
    tables.outdoorSpritesBank = bankOf(at[OutdoorSprites]);
    VERINDEL_READ(outdoorSprites, inCodesBank(OutdoorSprites, kOutdoorSpritesOperand));
    tables.outdoorSprites = outdoorSprites;
    VERINDEL_READ(outdoorSpriteCount, image.byte(at[OutdoorSprites] + kOutdoorSpriteCountOperand));
    tables.outdoorSpriteCount = outdoorSpriteCount;
    VERINDEL_READ(objectPalettes, inCodesBank(ObjectPalettes, kObjectPalettesOperand));
    tables.objectPalettes = objectPalettes;
    VERINDEL_READ(movementBank, image.byte(at[MovementTypes] + kMovementTypesBankOperand));
    VERINDEL_READ(movementTypesPlus1, image.word(at[MovementTypes] + kMovementTypesOperand));
    VERINDEL_READ(movementTypes,
                  image.offsetOf(movementBank, static_cast<std::uint16_t>(movementTypesPlus1 - 1)));
    tables.movementTypes = movementTypes;
    VERINDEL_READ(standardBank, image.byte(at[StandardScripts] + kStandardScriptsBankOperand));
    VERINDEL_READ(standardScripts,
                  image.pointer(at[StandardScripts] + kStandardScriptsOperand, standardBank));
    tables.standardScripts = standardScripts;
    VERINDEL_READ(pokemonSprites, inCodesBank(PokemonSprites, kPokemonSpritesOperand));
    tables.pokemonSprites = pokemonSprites;
    VERINDEL_READ(iconNumbers, inCodesBank(IconNumbers, kIconNumbersOperand));
    tables.iconNumbers = iconNumbers;
    VERINDEL_READ(iconBank, image.byte(at[IconPointers] + kIconPointersBankOperand));
    tables.iconBank = iconBank;
    VERINDEL_READ(iconPointers, image.pointer(at[IconPointers] + kIconPointersOperand, iconBank));
    tables.iconPointers = iconPointers;
    tables.timeOfDayRows = at[TimeOfDayRows];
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
