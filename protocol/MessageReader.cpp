/*
 * Frames messages from bytes fed in pieces. take gathers the 5-byte head, checks its kind and
 * length against the allowed list, then gathers just the body, so complete() yields a message once
 * the held size is head plus length. A refused head stops all taking until clear().
 */
#include "MessageReader.h"

#include <algorithm>

namespace play {

std::size_t MessageReader::take(std::span<const std::uint8_t> bytes)
{
    if (m_refused)
        return 0;
    if (complete())
        m_held.clear();
    std::size_t taken = 0;
    if (m_held.size() < kHeadSize) {
        taken = std::min(bytes.size(), kHeadSize - m_held.size());
        m_held.insert(m_held.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        if (m_held.size() < kHeadSize)
            return taken;
        m_length = fourBytes(m_held.data() + 1);
        const auto kind = static_cast<Kind>(m_held[0]);
        const auto allowed = std::ranges::find(m_allowed, kind, &Allowed::kind);
        if (allowed == m_allowed.end() || m_length < allowed->least || m_length > allowed->most) {
            m_refused = true;
            m_held.clear();
            return taken;
        }
        m_held.reserve(kHeadSize + m_length);
    }
    // Example: a Keys message of length 1 fed 3 bytes, then 4. The first take returns 3. The
    // second takes 2 head bytes and 1 body byte and returns 3, leaving one byte for the next
    // message.
    const std::size_t missing = kHeadSize + m_length - m_held.size();
    const std::size_t body = std::min(bytes.size() - taken, missing);
    const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(taken);
    m_held.insert(m_held.end(), from, from + static_cast<std::ptrdiff_t>(body));
    return taken + body;
}

std::optional<Message> MessageReader::complete() const
{
    if (m_held.size() < kHeadSize || m_held.size() != kHeadSize + m_length)
        return std::nullopt;
    return Message{static_cast<Kind>(m_held[0]), std::span(m_held).subspan(kHeadSize)};
}

void MessageReader::clear()
{
    m_held.clear();
    m_length = 0;
    m_refused = false;
}

} // namespace play
