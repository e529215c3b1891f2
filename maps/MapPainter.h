#pragma once

#include "FirstFrame.h"
#include "MapData.h"
#include "MapError.h"
#include "MapTables.h"
#include "TimeOfDay.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// Paints a map the way the game draws it at an hour, with its margin, and the people the game puts on it.
namespace maps {

// A map drawn with the 3-block margin the game keeps around it, the margin holding the connected maps' edges;
// or an area of that drawing.
struct MapPicture {
    int width = 0; // pixels
    int height = 0;
    int margin = 0; // pixels on every side of the whole drawing
    int left = 0;   // where the picture lies in the whole drawing
    int top = 0;
    std::vector<std::uint8_t> rgb;             // row by row, 3 bytes a pixel
    std::vector<Connection> brokenConnections; // their side of the margin shows the border
};

// Pixels of the whole drawing, margin included; black where they lie beyond it.
struct Area {
    int left;
    int top;
    int width;
    int height;
};

// Every object the game puts on the map at the start, without the player, who moves with the start; or those
// the first screen shows, and the player.
enum class People { Present, FirstScreen };

// A sprite's 16 × 16 pixels, 4 bytes each (red, green, blue, alpha): alpha 0 where the map shows through.
struct SpritePicture {
    std::array<std::uint8_t, 4 * kFramePixels * kFramePixels> rgba{};
};

// A colour of the game's palettes, 5 bits each with red lowest, as a screen shows it.
using Rgb = std::array<std::uint8_t, 3>;
Rgb rgbOf(std::uint16_t colour);

MapResult<MapPicture> paintMap(const ImageMaps &maps, const MapData &map, TimeOfDay time,
                               std::optional<Area> area = std::nullopt);
// The people of a first frame, over the picture of its map at its hour.
MapResult<image::Done> paintPeople(const ImageMaps &maps, MapPicture &picture, const FirstFrame &frame,
                                   People which, Player player = Player::Boy);
// The player as the first frame shows him on a map at an hour: facing down, in his object palette.
MapResult<SpritePicture> paintPlayer(const ImageMaps &maps, const MapData &map, TimeOfDay time,
                                     Player player = Player::Boy);
// The 160 × 144 screen the game shows first, around the player at the start.
Area firstScreenArea(Step start);

} // namespace maps
