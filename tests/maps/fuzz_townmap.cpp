// The Town Map: a few changes to the synthetic image with maps and the Town Map, whose codes, graphics,
// landmarks and names must then read, or fail with a typed failure; the screen the first input byte picks is
// drawn. Built with libFuzzer (tools/fuzz.sh) and the standard library's checks; an abort is a finding. The
// first byte's top bit picks the release, the next the player, and the byte as a whole the landmark (0: a new
// game's special start).
#include "FuzzInput.h"
#include "MapLayout.h"
#include "MapTables.h"
#include "SyntheticTownMap.h"
#include "TownMap.h"

using fuzzing::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool isCrystal = data[0] & 0x80;
    const image::ImageBytes image = synthetic::town::fuzzedImage({data, size});

    const auto tables =
        maps::findTables(image, isCrystal ? maps::Release::crystal() : maps::Release::goldSilver());
    if (!tables.ok())
        return 0;
    const auto counts = maps::countMaps(image, tables.value());
    if (!counts.ok())
        return 0;
    const auto town = maps::TownMap::read({image, tables.value(), counts.value()});
    if (!town.ok())
        return 0;
    const maps::TownMap &read = town.value();
    const int landmark = data[0] % (read.landmarkCount() + 1);
    const auto screen = landmark == 0 ? read.newGameSpecialScreen() : read.screenOf(landmark);
    if (!screen)
        return 0;
    const auto picture = read.draw(*screen, data[0] & 0x40 ? maps::Player::Girl : maps::Player::Boy);
    require(picture.rgb.size() == 3 * 160 * 144, "a Town Map of another size");
    const int next = read.next(screen->region, screen->cursor);
    require(read.range(screen->region).contains(next), "the cursor left its region");
    return 0;
}
