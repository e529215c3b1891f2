#include "Walk.h"

#include "MapLayout.h"

#include <algorithm>
#include <array>
#include <deque>
#include <initializer_list>
#include <optional>

namespace maps {

using namespace layout;

namespace {

constexpr std::array<Step, 4> kMoves = {Step{0, 1}, Step{0, -1}, Step{-1, 0}, Step{1, 0}};
enum Move { Down, Up, Left, Right };

bool isCarpet(std::uint8_t collision, Move move)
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

bool firesOnEntering(std::uint8_t collision)
{
    return collision == kPit
           || ((collision & 0xF0) == kFirstWarpCollision && collision != kCarpetDown
               && collision != kCarpetLeft && collision != kCarpetUp && collision != kCarpetRight);
}

// Whether a ledge sends the player over its cliff when he moves this way.
bool jumps(std::uint8_t collision, Move move)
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
    default:
        return false;
    }
}

// A one-sided wall on the step the player stands on.
bool wallTowards(std::uint8_t collision, Move move)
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
    case kUpRightWall:
        return move == Up || move == Right;
    case kDownLeftWall:
        return move == Down || move == Left;
    case kUpLeftWall:
        return move == Up || move == Left;
    default:
        return false;
    }
}

// Whether a trainer present at the start stands facing the step within his sight; walls do not stop it.
bool seenByTrainer(const FirstFrame &frame, Step step)
{
    return std::ranges::any_of(frame.people, [&](const Figure &figure) {
        const ObjectEvent &object = frame.events.objects[figure.object];
        if (object.kind != kTrainer)
            return false;
        const int dx = step.x - figure.step.x, dy = step.y - figure.step.y;
        const int range = object.sightRange;
        switch (figure.facing) {
        case Facing::Down:
            return dx == 0 && dy >= 1 && dy <= range;
        case Facing::Up:
            return dx == 0 && -dy >= 1 && -dy <= range;
        case Facing::Left:
            return dy == 0 && -dx >= 1 && -dx <= range;
        case Facing::Right:
            break;
        }
        return dy == 0 && dx >= 1 && dx <= range;
    });
}

Direction edgeOf(Move move)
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

} // namespace

bool Walk::reaches(Step step) const
{
    return step.x >= 0 && step.y >= 0 && step.x < width && step.y < height
           && reached[static_cast<std::size_t>(step.y * width + step.x)];
}

MapResult<Walk> readWalk(const ImageMaps &maps, const MapData &map, const FirstFrame &frame)
{
    VERINDEL_READ(permissions, maps.image.bytes(maps.tables.permissions, 256));
    const Attributes &attributes = map.attributes;
    const auto collisionAt = [&](Step step) { return map.collisionAt(step); };
    const auto walkable = [&](Step step) {
        return (permissions[collisionAt(step)] & 0x0F) == kLandPermission;
    };

    Walk walk;
    walk.width = attributes.size.lastX() + 1;
    walk.height = attributes.size.lastY() + 1;
    walk.reached.assign(static_cast<std::size_t>(walk.width * walk.height), false);
    const auto onMap = [&](Step step) { return attributes.size.contains(step.x, step.y); };
    // One-sided walls as the game checks them: the step he stands on; and moving down, the step he moves
    // onto and, by a fault of the game, the steps above, right and left of him.
    const auto wallBlocks = [&](Step from, Move move) {
        if (wallTowards(collisionAt(from), move))
            return true;
        if (move != Down)
            return false;
        const auto holds = [&](Step step, std::initializer_list<std::uint8_t> walls) {
            return std::ranges::find(walls, collisionAt(step)) != walls.end();
        };
        return holds({from.x, from.y + 1}, {kUpWall, kDownLeftWall, kUpLeftWall})
               || holds({from.x, from.y - 1}, {kDownWall, kDownRightWall, kUpRightWall})
               || holds({from.x + 1, from.y}, {kLeftWall, kUpRightWall, kUpLeftWall})
               || holds({from.x - 1, from.y}, {kRightWall, kDownRightWall, kDownLeftWall});
    };
    const auto blockedByPerson = [&](Step step) {
        return std::ranges::any_of(frame.people, [&](const Figure &figure) {
            const std::uint8_t movement = frame.events.objects[figure.object].movement;
            return figure.step == step
                   && std::ranges::find(kWalkingMovements, movement) == kWalkingMovements.end();
        });
    };
    const auto warpAt = [&](Step step) { return std::ranges::find(frame.events.warps, step, &Warp::step); };
    std::vector<bool> warpTaken(frame.events.warps.size(), false);
    std::array<std::optional<WayOut>, 4> edgeTaken; // by direction
    std::deque<Step> queue;

    const auto reach = [&](Step step) {
        if (walk.reaches(step))
            return false;
        walk.reached[static_cast<std::size_t>(step.y * walk.width + step.x)] = true;
        ++walk.reachedCount;
        // A new game's scene is 0 on every map.
        walk.passesCoordEvent =
            walk.passesCoordEvent
            || std::ranges::any_of(frame.events.coordEvents, [&](const CoordEvent &event) {
                   return event.step == step && (event.scene == 0 || event.scene == kAnyScene);
               });
        walk.seenByTrainer = walk.seenByTrainer || seenByTrainer(frame, step);
        return true;
    };
    // A warp into this same map walks on from where it leads; any other is a way out.
    const auto takeWarp = [&](Step step) {
        const auto warp = warpAt(step);
        if (warp == frame.events.warps.end())
            return false;
        const auto destination = static_cast<std::size_t>(warp->destinationWarp - 1);
        if (warp->group != map.group || warp->number != map.number)
            warpTaken[static_cast<std::size_t>(warp - frame.events.warps.begin())] = true;
        else if (destination < frame.events.warps.size()) {
            Step arrival = frame.events.warps[destination].step;
            if (onMap(arrival) && entranceOf(collisionAt(arrival)) != Entrance::None) {
                reach(arrival);
                ++arrival.y;
            }
            if (onMap(arrival) && reach(arrival))
                queue.push_back(arrival);
        }
        return true;
    };
    if (onMap(frame.standing) && reach(frame.standing))
        queue.push_back(frame.standing);
    while (!queue.empty()) {
        const Step from = queue.front();
        queue.pop_front();
        const std::uint8_t standingOn = collisionAt(from);
        for (int m = 0; m < 4; ++m) {
            const auto move = static_cast<Move>(m);
            const Step to{from.x + kMoves[m].x, from.y + kMoves[m].y};
            if (wallBlocks(from, move))
                continue;
            // A carpet takes the player away where he walks off it in its direction and cannot step on.
            if (isCarpet(standingOn, move) && (!onMap(to) || !walkable(to)) && takeWarp(from))
                continue;
            if (!onMap(to)) {
                const auto connection =
                    std::ranges::find(attributes.connections, edgeOf(move), &Connection::direction);
                const bool broken = std::ranges::find(map.buffer.broken, edgeOf(move), &Connection::direction)
                                    != map.buffer.broken.end();
                if (connection != attributes.connections.end() && !broken && walkable(to)
                    && !edgeTaken[connection->direction])
                    edgeTaken[connection->direction] = WayOut{from, connection->group, connection->number};
                continue;
            }
            if (!walkable(to)) {
                const Step over{to.x + kMoves[m].x, to.y + kMoves[m].y};
                if (jumps(standingOn, move) && onMap(over) && reach(over))
                    queue.push_back(over);
                continue;
            }
            if (blockedByPerson(to))
                continue;
            if (firesOnEntering(collisionAt(to)) && warpAt(to) != frame.events.warps.end()) {
                reach(to);
                takeWarp(to);
                continue;
            }
            if (reach(to))
                queue.push_back(to);
        }
    }
    for (std::size_t i = 0; i < frame.events.warps.size(); ++i) {
        const Warp &warp = frame.events.warps[i];
        if (warpTaken[i])
            walk.warps.push_back({warp.step, warp.group, warp.number});
    }
    for (const Connection &connection : attributes.connections) {
        if (edgeTaken[connection.direction])
            walk.edges.push_back(*edgeTaken[connection.direction]);
    }
    return walk;
}

} // namespace maps
