#pragma once

#include "MapError.h"
#include "MapTables.h"

#include <cstdint>
#include <vector>

// Paints a map the way the game draws it in daytime, with its margin.
namespace maps {

// A map drawn with the 3-block margin the game keeps around it; the margin holds the connected maps' edges.
struct MapPicture {
    int width = 0; // pixels, margin included
    int height = 0;
    int margin = 0;                // pixels on every side
    std::vector<std::uint8_t> rgb; // row by row, 3 bytes a pixel
};

MapResult<MapPicture> paintMap(const ImageMaps &maps, int group, int number);

} // namespace maps
