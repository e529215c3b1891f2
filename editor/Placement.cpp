/*
 * Picks a window frame in one of three rooms that each span the screen's full stretch beside the
 * owner: right, left, then below. The first room that holds the wanted size wins, else the largest
 * room that holds the least size; the frame is set against the owner's edge and slid toward its
 * top or left.
 */
#include "Placement.h"

#include <algorithm>
#include <array>

namespace placement {

namespace {

bool holds(const QRect &room, const QSize &size)
{
    return room.width() >= size.width() && room.height() >= size.height();
}

// Negative sides count as zero, as when the owner runs past the screen's edge and a room's width
// comes out negative.
int area(const QRect &room)
{
    return std::max(room.width(), 0) * std::max(room.height(), 0);
}

// A coordinate as near the wished one as a room allows.
int within(int wish, int first, int last)
{
    // The upper bound is raised to first when the room is too small, so clamp's bounds stay
    // ordered and the result is the room's start.
    return std::clamp(wish, first, std::max(first, last));
}

} // namespace

QRect besideOwner(const Beside &beside)
{
    const QRect &owner = beside.owner, &screen = beside.screen;
    // Example: an owner at (100,100), 800 × 600, on a 1920 × 1080 screen at the origin gives a
    // right room from x 900, 1020 wide, a left room 100 wide, and a below room from y 700, 380
    // high.
    const QRect right(owner.right() + 1, screen.top(), screen.right() - owner.right(), screen.height());
    const QRect left(screen.left(), screen.top(), owner.left() - screen.left(), screen.height());
    const QRect below(screen.left(), owner.bottom() + 1, screen.width(), screen.bottom() - owner.bottom());
    const std::array<QRect, 3> rooms = {right, left, below};

    const QSize wanted = beside.wanted.boundedTo(screen.size());
    const auto fits = std::ranges::find_if(rooms, [&](const QRect &room) { return holds(room, wanted); });
    const QRect roomiest = std::ranges::max(
        rooms, {}, [&](const QRect &room) { return holds(room, beside.least) ? area(room) : -1; });
    if (fits == rooms.end() && !holds(roomiest, beside.least)) {
        // No side will do: the least frame, as high as it can lie below what must stay in sight.
        const QSize size = beside.least.boundedTo(screen.size());
        return {within(owner.left(), screen.left(), screen.right() - size.width() + 1),
                within(beside.keepClear.bottom() + 1, screen.top(), screen.bottom() - size.height() + 1),
                size.width(), size.height()};
    }
    const QRect room = fits != rooms.end() ? *fits : roomiest;
    // In the example a wanted 900 × 700 fits the right room, and y = within(100, 0, 380) = 100, so
    // the frame sits at (900, 100).
    const QSize size = wanted.boundedTo(room.size());
    if (room == right)
        return {room.left(), within(owner.top(), room.top(), room.bottom() - size.height() + 1), size.width(),
                size.height()};
    if (room == left)
        return {room.right() - size.width() + 1,
                within(owner.top(), room.top(), room.bottom() - size.height() + 1), size.width(),
                size.height()};
    return {within(owner.left(), room.left(), room.right() - size.width() + 1), room.top(), size.width(),
            size.height()};
}

} // namespace placement
