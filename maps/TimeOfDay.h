#pragma once

#include "MapError.h"
#include "MapTables.h"

#include <cstdint>

// The hour the player sets in the intro, and the colours it gives a map: its own, or those its palette mode
// forces whatever the hour.
namespace maps {

enum class TimeOfDay { Morning, Day, Night };

// An hour of each time of day: the intro offers 10:00.
int hourOf(TimeOfDay time);
// The row of the colour tables, for the background and the objects alike.
MapResult<int> readColourRow(const ImageMaps &maps, std::uint8_t paletteMode, TimeOfDay time);

} // namespace maps
