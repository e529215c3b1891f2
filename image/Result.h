#pragma once

#include <utility>
#include <variant>

namespace image {

// A value, or the error that says why there is none. Never discarded, so no failure goes unheeded.
template <typename T, typename Error> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    const T &value() const { return std::get<0>(m_state); }
    T &value() { return std::get<0>(m_state); }
    const Error &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, Error> m_state;
};

// The value of a step that has none to give.
struct Done {};

} // namespace image
