#include "Walk.h"

#include "MapLayout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <optional>
#include <span>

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

Move facingMove(Facing facing)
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

// What a step holds that the walk cannot follow: a coordinate event of a new game's scene, a trainer's sight.
enum ScriptMark : std::uint8_t { CoordEventMark = 1, TrainerSightMark = 2 };

std::vector<std::uint8_t> scriptMarks(const FirstFrame &frame, int width, int height)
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

} // namespace

bool Walk::reaches(Step step) const
{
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
    if (moves.onMap(frame.standing))
        walkOnFrom(frame.standing);
    while (!queue.empty()) {
        const Step from = queue.front();
        queue.pop_front();
        for (int m = 0; m < 4; ++m) {
            const Stride stride = moves.take(from, static_cast<Move>(m));
            for (const auto &passed : stride.passed) {
                if (passed)
                    reach(*passed);
            }
            if (stride.warp)
                warpTaken[*stride.warp] = true;
            if (stride.edge && !edgeTaken[*stride.edge]) {
                const Connection &connection =
                    *std::ranges::find(map.attributes.connections, *stride.edge, &Connection::direction);
                edgeTaken[*stride.edge] = WayOut{from, connection.group, connection.number};
            }
            if (stride.next)
                walkOnFrom(*stride.next);
        }
    }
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

const StepStart &Starts::at(Step step) const
{
    return steps[static_cast<std::size_t>(step.y * width + step.x)];
}

std::optional<Step> Starts::nearestStart(Step from) const
{
    std::optional<Step> nearest;
    int fewest = 0;
    // In reading order, so that only a nearer step replaces one found first.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int distance = std::abs(x - from.x) + std::abs(y - from.y);
            if (at({x, y}).worksAsStart() && (!nearest || distance < fewest)) {
                nearest = Step{x, y};
                fewest = distance;
            }
        }
    }
    return nearest;
}

MapResult<Starts> readStarts(const ImageMaps &maps, const MapData &map, const FirstFrame &frame)
{
    VERINDEL_READ(permissions, maps.image.bytes(maps.tables.permissions, 256));
    const Moves moves(map, frame, permissions);
    const int width = moves.width(), height = moves.height();
    const auto count = static_cast<std::size_t>(width * height);
    const std::vector<std::uint8_t> marks = scriptMarks(frame, width, height);
    enum : std::uint8_t { Stands = 1, Seen = 2, Leaves = 4, Scripted = 8 };
    std::vector<std::uint8_t> state(count, 0);

    // The moves out of every step a walk can walk on from: where he can stand, and where a ledge, a warp or
    // a door puts him whatever the step.
    std::vector<Step> pending;
    pending.reserve(count);
    const auto consider = [&](Step step) {
        if (moves.onMap(step) && !(state[moves.index(step)] & Seen)) {
            state[moves.index(step)] |= Seen;
            pending.push_back(step);
        }
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Someone standing there does not keep the game from starting him there: he walks off.
            if (moves.walkable({x, y})) {
                state[moves.index({x, y})] |= Stands;
                consider(standingAfter(map, {x, y}));
            }
        }
    }
    std::vector<std::pair<int, int>> moveLinks; // from, to
    moveLinks.reserve(4 * count);
    while (!pending.empty()) {
        const Step from = pending.back();
        pending.pop_back();
        const std::size_t at = moves.index(from);
        if (marks[at] != 0)
            state[at] |= Scripted;
        for (int m = 0; m < 4; ++m) {
            const Stride stride = moves.take(from, static_cast<Move>(m));
            if (stride.warp || stride.edge)
                state[at] |= Leaves;
            for (const auto &passed : stride.passed) {
                if (passed && marks[moves.index(*passed)] != 0)
                    state[at] |= Scripted;
            }
            if (stride.next) {
                moveLinks.emplace_back(static_cast<int>(at), static_cast<int>(moves.index(*stride.next)));
                consider(*stride.next);
            }
        }
    }

    // Each step's predecessors, grouped by step.
    std::vector<int> firstFrom(count + 1, 0);
    for (const auto &[from, to] : moveLinks)
        ++firstFrom[static_cast<std::size_t>(to) + 1];
    for (std::size_t i = 0; i < count; ++i)
        firstFrom[i + 1] += firstFrom[i];
    std::vector<int> comesFrom(moveLinks.size());
    std::vector<int> filled(firstFrom.begin(), firstFrom.end() - 1);
    for (const auto &[from, to] : moveLinks)
        comesFrom[static_cast<std::size_t>(filled[static_cast<std::size_t>(to)]++)] = from;
    // Whatever a step reaches, every step that reaches it reaches too.
    const auto spreadBack = [&](std::uint8_t holds) {
        std::vector<int> queue;
        queue.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            if (state[i] & holds)
                queue.push_back(static_cast<int>(i));
        }
        while (!queue.empty()) {
            const auto to = static_cast<std::size_t>(queue.back());
            queue.pop_back();
            for (int k = firstFrom[to]; k < firstFrom[to + 1]; ++k) {
                const auto from = static_cast<std::size_t>(comesFrom[static_cast<std::size_t>(k)]);
                if (!(state[from] & holds)) {
                    state[from] |= holds;
                    queue.push_back(static_cast<int>(from));
                }
            }
        }
    };
    spreadBack(Leaves);
    spreadBack(Scripted);

    Starts starts{width, height, std::vector<StepStart>(count)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            StepStart &start = starts.steps[moves.index({x, y})];
            if (!(state[moves.index({x, y})] & Stands))
                continue;
            const Step standing = standingAfter(map, {x, y});
            start.walkedOff = standing.y != y;
            const std::uint8_t walk = moves.onMap(standing) ? state[moves.index(standing)] : 0;
            start.kind = walk & Leaves ? StartKind::WalksAway : StartKind::CannotLeave;
            start.scripted = frame.sceneOnArrival || (walk & Scripted);
        }
    }
    return starts;
}

} // namespace maps
