#pragma once

#include "MapError.h"
#include "MapHeaders.h"

#include <cstdint>
#include <vector>

// A map's blocks with the margin the game keeps around them in memory, filled from the connected maps.
namespace maps {

struct BlockBuffer {
    int width = 0; // blocks, margin included
    int height = 0;
    std::vector<std::uint8_t> cells; // row by row; 0 where nothing is connected, drawn as the border block
    std::vector<Connection> broken;  // to maps that cannot be read: their side keeps the border

    // The cell at a map's column and row, which may lie in the margin; null outside the buffer.
    std::uint8_t *cell(int column, int row);
};

MapResult<BlockBuffer> readBlockBuffer(const ImageMaps &maps, const Attributes &attributes,
                                       const std::vector<std::uint8_t> &blocks);

} // namespace maps
