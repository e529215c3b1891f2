#pragma once

#include "FirstFrame.h"
#include "MapError.h"
#include "MapTables.h"
#include "TimeOfDay.h"

#include <cstdint>
#include <vector>

// Paints a map the way the game draws it at an hour, with its margin, and the people the game puts on it.
namespace maps {

// A map drawn with the 3-block margin the game keeps around it; the margin holds the connected maps' edges.
struct MapPicture {
    int width = 0; // pixels, margin included
    int height = 0;
    int margin = 0;                // pixels on every side
    std::vector<std::uint8_t> rgb; // row by row, 3 bytes a pixel
};

// Every object the game puts on the map at the start, or only those the first screen shows.
enum class People { Present, OnFirstScreen };

MapResult<MapPicture> paintMap(const ImageMaps &maps, int group, int number, TimeOfDay time);
// The people of a first frame and the player, over the picture of its map at its hour.
MapResult<image::Done> paintPeople(const ImageMaps &maps, MapPicture &picture, const FirstFrame &frame,
                                   People which);
// The 160 × 144 screen the game shows first, the player at its place on it; black beyond the picture.
MapPicture firstScreen(const MapPicture &picture, Step start);

} // namespace maps
