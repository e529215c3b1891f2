#include "Walk.h"

#include "WalkMoves.h"

#include <cstdlib>

// Every step of a map judged as a start at once.
namespace maps {

using namespace walking;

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

namespace {

// Each step's predecessors along the moves (from, to), grouped by step: those of step i are comesFrom from
// firstFrom[i] up to firstFrom[i + 1].
struct Predecessors {
    std::vector<int> firstFrom, comesFrom;
};

Predecessors predecessorsOf(const std::vector<std::pair<int, int>> &moveLinks, std::size_t count)
{
    Predecessors of{std::vector<int>(count + 1, 0), std::vector<int>(moveLinks.size())};
    for (const auto &[from, to] : moveLinks)
        ++of.firstFrom[static_cast<std::size_t>(to) + 1];
    for (std::size_t i = 0; i < count; ++i)
        of.firstFrom[i + 1] += of.firstFrom[i];
    std::vector<int> filled(of.firstFrom.begin(), of.firstFrom.end() - 1);
    for (const auto &[from, to] : moveLinks)
        of.comesFrom[static_cast<std::size_t>(filled[static_cast<std::size_t>(to)]++)] = from;
    return of;
}

// Whatever a step reaches, every step that reaches it reaches too: the mark holds spreads back to every step
// a walk comes from.
void spreadBack(std::vector<std::uint8_t> &state, const Predecessors &of, std::uint8_t holds)
{
    std::vector<int> queue;
    queue.reserve(state.size());
    for (std::size_t i = 0; i < state.size(); ++i) {
        if (state[i] & holds)
            queue.push_back(static_cast<int>(i));
    }
    while (!queue.empty()) {
        const auto to = static_cast<std::size_t>(queue.back());
        queue.pop_back();
        for (int k = of.firstFrom[to]; k < of.firstFrom[to + 1]; ++k) {
            const auto from = static_cast<std::size_t>(of.comesFrom[static_cast<std::size_t>(k)]);
            if (!(state[from] & holds)) {
                state[from] |= holds;
                queue.push_back(static_cast<int>(from));
            }
        }
    }
}

} // namespace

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

    const Predecessors predecessors = predecessorsOf(moveLinks, count);
    spreadBack(state, predecessors, Leaves);
    spreadBack(state, predecessors, Scripted);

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
