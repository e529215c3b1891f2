#include "Placement.h"

#include <algorithm>
#include <array>

namespace placement {

namespace {

enum class Side { Right, Left, Below, Above };

struct Room {
    Side side;
    QRect area;
};

bool holds(const QRect &room, const QSize &size)
{
    return room.width() >= size.width() && room.height() >= size.height();
}

int area(const QRect &room)
{
    return std::max(room.width(), 0) * std::max(room.height(), 0);
}

// A coordinate as near the wished one as a room allows.
int within(int wish, int first, int last)
{
    return std::clamp(wish, first, std::max(first, last));
}

// The largest parts of a room that none of the others covers.
std::vector<QRect> freeParts(const QRect &room, const std::vector<QRect> &others)
{
    std::vector<QRect> parts = {room};
    for (const QRect &other : others) {
        std::vector<QRect> left;
        for (const QRect &part : parts) {
            if (!part.intersects(other)) {
                left.push_back(part);
                continue;
            }
            for (const QRect &cut : {QRect(part.topLeft(), QPoint(other.left() - 1, part.bottom())),
                                     QRect(QPoint(other.right() + 1, part.top()), part.bottomRight()),
                                     QRect(part.topLeft(), QPoint(part.right(), other.top() - 1)),
                                     QRect(QPoint(part.left(), other.bottom() + 1), part.bottomRight())})
                if (!cut.isEmpty())
                    left.push_back(cut);
        }
        parts = std::move(left);
    }
    return parts;
}

// A frame of this size in the room, against the owner's side that the room lies on; beside the owner at the
// room's top, so that what is left below stays in one piece for the next window.
QRect placeIn(const Room &room, QSize size, const QRect &owner)
{
    const QRect &area = room.area;
    switch (room.side) {
    case Side::Right:
        return {area.left(), area.top(), size.width(), size.height()};
    case Side::Left:
        return {area.right() - size.width() + 1, area.top(), size.width(), size.height()};
    case Side::Below:
    case Side::Above:
        break;
    }
    const int left = within(owner.left(), area.left(), area.right() - size.width() + 1);
    return {left, room.side == Side::Below ? area.top() : area.bottom() - size.height() + 1, size.width(),
            size.height()};
}

// How much of the owner and the others a frame covers.
int covered(const QRect &frame, const Beside &beside)
{
    int sum = area(frame.intersected(beside.owner));
    for (const QRect &other : beside.others)
        sum += area(frame.intersected(other));
    return sum;
}

} // namespace

QRect besideOwner(const Beside &beside)
{
    const QRect &owner = beside.owner, &screen = beside.screen;
    const std::array<Room, 4> sides = {
        Room{Side::Right,
             QRect(owner.right() + 1, screen.top(), screen.right() - owner.right(), screen.height())},
        Room{Side::Left, QRect(screen.left(), screen.top(), owner.left() - screen.left(), screen.height())},
        Room{Side::Below,
             QRect(screen.left(), owner.bottom() + 1, screen.width(), screen.bottom() - owner.bottom())},
        Room{Side::Above, QRect(screen.left(), screen.top(), screen.width(), owner.top() - screen.top())}};
    std::vector<Room> rooms;
    for (const Room &side : sides)
        for (const QRect &part : freeParts(side.area, beside.others))
            rooms.push_back({side.side, part});

    QSize wanted;
    for (const QSize &wish : beside.wishes) {
        wanted = wish.boundedTo(screen.size());
        if (const auto fits =
                std::ranges::find_if(rooms, [&](const Room &room) { return holds(room.area, wanted); });
            fits != rooms.end())
            return placeIn(*fits, wanted, owner);
    }
    // The room that gives the window the most of its smallest wish: a larger room gains it nothing, and may
    // be where a later window would fit.
    const auto roomiest = std::ranges::max_element(rooms, {}, [&](const Room &room) {
        return holds(room.area, beside.least) ? area(QRect(QPoint(), wanted.boundedTo(room.area.size())))
                                              : -1;
    });
    if (roomiest != rooms.end() && holds(roomiest->area, beside.least))
        return placeIn(*roomiest, wanted.boundedTo(roomiest->area.size()), owner);

    // No free room will do: the least frame where it covers the least, below what must stay in sight first;
    // where no least frame keeps clear of it, the smallest.
    QSize size;
    const auto onScreen = [&](const QRect &frame) {
        return QRect(within(frame.left(), screen.left(), screen.right() - size.width() + 1),
                     within(frame.top(), screen.top(), screen.bottom() - size.height() + 1), size.width(),
                     size.height());
    };
    for (const QSize &least : {beside.least, beside.smallest}) {
        size = least.boundedTo(screen.size());
        std::vector<QRect> frames = {
            onScreen(QRect(QPoint(owner.left(), beside.keepClear.bottom() + 1), size))};
        for (const Room &room : rooms)
            frames.push_back(onScreen(placeIn(room, size, owner)));
        for (const Room &side : sides)
            frames.push_back(onScreen(placeIn(side, size, owner)));
        std::erase_if(frames, [&](const QRect &frame) { return frame.intersects(beside.keepClear); });
        if (!frames.empty())
            return *std::ranges::min_element(frames, {},
                                             [&](const QRect &frame) { return covered(frame, beside); });
    }
    return onScreen(QRect(QPoint(owner.left(), beside.keepClear.bottom() + 1), size));
}

} // namespace placement
