/*
 * Decodes a map from the image in the order a new game loads it, and keeps each stage in a
 * MapData. readMapData reads the header, attributes, tileset and graphics, then the blocks, events
 * and scripts. It lets the tiles callbacks change the blocks, and only then builds the margined
 * buffer and the collision of each of its steps, so both reflect the changed blocks.
 * withHeldBlocks gives a copy with other buffer cells and rebuilds the blocks and collisions from
 * them.
 */
#include "MapData.h"

#include "MapLayout.h"
#include "TilesCallback.h"

#include <algorithm>
#include <array>

namespace maps {

using namespace layout;

namespace {

MapResult<std::vector<std::uint8_t>> collisionsOf(const ImageMaps &maps, const Tileset &tileset,
                                                  const BlockBuffer &buffer)
{
    // Each block covers 2 × 2 steps, so step (3, 5) reads block (1, 2) of the buffer and passes
    // the step's own position within the buffer.
    const int width = 2 * buffer.width, height = 2 * buffer.height;
    std::vector<std::uint8_t> collisions(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t block = buffer.cells[static_cast<std::size_t>(y / 2 * buffer.width + x / 2)];
            VERINDEL_READ(collision, readCollision(maps, tileset, block, x, y));
            collisions[static_cast<std::size_t>(y * width + x)] = collision;
        }
    }
    return collisions;
}

} // namespace

std::uint8_t MapData::collisionAt(Step step) const
{
    const int width = 2 * buffer.width, height = 2 * buffer.height;
    // Steps count from the map's corner, and the buffer starts kMargin blocks, which is 2 ×
    // kMargin steps, further up and left.
    const int x = step.x + 2 * kMargin, y = step.y + 2 * kMargin;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return kWallCollision;
    return collisions[static_cast<std::size_t>(y * width + x)];
}

std::uint8_t MapData::blockAt(Step step) const
{
    // Step (5, 3) on a map 10 blocks wide lies in block row 1, column 2, at index 12.
    return blocks[static_cast<std::size_t>(step.y / 2 * attributes.size.widthBlocks + step.x / 2)];
}

MapResult<MapData> readMapData(const ImageMaps &maps, int group, int number,
                               const MapResult<NewGameFlags> &newGame)
{
    MapData map;
    map.group = group;
    map.number = number;
    VERINDEL_READ(header, readHeader(maps, group, number));
    map.header = header;
    VERINDEL_READ(attributes, readAttributes(maps, header));
    map.attributes = attributes;
    VERINDEL_READ(tileset, readTileset(maps, header));
    map.tileset = tileset;
    // Drawn again and again at every hour, and a map whose graphics fail can still be walked.
    map.tilePixels = readTilePixels(maps, header, tileset, group);
    map.tilePalettes = readTilePalettes(maps, tileset);
    VERINDEL_READ(blocks, readBlocks(maps, attributes));
    map.blocks = blocks;
    VERINDEL_READ(events, readEvents(maps, attributes));
    map.events = events;
    VERINDEL_READ(scripts, readScripts(maps, attributes));
    map.scripts = scripts;

    const bool inPlayersRoom = group == kPlayersRoomGroup && number == kPlayersRoomNumber;
    // Only the player's room takes the new game's flags, so only there does their failure stop the
    // read.
    if (inPlayersRoom && !newGame.ok())
        return newGame.error();
    const NewGameFlags *flags = inPlayersRoom ? &newGame.value() : nullptr;
    for (const Callback &callback : scripts.callbacks) {
        if (callback.type != kTilesCallback)
            continue;
        // Each tiles callback runs on the blocks as the earlier ones left them, in the order the
        // scripts list them.
        VERINDEL_READ(end, runTilesCallback(maps, attributes, callback.script, flags, map.blocks));
        map.blocksMayChange = map.blocksMayChange || end == CallbackEnd::UnknownCommand;
    }
    // A new game's scene is 0 on every map.
    if (!scripts.scenes.empty()) {
        VERINDEL_READ(scene, maps.image.restOfBank(attributes.scriptsBank, scripts.scenes.front()));
        // The scene counts as starting unless its script's first command is the end command.
        map.sceneOnArrival = scene.front() != maps.tables.release->commands.end;
    }

    VERINDEL_READ(buffer, readBlockBuffer(maps, attributes, map.blocks));
    map.buffer = buffer;
    VERINDEL_READ(collisions, collisionsOf(maps, map.tileset, map.buffer));
    map.collisions = collisions;
    std::array<bool, 256> used{};
    // Only the map's own steps count, not its margin; each collision is then listed once, in the
    // order of kUnusedWalkingCollisions.
    for (int y = 0; y <= attributes.size.lastY(); ++y)
        for (int x = 0; x <= attributes.size.lastX(); ++x)
            used[map.collisionAt({x, y})] = true;
    for (const std::uint8_t collision : kUnusedWalkingCollisions)
        if (used[collision])
            map.unusedCollisions.push_back(collision);
    return map;
}

MapResult<MapData> withHeldBlocks(const ImageMaps &maps, const MapData &map, std::vector<std::uint8_t> cells)
{
    MapData held = map;
    held.buffer.cells = std::move(cells);
    const int width = map.attributes.size.widthBlocks;
    for (std::size_t i = 0; i < held.blocks.size(); ++i) {
        // The map's own blocks are read back out of the new cells, row by row, so they and the
        // collisions agree with the cells.
        const int column = static_cast<int>(i) % width, row = static_cast<int>(i) / width;
        held.blocks[i] = *held.buffer.cell(column, row);
    }
    VERINDEL_READ(collisions, collisionsOf(maps, held.tileset, held.buffer));
    held.collisions = collisions;
    return held;
}

} // namespace maps
