#pragma once

#include "MapError.h"
#include "Patterns.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace maps {

// Codes that must each be found exactly once in an image, all in one pass; each is put where it is found.
class CodeSearch {
public:
    // what names the code for the user: "the code that reads the roofs".
    void find(image::Pattern code, std::string what, std::uint64_t &at)
    {
        m_codes.push_back(code);
        m_what.push_back(std::move(what));
        m_places.push_back(&at);
    }
    // A code only some releases have, sought where this one has it.
    void findIfAny(const std::optional<image::Pattern> &code, std::string what,
                   std::optional<std::uint64_t> &at)
    {
        if (code)
            find(*code, std::move(what), at.emplace());
    }
    // The first code found nowhere or more than once fails the search.
    [[nodiscard]] MapResult<image::Done> run(const image::ImageBytes &image) const
    {
        const auto at = image::findAll(image.all(), m_codes);
        for (std::size_t i = 0; i < m_codes.size(); ++i) {
            if (at[i].size() != 1)
                return MapError(MapFault::TableNotFound,
                                m_what[i] + (at[i].empty() ? " is not found" : " is found more than once"));
            *m_places[i] = at[i].front();
        }
        return image::Done{};
    }

private:
    std::vector<image::Pattern> m_codes;
    std::vector<std::string> m_what;
    std::vector<std::uint64_t *> m_places;
};

} // namespace maps
