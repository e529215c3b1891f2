#pragma once

#include "MapError.h"
#include "MapHeaders.h"

#include <cstdint>
#include <vector>

// A map's events: its warps, the steps whose scripts run when walked on, its signs and hidden items, and the
// people and things that stand on it; and the callbacks its scripts run when it loads.
namespace maps {

// What an event is, where it says so.
inline constexpr std::uint8_t kItemBall = 1;   // object kind
inline constexpr std::uint8_t kTrainer = 2;    // object kind: sees the player within its sight range
inline constexpr std::uint8_t kHiddenItem = 7; // background event kind

struct Step {
    int x = 0;
    int y = 0;
    bool operator==(const Step &) const = default;
};

struct Warp {
    Step step;
    int destinationWarp; // from 1, in the destination map's warps
    int group;
    int number;
};

struct CoordEvent {
    Step step;
    std::uint8_t scene;
};

struct BgEvent {
    Step step;
    std::uint8_t kind;
};

struct ObjectEvent {
    std::uint8_t sprite;
    Step step; // may lie outside the map
    std::uint8_t movement;
    std::uint8_t hour1;
    std::uint8_t hour2;
    std::uint8_t colour; // 0 for the sprite's own palette
    std::uint8_t kind;
    std::uint8_t sightRange; // a trainer's, in steps
    std::uint16_t flag;      // the object is away while this event flag is set
};

struct MapEvents {
    std::vector<Warp> warps;
    std::vector<CoordEvent> coordEvents;
    std::vector<BgEvent> bgEvents;
    std::vector<ObjectEvent> objects;
};

struct Callback {
    std::uint8_t type;
    std::uint16_t script; // in the bank of the map's scripts
};

// Addresses in the bank of the map's scripts.
struct MapScripts {
    std::vector<std::uint16_t> scenes; // by scene number: what runs as the player arrives
    std::vector<Callback> callbacks;
};

MapResult<MapEvents> readEvents(const ImageMaps &maps, const Attributes &attributes);
MapResult<MapScripts> readScripts(const ImageMaps &maps, const Attributes &attributes);

} // namespace maps
