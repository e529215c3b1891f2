#pragma once

#include "PlayProtocol.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace play {

struct Message {
    Kind kind;
    std::span<const std::uint8_t> bytes;
};

// Frames a stream of messages as it comes, whatever the pieces it comes in. A head whose kind or length the
// allowed list does not name is refused before a byte of its body is kept, so that what is held never grows
// beyond one allowed message.
class MessageReader {
public:
    explicit MessageReader(std::span<const Allowed> allowed) : m_allowed(allowed) {}

    // Takes bytes up to the end of the message under way, and returns how many it took; none once refused.
    std::size_t take(std::span<const std::uint8_t> bytes);
    // The message the last take completed, until the next take.
    std::optional<Message> complete() const;
    bool refused() const { return m_refused; }
    // How many bytes it holds: never more than the longest allowed message.
    std::size_t held() const { return m_held.size(); }
    // Ready for a new stream.
    void clear();

private:
    std::span<const Allowed> m_allowed;
    std::vector<std::uint8_t> m_held; // the head, then the body
    std::uint32_t m_length = 0;
    bool m_refused = false;
};

} // namespace play
