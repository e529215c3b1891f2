/*
 * Builds each of the two Release values once, as a function-local static, and hands out references
 * to it, so Tables can keep a plain pointer to one. goldSilver() leaves roofTilesetsCode and
 * specialPalettesCode empty and has no girl's look. crystal() leaves the maps' fontCode empty and
 * gives townMap a font code instead.
 */
#include "Release.h"

#include "MapLayout.h"

namespace maps {

using namespace layout;

const Release &Release::goldSilver()
{
    // The values are positional and follow Release's member order, so swapping two of one type,
    // such as mostLoadedPeople and mostLoadedStill, still compiles. With no Girl entry,
    // offersGirl() is false and look(Player::Girl) gives the boy's look. Each Town Map operand
    // pair repeats one value.
    static const Release release{MapCatalogue::goldSilver(),
                                 kPaletteMapCode,
                                 kEnvironmentColoursCode,
                                 kBgPalettesOperand,
                                 image::Pattern(kFontCode),
                                 kSpriteHeadersCode,
                                 kSpriteHeadersOperand,
                                 kObjectPalettesCode,
                                 kPokemonSpritesCode,
                                 kPokemonSpritesOperand,
                                 std::nullopt,
                                 std::nullopt,
                                 kTilesetTiles,
                                 kMostObjects,
                                 kFirstEventObject,
                                 kMostLoadedPeople,
                                 kMostLoadedStill,
                                 {kVariableSprite, kChangeBlock, kScriptEnd, kEnd, kDecorationsSpecial},
                                 {PlayerLook{kPlayerSprite, 0}, std::nullopt},
                                 {kTownPalettesCode,
                                  {kTownPalettesOperand, kTownPalettesOperand},
                                  kTownIconCode,
                                  {kTownIconOperand, kTownIconOperand},
                                  {kTownIconBankOperand, kTownIconBankOperand},
                                  std::nullopt}};
    // Built on the first call; C++ runs that initialisation once, even when first calls come at
    // the same time.
    return release;
}

// Crystal loads twice the tiles, has room for one more person and the graphics of all it shows, copies the
// map's people into its map objects from the first on, and inserts a script command before those that differ.
const Release &Release::crystal()
{
    // The operand pairs are by Player, boy first. The girl's look pairs kGirlSprite with
    // kGirlPalette, while the boy keeps palette 0.
    static const Release release{
        MapCatalogue::crystal(),
        kCrystalPaletteMapCode,
        kCrystalEnvironmentColoursCode,
        kCrystalBgPalettesOperand,
        std::nullopt,
        kCrystalSpriteHeadersCode,
        kCrystalSpriteHeadersOperand,
        kCrystalObjectPalettesCode,
        kCrystalPokemonSpritesCode,
        kCrystalPokemonSpritesOperand,
        image::Pattern(kCrystalRoofTilesetsCode),
        image::Pattern(kCrystalSpecialPalettesCode),
        2 * kTilesetTiles,
        kMostObjects + 1,
        kFirstEventObject - 1,
        kMostSpriteIds,
        kMostSpriteIds,
        {kVariableSprite + 1, kChangeBlock + 1, kScriptEnd + 1, kEnd + 1, kDecorationsSpecial + 1},
        {PlayerLook{kPlayerSprite, 0}, PlayerLook{kGirlSprite, kGirlPalette}},
        {kCrystalTownPalettesCode,
         {kCrystalBoyPalettesOperand, kCrystalGirlPalettesOperand},
         kCrystalTownIconCode,
         {kCrystalBoyIconOperand, kCrystalGirlIconOperand},
         {kCrystalBoyIconBankOperand, kCrystalGirlIconBankOperand},
         image::Pattern(kCrystalFontCode)}};
    return release;
}

} // namespace maps
