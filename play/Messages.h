#pragma once

#include "MessageReader.h"
#include "PlayProtocol.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

// The play program's end of the pipe to the editor: the messages sent to it and what it asks for.
namespace play::toEditor {

// The descriptor the messages go out on, made from the standard output before anything else can print there.
inline int descriptor = -1;

inline bool send(Kind kind, std::span<const std::uint8_t> bytes = {})
{
    const auto whole = play::message(kind, bytes);
    std::span<const std::uint8_t> left = whole;
    while (!left.empty()) {
        const ssize_t put = ::write(descriptor, left.data(), left.size());
        if (put <= 0)
            return false;
        left = left.subspan(static_cast<std::size_t>(put));
    }
    return true;
}

inline bool sendText(Kind kind, std::string_view text)
{
    return send(kind, {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()});
}

// What the editor asks for, as it comes.
class Input {
public:
    std::uint8_t keys = 0;
    bool paused = false, sound = true;
    bool misunderstood = false; // a message refused, or another before the first start

    // Handles all that has come in, waiting for something when asked to; false once the editor has closed its
    // end or said something not understood. A message under way is waited for to its end, so that a new
    // start's image is read at once, not a pipe's worth a frame.
    bool pump(bool wait)
    {
        for (int timeout = wait ? -1 : 0;; timeout = underWay() ? -1 : 0) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            const int ready = ::poll(&input, 1, timeout);
            if (ready < 0)
                return errno == EINTR;
            if (ready == 0)
                return true;
            const ssize_t got = ::read(STDIN_FILENO, m_chunk.data(), m_chunk.size());
            if (got <= 0)
                return false;
            std::span<const std::uint8_t> bytes(m_chunk.data(), static_cast<std::size_t>(got));
            while (!bytes.empty() && !misunderstood) {
                bytes = bytes.subspan(m_reader.take(bytes));
                misunderstood = m_reader.refused();
                if (const auto message = m_reader.complete())
                    handle(*message);
            }
            if (misunderstood)
                return false;
        }
    }

    // A start has come that no game has taken yet: the game running gives way to it.
    bool startWaiting() const { return !m_start.empty(); }
    // Whether a game has been played before this one.
    bool playedBefore() const { return m_playedBefore; }
    std::vector<std::uint8_t> takeStart()
    {
        m_playedBefore = m_taken;
        m_taken = true;
        return std::exchange(m_start, {});
    }

private:
    bool underWay() const { return m_reader.held() > 0 && !m_reader.complete(); }

    void handle(const play::Message &message)
    {
        if (message.kind != Kind::Start && !m_taken && m_start.empty()) {
            misunderstood = true;
            return;
        }
        switch (message.kind) {
        case Kind::Start:
            // A new game: nothing held or paused from the one before.
            m_start.assign(message.bytes.begin(), message.bytes.end());
            keys = 0;
            paused = false;
            break;
        case Kind::Keys:
            keys = message.bytes[0];
            break;
        case Kind::Pause:
            paused = message.bytes[0] != 0;
            break;
        case Kind::Sound:
            sound = message.bytes[0] != 0;
            break;
        default:
            break;
        }
    }

    std::vector<std::uint8_t> m_start;
    bool m_taken = false, m_playedBefore = false;
    play::MessageReader m_reader{play::kToPlayer};
    std::array<std::uint8_t, 64 * 1024> m_chunk{};
};

} // namespace play::toEditor
