/*
 * Gives each time of day an hour, and reads its two-bit colour row from a table indexed by palette
 * mode.
 */
#include "TimeOfDay.h"

namespace maps {

int hourOf(TimeOfDay time)
{
    switch (time) {
    case TimeOfDay::Morning:
        return 6;
    case TimeOfDay::Day:
        return 10;
    case TimeOfDay::Night:
        return 20;
    }
    return 10;
}

MapResult<int> readColourRow(const ImageMaps &maps, std::uint8_t paletteMode, TimeOfDay time)
{
    VERINDEL_READ(rows, maps.image.byte(maps.tables.timeOfDayRows + (paletteMode & 0x0F)));
    // A byte of 0x24 gives rows 0, 1 and 2 for morning, day and night.
    return rows >> 2 * static_cast<int>(time) & 3;
}

} // namespace maps
