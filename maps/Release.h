#pragma once

#include "MapCatalogue.h"
#include "Patterns.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

// What sets one release's maps apart from another's, chosen when the image is recognised: the code that
// finds the tables that moved, how many tiles and people the game has room for, and how its scripts number
// their commands. Every reader takes these from here rather than asking which game it reads.
namespace maps {

// The script commands whose numbers differ.
struct ScriptCommands {
    std::uint8_t variableSprite, changeBlock, endCallback, end;
    std::uint16_t decorationsSpecial; // the special that lays out the player's room
};

struct PlayerLook {
    std::uint8_t sprite, palette;
};

enum class Player { Boy, Girl };

// The Town Map's codes that differ: the palettes' and the player icon's, with their operands by Player, and
// the font's where the maps found none.
struct TownMapCodes {
    image::Pattern palettesCode;
    std::array<std::size_t, 2> palettesOperands;
    image::Pattern iconCode;
    std::array<std::size_t, 2> iconOperands, iconBankOperands;
    std::optional<image::Pattern> fontCode;
};

struct Release {
    const MapCatalogue &catalogue;
    image::Pattern paletteMapCode;
    image::Pattern environmentColoursCode;
    std::size_t bgPalettesOperand;
    std::optional<image::Pattern> fontCode; // none: its maps never show the font
    image::Pattern spriteHeadersCode;
    std::size_t spriteHeadersOperand;
    image::Pattern objectPalettesCode;
    image::Pattern pokemonSpritesCode;
    std::size_t pokemonSpritesOperand;
    std::optional<image::Pattern> roofTilesetsCode;    // none: the town and route tilesets have roofs
    std::optional<image::Pattern> specialPalettesCode; // tilesets with colours of their own
    std::size_t tilesetTiles; // the graphics past the first 0x60 go to the second video bank
    std::size_t mostObjects;
    std::uint8_t firstEventObject; // the game's map object that holds the map's first object event
    std::size_t mostLoadedPeople, mostLoadedStill; // sprites the game keeps graphics for
    ScriptCommands commands;
    std::array<std::optional<PlayerLook>, 2> players; // by Player; none: the game has no such choice
    TownMapCodes townMap;

    static const Release &goldSilver();
    static const Release &crystal();

    bool offersGirl() const { return players[static_cast<std::size_t>(Player::Girl)].has_value(); }
    PlayerLook look(Player player) const
    {
        return players[static_cast<std::size_t>(player)].value_or(*players.front());
    }
};

} // namespace maps
