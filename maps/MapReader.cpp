#include "MapReader.h"

#include "Lz.h"
#include "MapLayout.h"
#include "MapText.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

namespace maps {

namespace {

using Bytes = std::vector<std::uint8_t>;
using Error = MapReader::Error;
using Fault = MapReader::Fault;
template <typename T> using Result = MapReader::Result<T>;
using namespace layout;

const std::string kUnreadable = "cannot read this image's maps";
// Retail tile graphics decode to 0x600 bytes; a stream that grows far past that is malformed.
constexpr std::size_t kMaxGraphics = 0x4000;

// Bounded reads of the image; a read outside it is a failure, never a crash.
class Image {
public:
    explicit Image(const Bytes &bytes) : m_bytes(bytes) {}

    Result<std::span<const std::uint8_t>> bytes(std::uint64_t offset, std::uint64_t count) const
    {
        if (offset > m_bytes.size() || count > m_bytes.size() - offset)
            return Error(Fault::PastTheEnd, "a table reaches past the end of the image");
        return std::span(m_bytes.data() + offset, static_cast<std::size_t>(count));
    }

    Result<std::uint8_t> byte(std::uint64_t offset) const
    {
        const auto read = bytes(offset, 1);
        if (!read.ok())
            return read.error();
        return read.value()[0];
    }

    Result<std::uint16_t> word(std::uint64_t offset) const
    {
        const auto read = bytes(offset, 2);
        if (!read.ok())
            return read.error();
        return static_cast<std::uint16_t>(read.value()[0] | read.value()[1] << 8);
    }

    // The file offset of an address in a bank: bank 0 sits at 0..0x3FFF, every other one at 0x4000..0x7FFF.
    Result<std::uint64_t> offsetOf(std::uint8_t bank, std::uint16_t address) const
    {
        const bool inWindow =
            bank == 0 ? address < kBankWindow : address >= kBankWindow && address < 2 * kBankWindow;
        if (!inWindow)
            return Error(Fault::OutsideItsBank, "a pointer leads outside its bank");
        const std::uint64_t offset = bank == 0 ? address : bank * kBankSize + (address - kBankWindow);
        if (offset >= m_bytes.size())
            return Error(Fault::PastTheEnd, "a pointer leads past the end of the image");
        return offset;
    }

    // The address stored at offset, resolved in bank.
    Result<std::uint64_t> pointer(std::uint64_t at, std::uint8_t bank) const
    {
        const auto address = word(at);
        if (!address.ok())
            return address.error();
        return offsetOf(bank, address.value());
    }

    // What lies from offset to the end of the image, for streams whose length is known only by decoding.
    std::span<const std::uint8_t> from(std::uint64_t offset) const
    {
        return std::span(m_bytes).subspan(
            static_cast<std::size_t>(std::min<std::uint64_t>(offset, m_bytes.size())));
    }

private:
    const Bytes &m_bytes;
};

// Evaluates a read and leaves the function with its error when it fails.
#define VERINDEL_READ(name, expression)                                                                      \
    const auto name##Read = (expression);                                                                    \
    if (!name##Read.ok())                                                                                    \
        return name##Read.error();                                                                           \
    const auto &name = name##Read.value()

// The one place where the code occurs; none when it occurs nowhere or more than once.
std::optional<std::uint64_t> findOnce(const Bytes &image, std::span<const int> pattern)
{
    const auto same = [](std::uint8_t byte, int wanted) { return wanted == kAny || byte == wanted; };
    std::optional<std::uint64_t> found;
    for (auto at = image.begin();
         (at = std::search(at, image.end(), pattern.begin(), pattern.end(), same)) != image.end(); ++at) {
        if (found)
            return std::nullopt;
        found = static_cast<std::uint64_t>(at - image.begin());
    }
    return found;
}

Result<Tables> findTables(const Bytes &bytes)
{
    const Image image(bytes);
    std::array<std::uint64_t, 10> at{};
    const std::array<std::span<const int>, 10> codes = {
        kGroupPointersCode, kMapHeaderBankCode, kTilesetsCode,  kPaletteMapCode,  kEnvironmentColoursCode,
        kRoofPalettesCode,  kRoofsCode,         kLandmarksCode, kPermissionsCode, kFontCode};
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const auto found = findOnce(bytes, codes[i]);
        if (!found)
            return Error(Fault::TableNotFound,
                         kUnreadable + ": the code that reads one of its tables is not found exactly once");
        at[i] = *found;
    }
    const auto bankOf = [](std::uint64_t offset) { return static_cast<std::uint8_t>(offset / kBankSize); };
    enum {
        GroupPointers,
        HeaderBank,
        Tilesets,
        PaletteMaps,
        Environment,
        RoofPalettes,
        Roofs,
        Landmarks,
        Permissions,
        Font
    };

    Tables tables;
    VERINDEL_READ(headerBank, image.byte(at[HeaderBank] + kMapHeaderBankOperand));
    tables.headerBank = headerBank;
    VERINDEL_READ(groupPointers, image.pointer(at[GroupPointers] + kGroupPointersOperand, headerBank));
    tables.groupPointers = groupPointers;
    VERINDEL_READ(tilesetBank, image.byte(at[Tilesets] + kTilesetsBankOperand));
    VERINDEL_READ(tilesets, image.pointer(at[Tilesets] + kTilesetsOperand, tilesetBank));
    tables.tilesets = tilesets;
    tables.paletteMapBank = bankOf(at[PaletteMaps]);
    tables.environmentBank = bankOf(at[Environment]);
    VERINDEL_READ(environment,
                  image.pointer(at[Environment] + kEnvironmentTableOperand, tables.environmentBank));
    tables.environmentColours = environment;
    VERINDEL_READ(bgPalettes, image.pointer(at[Environment] + kBgPalettesOperand, tables.environmentBank));
    tables.bgPalettes = bgPalettes;
    VERINDEL_READ(roofPalettes,
                  image.pointer(at[RoofPalettes] + kRoofPalettesOperand, bankOf(at[RoofPalettes])));
    tables.roofPalettes = roofPalettes;
    VERINDEL_READ(roofIndex, image.pointer(at[Roofs] + kRoofIndexOperand, bankOf(at[Roofs])));
    tables.roofIndex = roofIndex;
    VERINDEL_READ(roofTiles, image.pointer(at[Roofs] + kRoofTilesOperand, bankOf(at[Roofs])));
    tables.roofTiles = roofTiles;
    tables.landmarkBank = bankOf(at[Landmarks]);
    VERINDEL_READ(landmarksPlus2, image.word(at[Landmarks] + kLandmarksOperand));
    VERINDEL_READ(landmarks,
                  image.offsetOf(tables.landmarkBank, static_cast<std::uint16_t>(landmarksPlus2 - 2)));
    tables.landmarks = landmarks;
    VERINDEL_READ(nameSize, image.byte(at[Landmarks] + kLandmarkNameSizeOperand));
    tables.nameSize = nameSize;
    VERINDEL_READ(language, image.byte(kLanguageOffset));
    tables.japanese = language == 'J' || (language != 'E' && nameSize == kJapaneseNameSize);
    VERINDEL_READ(permissionsBank, image.byte(at[Permissions] + kPermissionsBankOperand));
    VERINDEL_READ(permissions, image.pointer(at[Permissions] + kPermissionsOperand, permissionsBank));
    tables.permissions = permissions;
    VERINDEL_READ(fontBank, image.byte(at[Font] + kFontBankOperand));
    VERINDEL_READ(font, image.pointer(at[Font] + kFontOperand, fontBank));
    tables.font = font;
    return tables;
}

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
    std::vector<Connection> connections;
};

struct Tileset {
    std::uint64_t graphics;
    std::uint64_t metatiles;
    std::uint64_t collision;
    std::uint64_t paletteMap;
};

// A map's blocks with the margin around them, as the game keeps them in memory.
struct BlockBuffer {
    int width = 0; // blocks, margin included
    int height = 0;
    std::vector<std::uint8_t> cells;

    std::uint8_t *cell(int column, int row)
    {
        column += kMargin;
        row += kMargin;
        if (column < 0 || row < 0 || column >= width || row >= height)
            return nullptr;
        return &cells[static_cast<std::size_t>(row * width + column)];
    }
};

using Rgb = std::array<std::uint8_t, 3>;
using Palettes = std::array<std::array<Rgb, 4>, kPaletteCount>;

Rgb rgbOf(std::uint16_t colour)
{
    const auto eightBits = [](int five) { return static_cast<std::uint8_t>(five << 3 | five >> 2); };
    return {eightBits(colour & 0x1F), eightBits(colour >> 5 & 0x1F), eightBits(colour >> 10 & 0x1F)};
}

// The colour row a palette mode forces; the clock's rows are drawn in daytime.
int colourRow(std::uint8_t paletteMode)
{
    switch (paletteMode & 0x0F) {
    case 2:
        return kNightRow;
    case 3:
        return kMorningRow;
    case 4:
        return kDarkRow;
    default:
        return kDayRow;
    }
}

// Reading a map, step by step; each step a bounded read of the image.
class MapData {
public:
    MapData(const Bytes &bytes, const Tables &tables, const std::vector<int> &counts)
        : m_image(bytes), m_tables(tables), m_counts(counts)
    {
    }

    Result<Header> header(int group, int number) const
    {
        if (group < 1 || group > kGroupCount || number < 1
            || number > m_counts[static_cast<std::size_t>(group)])
            return Error(Fault::NoSuchMap, "there is no such map in this image");
        VERINDEL_READ(pointer,
                      m_image.word(m_tables.groupPointers + 2 * static_cast<std::uint64_t>(group - 1)));
        VERINDEL_READ(offset, m_image.offsetOf(m_tables.headerBank, pointer));
        VERINDEL_READ(
            bytes, m_image.bytes(offset + kHeaderSize * static_cast<std::uint64_t>(number - 1), kHeaderSize));
        return Header{bytes[0], bytes[1], bytes[2], static_cast<std::uint16_t>(bytes[3] | bytes[4] << 8),
                      bytes[5], bytes[7]};
    }

    Result<Attributes> attributes(const Header &header) const
    {
        VERINDEL_READ(offset, m_image.offsetOf(header.attributesBank, header.attributes));
        VERINDEL_READ(bytes, m_image.bytes(offset, kAttributesSize));
        Attributes attributes{bytes[0],
                              {bytes[2], bytes[1]},
                              bytes[3],
                              static_cast<std::uint16_t>(bytes[4] | bytes[5] << 8),
                              {}};
        if (attributes.size.widthBlocks == 0 || attributes.size.heightBlocks == 0)
            return Error(Fault::NoSize, "a map has no size");
        std::uint64_t record = offset + kAttributesSize;
        for (const Direction direction : {North, South, West, East}) {
            if (!(bytes[11] & (8 >> direction)))
                continue;
            VERINDEL_READ(connection, m_image.bytes(record, kConnectionSize));
            const int shift =
                static_cast<std::int8_t>(connection[direction == North || direction == South ? 9 : 8]);
            attributes.connections.push_back({direction, connection[0], connection[1],
                                              connection[2] | connection[3] << 8, connection[6], shift});
            record += kConnectionSize;
        }
        return attributes;
    }

    Result<Bytes> blocks(const Attributes &attributes) const
    {
        VERINDEL_READ(offset, m_image.offsetOf(attributes.blocksBank, attributes.blocks));
        const auto count =
            static_cast<std::uint64_t>(attributes.size.widthBlocks * attributes.size.heightBlocks);
        VERINDEL_READ(bytes, m_image.bytes(offset, count));
        return Bytes(bytes.begin(), bytes.end());
    }

    Result<Tileset> tileset(const Header &header) const
    {
        VERINDEL_READ(entry, m_image.bytes(m_tables.tilesets + kTilesetSize * header.tileset, kTilesetSize));
        const auto resolve = [&](std::size_t at, std::uint8_t bank) {
            return m_image.offsetOf(bank, static_cast<std::uint16_t>(entry[at] | entry[at + 1] << 8));
        };
        VERINDEL_READ(graphics, resolve(1, entry[0]));
        VERINDEL_READ(metatiles, resolve(4, entry[3]));
        VERINDEL_READ(collision, resolve(7, entry[6]));
        VERINDEL_READ(paletteMap, resolve(13, m_tables.paletteMapBank));
        return Tileset{graphics, metatiles, collision, paletteMap};
    }

    // The map's cells with its margin: the connected maps' edges, 0 elsewhere (drawn as the border block).
    Result<BlockBuffer> blockBuffer(const Attributes &attributes, const Bytes &blocks) const
    {
        const int width = attributes.size.widthBlocks;
        const int height = attributes.size.heightBlocks;
        BlockBuffer buffer{width + 2 * kMargin, height + 2 * kMargin, {}};
        if (buffer.width * buffer.height > kMostBlocksDrawn)
            return Error(Fault::TooLarge, "the map is too large to draw");
        buffer.cells.assign(static_cast<std::size_t>(buffer.width * buffer.height), 0);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                *buffer.cell(column, row) = blocks[static_cast<std::size_t>(row * width + column)];

        for (const Connection &connection : attributes.connections) {
            VERINDEL_READ(neighbourHeader, header(connection.group, connection.number));
            VERINDEL_READ(neighbour, this->attributes(neighbourHeader));
            VERINDEL_READ(neighbourBlocks, this->blocks(neighbour));
            const int width2 = neighbour.size.widthBlocks;
            const int height2 = neighbour.size.heightBlocks;
            const int start = connection.source - neighbour.blocks;
            const int k = -connection.shift / 2;
            const auto copy = [&](int column, int row, int column2, int row2) {
                std::uint8_t *cell = buffer.cell(column, row);
                if (cell && column2 >= 0 && row2 >= 0 && column2 < width2 && row2 < height2)
                    *cell = neighbourBlocks[static_cast<std::size_t>(row2 * width2 + column2)];
            };
            for (int i = 0; i < connection.length; ++i) {
                for (int r = 0; r < kMargin; ++r) {
                    switch (connection.direction) {
                    case North: {
                        const int f = start - width2 * (height2 - kMargin);
                        copy(f + i + k, r - kMargin, f + i, height2 - kMargin + r);
                        break;
                    }
                    case South:
                        copy(start + i + k, height + r, start + i, r);
                        break;
                    case West: {
                        const int f = (start - (width2 - kMargin)) / width2;
                        copy(r - kMargin, f + i + k, width2 - kMargin + r, f + i);
                        break;
                    }
                    case East: {
                        const int f = start / width2;
                        copy(width + r, f + i + k, r, f + i);
                        break;
                    }
                    }
                }
            }
        }
        return buffer;
    }

    Result<Palettes> palettes(const Header &header, int group) const
    {
        const int row = colourRow(header.paletteMode);
        const int environment = header.environment & 7;
        VERINDEL_READ(
            rows, m_image.pointer(m_tables.environmentColours + 2 * static_cast<std::uint64_t>(environment),
                                  m_tables.environmentBank));
        VERINDEL_READ(entries,
                      m_image.bytes(rows + kPaletteCount * static_cast<std::uint64_t>(row), kPaletteCount));
        Palettes palettes{};
        for (std::size_t p = 0; p < kPaletteCount; ++p) {
            VERINDEL_READ(colours,
                          m_image.bytes(m_tables.bgPalettes + kPaletteSize * entries[p], kPaletteSize));
            for (std::size_t c = 0; c < 4; ++c)
                palettes[p][c] = rgbOf(static_cast<std::uint16_t>(colours[2 * c] | colours[2 * c + 1] << 8));
        }
        if (environment == kTown || environment == kRoute) {
            VERINDEL_READ(
                roof, m_image.bytes(m_tables.roofPalettes + kPaletteSize * static_cast<std::uint64_t>(group),
                                    kPaletteSize));
            const std::size_t half = row == kMorningRow || row == kDayRow ? 0 : 4;
            palettes[kRoofPalette][1] = rgbOf(static_cast<std::uint16_t>(roof[half] | roof[half + 1] << 8));
            palettes[kRoofPalette][2] =
                rgbOf(static_cast<std::uint16_t>(roof[half + 2] | roof[half + 3] << 8));
        }
        return palettes;
    }

    // The colour index of every pixel of the 256 background tiles.
    Result<std::vector<std::array<std::uint8_t, 64>>> tilePixels(const Header &header, const Tileset &tileset,
                                                                 int group) const
    {
        auto decoded = lz::decompress(m_image.from(tileset.graphics), kMaxGraphics);
        if (!decoded.ok())
            return Error(Fault::BadGraphics, decoded.error());
        Bytes graphics = std::move(decoded.value());
        graphics.resize(kTilesetTiles * kTileSize);
        if (header.tileset == kTownTileset || header.tileset == kRouteTileset) {
            VERINDEL_READ(roof, m_image.byte(m_tables.roofIndex + static_cast<std::uint64_t>(group)));
            if (roof != kNoRoof) {
                VERINDEL_READ(tiles,
                              m_image.bytes(m_tables.roofTiles + kRoofTilesSize * roof, kRoofTilesSize));
                std::ranges::copy(tiles, graphics.begin() + kFirstRoofTile * kTileSize);
            }
        }
        std::vector<std::array<std::uint8_t, 64>> pixels(256);
        for (std::size_t tile = 0; tile < kTilesetTiles; ++tile) {
            for (std::size_t y = 0; y < 8; ++y) {
                const std::uint8_t low = graphics[tile * kTileSize + 2 * y];
                const std::uint8_t high = graphics[tile * kTileSize + 2 * y + 1];
                for (std::size_t x = 0; x < 8; ++x)
                    pixels[tile][y * 8 + x] =
                        static_cast<std::uint8_t>((high >> (7 - x) & 1) << 1 | (low >> (7 - x) & 1));
            }
        }
        VERINDEL_READ(font, m_image.bytes(m_tables.font, (256 - kFirstFontTile) * kFontTileSize));
        for (std::size_t tile = kFirstFontTile; tile < 256; ++tile) {
            for (std::size_t y = 0; y < 8; ++y) {
                const std::uint8_t row = font[(tile - kFirstFontTile) * kFontTileSize + y];
                for (std::size_t x = 0; x < 8; ++x)
                    pixels[tile][y * 8 + x] = (row >> (7 - x) & 1) ? 3 : 0;
            }
        }
        return pixels;
    }

    // The palette of every tile; ids past the palette map read on, as the game does, while the image lasts.
    std::array<std::uint8_t, 256> tilePalettes(const Tileset &tileset) const
    {
        std::array<std::uint8_t, 256> palettes{};
        for (std::size_t tile = 0; tile < palettes.size(); ++tile) {
            const auto byte = m_image.byte(tileset.paletteMap + tile / 2);
            if (byte.ok())
                palettes[tile] = (tile % 2 ? byte.value() >> 4 : byte.value()) & 7;
        }
        return palettes;
    }

    Result<std::span<const std::uint8_t>> metatile(const Tileset &tileset, std::uint8_t block) const
    {
        return m_image.bytes(tileset.metatiles + kMetatileSize * (block & 0x7F), kMetatileSize);
    }

    Result<Ground> ground(const Tileset &tileset, std::uint8_t block, int x, int y) const
    {
        std::uint8_t collision = kWallCollision;
        if (block != 0) {
            VERINDEL_READ(byte,
                          m_image.byte(tileset.collision + kCollisionSize * block + 2 * (y & 1) + (x & 1)));
            collision = byte;
        }
        VERINDEL_READ(permission, m_image.byte(m_tables.permissions + collision));
        switch (permission & 0x0F) {
        case kLandPermission:
            return Ground::Land;
        case kWaterPermission:
            return Ground::Water;
        default:
            return Ground::Wall;
        }
    }

    Result<std::string> locationName(const Header &header) const
    {
        if (header.landmark == kSpecialLandmark)
            return std::string();
        VERINDEL_READ(name, m_image.pointer(m_tables.landmarks + kLandmarkSize * header.landmark + 2,
                                            m_tables.landmarkBank));
        const auto text = m_image.from(name).first(std::min(m_image.from(name).size(), m_tables.nameSize));
        const auto end = std::ranges::find(text, kNameEnd);
        const std::span<const std::uint8_t> letters(text.begin(), end);
        return m_tables.japanese ? text::japanese(letters) : text::english(letters);
    }

private:
    Image m_image;
    const Tables &m_tables;
    const std::vector<int> &m_counts;
};

} // namespace

MapReader::MapReader(std::vector<std::uint8_t> image, Tables tables)
    : m_image(std::move(image)), m_tables(tables), m_mapCounts(kGroupCount + 1, 0)
{
}

MapReader::Result<MapReader> MapReader::fromImage(std::vector<std::uint8_t> image)
{
    if (image.size() > rom::layout::kLargestCartridge)
        return Error(Fault::TooLarge, kUnreadable + ": the file is larger than any cartridge");
    const auto tables = findTables(image);
    if (!tables.ok())
        return tables.error();
    MapReader reader(std::move(image), tables.value());

    // Nothing stores how many maps a group holds: the groups lie in order, each up to the next one, and the
    // last one up to where the maps' attributes begin.
    const Image bytes(reader.m_image);
    std::array<int, kGroupCount + 1> pointers{};
    for (int group = 1; group <= kGroupCount; ++group) {
        VERINDEL_READ(pointer,
                      bytes.word(reader.m_tables.groupPointers + 2 * static_cast<std::uint64_t>(group - 1)));
        pointers[static_cast<std::size_t>(group)] = pointer;
    }
    int attributesStart = 2 * kBankWindow;
    for (std::size_t group = 1; group <= kGroupCount; ++group) {
        const int end = group < kGroupCount ? pointers[group + 1] : attributesStart;
        int count = 0;
        for (int at = pointers[group]; at + static_cast<int>(kHeaderSize) <= end && count < kMostMapsInGroup;
             at += static_cast<int>(kHeaderSize), ++count) {
            const auto header = bytes.offsetOf(reader.m_tables.headerBank, static_cast<std::uint16_t>(at));
            if (!header.ok())
                break;
            const auto fields = bytes.bytes(header.value(), kHeaderSize);
            if (!fields.ok())
                break;
            if (fields.value()[0] == reader.m_tables.headerBank)
                attributesStart = std::min(attributesStart, fields.value()[3] | fields.value()[4] << 8);
        }
        reader.m_mapCounts[group] = count;
    }
    return reader;
}

int MapReader::mapCount(int group) const
{
    return group >= 1 && group <= kGroupCount ? m_mapCounts[static_cast<std::size_t>(group)] : 0;
}

bool MapReader::contains(int group, int number) const
{
    return number >= 1 && number <= mapCount(group);
}

MapReader::Result<MapSize> MapReader::size(int group, int number) const
{
    const MapData map(m_image, m_tables, m_mapCounts);
    VERINDEL_READ(header, map.header(group, number));
    VERINDEL_READ(attributes, map.attributes(header));
    return attributes.size;
}

MapReader::Result<std::string> MapReader::locationName(int group, int number) const
{
    const MapData map(m_image, m_tables, m_mapCounts);
    VERINDEL_READ(header, map.header(group, number));
    return map.locationName(header);
}

MapReader::Result<Ground> MapReader::ground(int group, int number, int x, int y) const
{
    const MapData map(m_image, m_tables, m_mapCounts);
    VERINDEL_READ(header, map.header(group, number));
    VERINDEL_READ(attributes, map.attributes(header));
    if (!attributes.size.contains(x, y))
        return Error(Fault::OutsideTheMap, "the step lies outside the map");
    VERINDEL_READ(blocks, map.blocks(attributes));
    VERINDEL_READ(tileset, map.tileset(header));
    return map.ground(tileset, blocks[static_cast<std::size_t>(y / 2 * attributes.size.widthBlocks + x / 2)],
                      x, y);
}

MapReader::Result<MapPicture> MapReader::draw(int group, int number) const
{
    const MapData map(m_image, m_tables, m_mapCounts);
    VERINDEL_READ(header, map.header(group, number));
    VERINDEL_READ(attributes, map.attributes(header));
    VERINDEL_READ(blocks, map.blocks(attributes));
    VERINDEL_READ(tileset, map.tileset(header));
    VERINDEL_READ(buffer, map.blockBuffer(attributes, blocks));
    VERINDEL_READ(palettes, map.palettes(header, group));
    VERINDEL_READ(pixels, map.tilePixels(header, tileset, group));
    const auto tilePalettes = map.tilePalettes(tileset);

    constexpr int kBlockPixels = 32;
    MapPicture picture{buffer.width * kBlockPixels, buffer.height * kBlockPixels, kMargin * kBlockPixels, {}};
    picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
    for (int row = 0; row < buffer.height; ++row) {
        for (int column = 0; column < buffer.width; ++column) {
            std::uint8_t block = buffer.cells[static_cast<std::size_t>(row * buffer.width + column)];
            if (block == 0)
                block = attributes.border;
            VERINDEL_READ(tiles, map.metatile(tileset, block));
            for (int t = 0; t < 16; ++t) {
                const std::uint8_t tile = tiles[static_cast<std::size_t>(t)];
                const auto &colours = palettes[tilePalettes[tile]];
                const int left = column * kBlockPixels + t % 4 * 8;
                const int top = row * kBlockPixels + t / 4 * 8;
                for (int y = 0; y < 8; ++y) {
                    std::uint8_t *out =
                        &picture.rgb[static_cast<std::size_t>(((top + y) * picture.width + left) * 3)];
                    for (int x = 0; x < 8; ++x, out += 3) {
                        const Rgb &rgb = colours[pixels[tile][static_cast<std::size_t>(y * 8 + x)]];
                        out[0] = rgb[0];
                        out[1] = rgb[1];
                        out[2] = rgb[2];
                    }
                }
            }
        }
    }
    return picture;
}

} // namespace maps
