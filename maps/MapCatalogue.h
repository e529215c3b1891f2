#pragma once

#include <string>
#include <vector>

// The maps of Gold and Silver, and of Crystal, as the released games have them (maps.tsv, crystal-maps.tsv:
// group, number, constant, name, width and height in blocks). Crystal adds maps and numbers some apart.
namespace maps {

struct MapSize {
    int widthBlocks = 0;
    int heightBlocks = 0;

    // A block is 2 × 2 steps, and X and Y count steps from the map's top-left corner.
    int lastX() const { return 2 * widthBlocks - 1; }
    int lastY() const { return 2 * heightBlocks - 1; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x <= lastX() && y <= lastY(); }
};

struct MapInfo {
    int group = 0;
    int number = 0;
    std::string constant;
    std::string name;
    MapSize size;
};

class MapCatalogue {
public:
    // The lists built into the program.
    static const MapCatalogue &goldSilver();
    static const MapCatalogue &crystal();

    // The map that a group and a number name, or null: group and number 0 are never maps.
    const MapInfo *find(int group, int number) const;
    const std::vector<MapInfo> &all() const { return m_maps; }

private:
    explicit MapCatalogue(std::vector<MapInfo> maps);

    std::vector<MapInfo> m_maps;
};

} // namespace maps
