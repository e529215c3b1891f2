#pragma once

#include "SyntheticMaps.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <map>

namespace synthetic::maps {

// Map 1/1 drawn as rows of steps: '.' floor, '#' wall, '=' counter, '~' water, 'D' door, 'S' staircase,
// 'C' warp carpet facing down, 'v', 'u', 'R' and 'L' ledges down, up, up-right and up-left, 'E' floor with a
// coordinate event of scene 0, 'e' one of scene 1, 'F' one of any scene, 'P' a person who stands, 'W' a
// person who walks, 'I' an item ball, 'B' a boulder, 'T', '^', '<' and '>' trainers facing down, up, left
// and right who see 2 steps, '0' to '7' the one-sided walls B0 to B7, 'a' and 'b' ladders (staircases) to
// each other. Doors, staircases and carpets are warps to map 1/2. It keeps its
// connection east to map 1/2 unless told otherwise.
inline Bytes walkImage(const QStringList &rows, bool connectedEast = true)
{
    using namespace layout;
    const std::map<QChar, std::uint8_t> collisions = {
        {'.', 0x00},       {'#', 0x07},        {'=', 0x90},       {'~', 0x29},          {'D', kDoor},
        {'S', kStaircase}, {'C', kCarpetDown}, {'v', kLedgeDown}, {'E', 0x00},          {'P', 0x00},
        {'W', 0x00},       {'0', 0xB0},        {'1', 0xB1},       {'2', 0xB2},          {'3', 0xB3},
        {'4', 0xB4},       {'5', 0xB5},        {'6', 0xB6},       {'7', 0xB7},          {'e', 0x00},
        {'F', 0x00},       {'T', 0x00},        {'^', 0x00},       {'<', 0x00},          {'>', 0x00},
        {'a', kStaircase}, {'b', kStaircase},  {'u', kLedgeUp},   {'R', kLedgeUpRight}, {'L', kLedgeUpLeft},
        {'I', 0x00},       {'B', 0x00}};
    Bytes image = mapImage();
    const int width = static_cast<int>(rows.front().size()) / 2, height = static_cast<int>(rows.size()) / 2;
    image[kAttributes1.offset() + 1] = static_cast<std::uint8_t>(height);
    image[kAttributes1.offset() + 2] = static_cast<std::uint8_t>(width);
    image[kAttributes1.offset() + 11] = connectedEast ? 0x01 : 0x00;
    // One block for each 2 × 2 steps, from block 0x20 on.
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int block = 0x20 + row * width + column;
            image[kBlocks1.offset() + static_cast<std::size_t>(row * width + column)] =
                static_cast<std::uint8_t>(block);
            for (int step = 0; step < 4; ++step)
                image[kCollision.offset() + kCollisionSize * block + step] =
                    collisions.at(rows[2 * row + step / 2][2 * column + step % 2]);
        }
    }
    Bytes warps, coordEvents, objects;
    const QString all = rows.join(QString());
    const auto warpNumber = [&](QChar ladder) {
        int number = 0;
        for (const QChar step : all.first(all.indexOf(ladder)))
            number += QStringLiteral("DSCab").contains(step);
        return std::uint8_t(number + 1);
    };
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const QChar step = rows[y][x];
            if (step == 'D' || step == 'S' || step == 'C')
                warps.insert(warps.end(), {std::uint8_t(y), std::uint8_t(x), 1, 1, 2});
            if (step == 'a' || step == 'b')
                warps.insert(warps.end(),
                             {std::uint8_t(y), std::uint8_t(x), warpNumber(step == 'a' ? 'b' : 'a'), 1, 1});
            if (step == 'E' || step == 'e' || step == 'F')
                coordEvents.insert(coordEvents.end(), {std::uint8_t(step == 'E'   ? 0
                                                                    : step == 'e' ? 1
                                                                                  : 0xFF),
                                                       std::uint8_t(y), std::uint8_t(x), 0, 0, 0, 0, 0});
            const int trainer = QStringLiteral("T^<>").indexOf(step); // as the movement types face
            const std::uint8_t kind = trainer >= 0 ? ::maps::kTrainer : step == 'I' ? ::maps::kItemBall : 0;
            // A boulder's movement is the one that Strength pushes.
            const std::uint8_t movement = step == 'W' ? 0x02 : step == 'B' ? 0x19 : std::max(trainer, 0);
            if (QStringLiteral("PWIB").contains(step) || trainer >= 0)
                objects.insert(objects.end(),
                               {QStringLiteral("IB").contains(step) ? kStill : kStander,
                                std::uint8_t(y + kObjectOffset), std::uint8_t(x + kObjectOffset), movement, 0,
                                0xFF, 0xFF, kind, std::uint8_t(trainer >= 0 ? 2 : 0), 0, 0, 0xFF, 0xFF});
        }
    }
    std::size_t at = kEvents1.offset() + kEventsFiller;
    const auto list = [&](const Bytes &records, std::size_t size) {
        image[at++] = static_cast<std::uint8_t>(records.size() / size);
        std::ranges::copy(records, image.begin() + static_cast<std::ptrdiff_t>(at));
        at += records.size();
    };
    list(warps, kWarpSize);
    list(coordEvents, kCoordEventSize);
    list({}, kBgEventSize);
    list(objects, kObjectSize);
    return image;
}

} // namespace synthetic::maps
