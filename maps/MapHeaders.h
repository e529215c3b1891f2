#pragma once

#include "MapCatalogue.h"
#include "MapError.h"
#include "MapTables.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// A map's header and attributes: its tileset, colours, name, size, blocks and connections.
namespace maps {

struct Header {
    std::uint8_t attributesBank;
    std::uint8_t tileset;
    std::uint8_t environment;
    std::uint16_t attributes;
    std::uint8_t landmark;
    std::uint8_t paletteMode;
};

enum Direction { North, South, West, East };

struct Connection {
    Direction direction;
    int group;
    int number;
    int source; // address in the neighbour's block data where the shared strip starts
    int length;
    int shift; // signed: how far the neighbour's columns (rows, for west and east) lie from this map's
};

struct Attributes {
    std::uint8_t border;
    MapSize size;
    std::uint8_t blocksBank;
    std::uint16_t blocks;
    std::uint8_t scriptsBank; // of the scripts and the events
    std::uint16_t scripts;
    std::uint16_t events;
    std::vector<Connection> connections;
};

MapResult<Header> readHeader(const ImageMaps &maps, int group, int number);
MapResult<Attributes> readAttributes(const ImageMaps &maps, const Header &header);
// The map's block ids, row by row.
MapResult<std::vector<std::uint8_t>> readBlocks(const ImageMaps &maps, const Attributes &attributes);
// A landmark's name: its letters up to the end mark, and as a person reads them.
MapResult<std::span<const std::uint8_t>> readLandmarkLetters(const ImageMaps &maps, std::uint8_t landmark);
MapResult<std::string> readLandmarkName(const ImageMaps &maps, std::uint8_t landmark);
// The location name as the game shows it; empty where the game names it after the map before.
MapResult<std::string> readLocationName(const ImageMaps &maps, const Header &header);

} // namespace maps
