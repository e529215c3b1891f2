/*
 * Builds the lists of maps from the tab-separated tables compiled into the program, and looks maps
 * up in them. parse skips the first line as a header and skips any line with fewer than six
 * fields, so a trailing newline adds nothing. Each catalogue is parsed once, on its first use, and
 * kept for the life of the program.
 */
#include "MapCatalogue.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace maps {

extern const std::string_view kGoldSilverMapTable, kCrystalMapTable;

namespace {

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        // When no separator remains, end is npos and the substring runs to the end of the text, so
        // n separators give n + 1 parts.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

int number(std::string_view text)
{
    int value = 0;
    // A field that is not a number leaves 0, as an empty one does.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<MapInfo> parse(std::string_view table)
{
    std::vector<MapInfo> maps;
    bool header = true;
    for (const std::string_view line : split(table, '\n')) {
        const auto fields = split(line, '\t');
        if (std::exchange(header, false) || fields.size() < 6)
            continue;
        maps.push_back({number(fields[0]),
                        number(fields[1]),
                        std::string(fields[2]),
                        std::string(fields[3]),
                        {number(fields[4]), number(fields[5])}});
    }
    return maps;
}

} // namespace

MapCatalogue::MapCatalogue(std::vector<MapInfo> maps) : m_maps(std::move(maps)) {}

const MapCatalogue &MapCatalogue::goldSilver()
{
    static const MapCatalogue catalogue(parse(kGoldSilverMapTable));
    return catalogue;
}

const MapCatalogue &MapCatalogue::crystal()
{
    static const MapCatalogue catalogue(parse(kCrystalMapTable));
    return catalogue;
}

const MapInfo *MapCatalogue::find(int group, int number) const
{
    // This is a linear search, and where a group and number appear twice the first entry wins.
    const auto found = std::ranges::find_if(
        m_maps, [&](const MapInfo &map) { return map.group == group && map.number == number; });
    return found == m_maps.end() ? nullptr : &*found;
}

} // namespace maps
