#pragma once

// The moves a start allows on a map, by the game's walking rules: what the walk from one step and the search
// over every step share. Not for other rooms.
#include "FirstFrame.h"
#include "MapData.h"
#include "MapLayout.h"
#include "Walk.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <span>
#include <vector>

namespace maps::walking {

using namespace layout;

inline constexpr std::array<Step, 4> kMoves = {Step{0, 1}, Step{0, -1}, Step{-1, 0}, Step{1, 0}};
enum Move { Down, Up, Left, Right };

inline bool isCarpet(std::uint8_t collision, Move move)
{
    switch (collision) {
    case kCarpetDown:
        return move == Down;
    case kCarpetLeft:
        return move == Left;
    case kCarpetUp:
        return move == Up;
    case kCarpetRight:
        return move == Right;
    default:
        return false;
    }
}

inline bool firesOnEntering(std::uint8_t collision)
{
    return collision == kPit
           || ((collision & 0xF0) == kFirstWarpCollision && collision != kCarpetDown
               && collision != kCarpetLeft && collision != kCarpetUp && collision != kCarpetRight);
}

// Whether a ledge sends the player over its cliff when he moves this way.
inline bool jumps(std::uint8_t collision, Move move)
{
    switch (collision) {
    case kLedgeRight:
        return move == Right;
    case kLedgeLeft:
        return move == Left;
    case kLedgeDown:
        return move == Down;
    case kLedgeDownRight:
        return move == Down || move == Right;
    case kLedgeDownLeft:
        return move == Down || move == Left;
    case kLedgeUp:
        return move == Up;
    case kLedgeUpRight:
        return move == Up || move == Right;
    case kLedgeUpLeft:
        return move == Up || move == Left;
    default:
        return false;
    }
}

// A one-sided wall on the step the player stands on.
inline bool wallTowards(std::uint8_t collision, Move move)
{
    switch (collision) {
    case kRightWall:
        return move == Right;
    case kLeftWall:
        return move == Left;
    case kUpWall:
        return move == Up;
    case kDownWall:
        return move == Down;
    case kDownRightWall:
        return move == Down || move == Right;
    case kDownLeftWall:
        return move == Down || move == Left;
    case kUpRightWall:
        return move == Up || move == Right;
    case kUpLeftWall:
        return move == Up || move == Left;
    default:
        return false;
    }
}

inline Move facingMove(Facing facing)
{
    switch (facing) {
    case Facing::Down:
        return Down;
    case Facing::Up:
        return Up;
    case Facing::Left:
        return Left;
    case Facing::Right:
        break;
    }
    return Right;
}

inline Direction edgeOf(Move move)
{
    switch (move) {
    case Down:
        return South;
    case Up:
        return North;
    case Left:
        return West;
    case Right:
        break;
    }
    return East;
}

// What a step holds that the walk cannot follow: a coordinate event of a new game's scene, a trainer's sight.
enum ScriptMark : std::uint8_t { CoordEventMark = 1, TrainerSightMark = 2 };

inline std::vector<std::uint8_t> scriptMarks(const FirstFrame &frame, int width, int height)
{
    std::vector<std::uint8_t> marks(static_cast<std::size_t>(width * height), 0);
    const auto mark = [&](Step step, ScriptMark what) {
        if (step.x >= 0 && step.y >= 0 && step.x < width && step.y < height)
            marks[static_cast<std::size_t>(step.y * width + step.x)] |= what;
    };
    for (const CoordEvent &event : frame.events.coordEvents) {
        // A new game's scene is 0 on every map.
        if (event.scene == 0 || event.scene == kAnyScene)
            mark(event.step, CoordEventMark);
    }
    // A trainer present at the start sees the steps he faces within his sight; walls do not stop it.
    for (const Figure &figure : frame.people) {
        const ObjectEvent &object = frame.events.objects[figure.object];
        if (object.kind != kTrainer)
            continue;
        const Step ahead = kMoves[facingMove(figure.facing)];
        for (int distance = 1; distance <= object.sightRange; ++distance)
            mark({figure.step.x + distance * ahead.x, figure.step.y + distance * ahead.y}, TrainerSightMark);
    }
    return marks;
}

// Where one move takes the player from a step.
struct Stride {
    std::optional<Step> next;                    // where the walk goes on from
    std::array<std::optional<Step>, 2> passed{}; // entered without walking on: a warp, the door it leads to
    std::optional<std::size_t> warp;             // to another map, by its place in the map's warps
    std::optional<Direction> edge;               // across an edge with a connection
};

// The moves a start allows on a map, shared by the walk from one step and the search backwards.
class Moves {
public:
    Moves(const MapData &map, const FirstFrame &frame, std::span<const std::uint8_t> permissions)
        : m_map(map), m_frame(frame), m_permissions(permissions), m_width(map.attributes.size.lastX() + 1),
          m_height(map.attributes.size.lastY() + 1),
          m_stillPeople(static_cast<std::size_t>(m_width * m_height), false)
    {
        for (const Figure &figure : frame.people) {
            const std::uint8_t movement = frame.events.objects[figure.object].movement;
            if (onMap(figure.step)
                && std::ranges::find(kWalkingMovements, movement) == kWalkingMovements.end())
                m_stillPeople[index(figure.step)] = true;
        }
    }

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t index(Step step) const { return static_cast<std::size_t>(step.y * m_width + step.x); }
    bool onMap(Step step) const { return m_map.attributes.size.contains(step.x, step.y); }
    bool walkable(Step step) const
    {
        return (m_permissions[m_map.collisionAt(step)] & 0x0F) == kLandPermission;
    }
    bool personStands(Step step) const { return m_stillPeople[index(step)]; }

    Stride take(Step from, Move move) const
    {
        Stride stride;
        const Step to{from.x + kMoves[move].x, from.y + kMoves[move].y};
        const std::uint8_t standingOn = m_map.collisionAt(from);
        if (wallBlocks(from, move))
            return stride;
        // A carpet takes the player away where he walks off it in its direction and cannot step on.
        if (isCarpet(standingOn, move) && (!onMap(to) || !walkable(to)) && takeWarp(from, stride))
            return stride;
        if (!onMap(to)) {
            const auto &connections = m_map.attributes.connections;
            const auto connection = std::ranges::find(connections, edgeOf(move), &Connection::direction);
            const bool broken = std::ranges::find(m_map.buffer.broken, edgeOf(move), &Connection::direction)
                                != m_map.buffer.broken.end();
            if (connection != connections.end() && !broken && walkable(to))
                stride.edge = edgeOf(move);
            return stride;
        }
        if (!walkable(to)) {
            const Step over{to.x + kMoves[move].x, to.y + kMoves[move].y};
            if (jumps(standingOn, move) && onMap(over))
                stride.next = over;
            return stride;
        }
        if (personStands(to))
            return stride;
        if (firesOnEntering(m_map.collisionAt(to)) && warpAt(to) != m_frame.events.warps.end()) {
            stride.passed[0] = to;
            takeWarp(to, stride);
            return stride;
        }
        stride.next = to;
        return stride;
    }

private:
    std::vector<Warp>::const_iterator warpAt(Step step) const
    {
        return std::ranges::find(m_frame.events.warps, step, &Warp::step);
    }

    // A warp into this same map walks on from where it leads; any other is a way out.
    bool takeWarp(Step step, Stride &stride) const
    {
        const auto &warps = m_frame.events.warps;
        const auto warp = warpAt(step);
        if (warp == warps.end())
            return false;
        const auto destination = static_cast<std::size_t>(warp->destinationWarp - 1);
        if (warp->group != m_map.group || warp->number != m_map.number)
            stride.warp = static_cast<std::size_t>(warp - warps.begin());
        else if (destination < warps.size()) {
            Step arrival = warps[destination].step;
            if (onMap(arrival) && entranceOf(m_map.collisionAt(arrival)) != Entrance::None) {
                stride.passed[1] = arrival;
                ++arrival.y;
            }
            if (onMap(arrival))
                stride.next = arrival;
        }
        return true;
    }

    // One-sided walls as the game checks them: the step he stands on; and moving down, the step he moves
    // onto and, by a fault of the game, the steps above, right and left of him.
    bool wallBlocks(Step from, Move move) const
    {
        if (wallTowards(m_map.collisionAt(from), move))
            return true;
        if (move != Down)
            return false;
        const auto holds = [&](Step step, std::initializer_list<std::uint8_t> walls) {
            return std::ranges::find(walls, m_map.collisionAt(step)) != walls.end();
        };
        return holds({from.x, from.y + 1}, {kUpWall, kUpRightWall, kUpLeftWall})
               || holds({from.x, from.y - 1}, {kDownWall, kDownRightWall, kDownLeftWall})
               || holds({from.x + 1, from.y}, {kLeftWall, kDownLeftWall, kUpLeftWall})
               || holds({from.x - 1, from.y}, {kRightWall, kDownRightWall, kUpRightWall});
    }

    const MapData &m_map;
    const FirstFrame &m_frame;
    std::span<const std::uint8_t> m_permissions;
    int m_width, m_height;
    std::vector<bool> m_stillPeople; // row by row
};

} // namespace maps::walking
