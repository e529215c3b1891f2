#pragma once

#include "MapError.h"
#include "MapEvents.h"
#include "MapHeaders.h"
#include "MapTables.h"
#include "Margin.h"
#include "NewGameFlags.h"
#include "Tileset.h"

#include <array>
#include <cstdint>
#include <vector>

// A map decoded once, as a new game loads it: what drawing it, its first frame and its walk all take.
namespace maps {

struct MapData {
    int group = 0;
    int number = 0;
    Header header{};
    Attributes attributes{};
    Tileset tileset{};
    MapResult<std::vector<TilePixels>> tilePixels{
        std::vector<TilePixels>{}}; // the failure, where it has none
    std::array<std::uint8_t, 256> tilePalettes{};
    std::vector<std::uint8_t> blocks;     // row by row, as the map's tiles callback leaves them
    BlockBuffer buffer;                   // those blocks with the margin
    std::vector<std::uint8_t> collisions; // of every step of the buffer, row by row
    MapEvents events;
    MapScripts scripts;
    bool blocksMayChange = false; // its tiles callback went on with a command whose effect is unknown
    bool sceneOnArrival = false;  // a scene starts as the player arrives
    std::vector<std::uint8_t> unusedCollisions; // the ledges and walls no released map uses that it does

    // The collision byte of a step of the map or its margin; a wall beyond them.
    std::uint8_t collisionAt(Step step) const;
    // The block that holds a step of the map.
    std::uint8_t blockAt(Step step) const;
};

// In the player's room the new game's list has set its flags before the map loads; elsewhere none is set.
MapResult<MapData> readMapData(const ImageMaps &maps, int group, int number,
                               const MapResult<NewGameFlags> &newGame);
// The map as the game holds it after its scripts ran: these blocks with the margin, as many as the map's own,
// in their place.
MapResult<MapData> withHeldBlocks(const ImageMaps &maps, const MapData &map, std::vector<std::uint8_t> cells);

} // namespace maps
