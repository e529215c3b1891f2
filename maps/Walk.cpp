/*
 * Finds every step reachable on foot by a breadth-first search from where the first frame stands
 * the player, following Moves::take in each of the four directions. reach marks and counts a step
 * once and records whether it carries a coordinate event or trainer sight. walkOnFrom also queues
 * it, once, to expand further. Warps and connected edges that lead off the map are collected
 * during the search, then listed in the map's own order.
 */
#include "Walk.h"

#include "WalkMoves.h"

#include <deque>

namespace maps {

using namespace walking;

bool Walk::reaches(Step step) const
{
    // Off-map steps answer false before indexing reached.
    return step.x >= 0 && step.y >= 0 && step.x < width && step.y < height
           && reached[static_cast<std::size_t>(step.y * width + step.x)];
}

MapResult<Walk> readWalk(const ImageMaps &maps, const MapData &map, const FirstFrame &frame)
{
    VERINDEL_READ(permissions, maps.image.bytes(maps.tables.permissions, 256));
    const Moves moves(map, frame, permissions);
    Walk walk;
    walk.width = moves.width();
    walk.height = moves.height();
    walk.reached.assign(static_cast<std::size_t>(walk.width * walk.height), false);
    const std::vector<std::uint8_t> marks = scriptMarks(frame, walk.width, walk.height);
    std::vector<bool> walkedFrom(walk.reached.size(), false);
    std::vector<bool> warpTaken(frame.events.warps.size(), false);
    // Holds only the first step found crossing each edge; breadth-first order makes it one of the
    // nearest such steps to the start.
    std::array<std::optional<WayOut>, 4> edgeTaken; // by direction
    std::deque<Step> queue;

    const auto reach = [&](Step step) {
        const std::size_t at = moves.index(step);
        if (!walk.reached[at]) {
            walk.reached[at] = true;
            ++walk.reachedCount;
            walk.passesCoordEvent = walk.passesCoordEvent || (marks[at] & CoordEventMark);
            walk.seenByTrainer = walk.seenByTrainer || (marks[at] & TrainerSightMark);
        }
    };
    // A step entered only to be taken away by a warp is reached but not walked on from; a later way onto it
    // walks on.
    const auto walkOnFrom = [&](Step step) {
        reach(step);
        if (!walkedFrom[moves.index(step)]) {
            walkedFrom[moves.index(step)] = true;
            queue.push_back(step);
        }
    };
    // A start off the map leaves the walk empty, with nothing reached.
    if (moves.onMap(frame.standing))
        walkOnFrom(frame.standing);
    while (!queue.empty()) {
        const Step from = queue.front();
        queue.pop_front();
        for (int m = 0; m < 4; ++m) {
            const Stride stride = moves.take(from, static_cast<Move>(m));
            for (const auto &passed : stride.passed) {
                // Steps passed through, such as a warp or its door, count as reached but are not
                // expanded.
                if (passed)
                    reach(*passed);
            }
            if (stride.warp)
                warpTaken[*stride.warp] = true;
            if (stride.edge && !edgeTaken[*stride.edge]) {
                // The dereference holds because take sets edge only when a connection in that
                // direction exists.
                const Connection &connection =
                    *std::ranges::find(map.attributes.connections, *stride.edge, &Connection::direction);
                edgeTaken[*stride.edge] = WayOut{from, connection.group, connection.number};
            }
            if (stride.next)
                walkOnFrom(*stride.next);
        }
    }
    // Warps are listed in the map's warp order, not in the order they were found.
    for (std::size_t i = 0; i < frame.events.warps.size(); ++i) {
        const Warp &warp = frame.events.warps[i];
        if (warpTaken[i])
            walk.warps.push_back({warp.step, warp.group, warp.number});
    }
    for (const Connection &connection : map.attributes.connections) {
        if (edgeTaken[connection.direction])
            walk.edges.push_back(*edgeTaken[connection.direction]);
    }
    return walk;
}

} // namespace maps
