#pragma once

#include "GameMemory.h"
#include "RomPatcher.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rom {

// What a game is played from; a value left out keeps the image's own.
struct PlayStart {
    std::optional<std::uint8_t> bank, number, x, y;
    std::optional<std::uint16_t> amount;
    int hour = 10; // that the intro offers
};

// Where the game keeps the player's place and money in its memory, as the code that sets them names them.
struct GameAddresses {
    std::uint16_t group = 0, number = 0, x = 0, y = 0, money = 0;
};

struct PlayCopy {
    std::vector<std::uint8_t> bytes;
    StartLocation location; // as played
    std::uint16_t amount = 0;
    GameAddresses addresses;
    std::optional<GameMemory> memory; // none: the game's word cannot be read
    int hour = 10;
};

// A copy of an image to play, with the start data as a save writes it and the intro's hour; no file is
// touched. Fails, saying why, where the start data, the code that loads it or the intro's clock is not found.
[[nodiscard]] image::Result<PlayCopy, std::string> playCopy(std::span<const std::uint8_t> image,
                                                            const PlayStart &start);

} // namespace rom
