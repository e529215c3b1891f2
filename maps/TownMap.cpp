/*
 * Reads everything the Town Map screen needs by first locating the game's own code that reads it,
 * then following the operands inside that code. read runs findCodes, then readTiles, readColours
 * and readLandmarks in that order, each filling members of one TownMap. next and previous step the
 * cursor within a region's landmark range, while screenOf, newGameSpecialScreen and shown turn a
 * landmark id into what the screen shows. m_newGameSpecial and m_pastTable are set together by
 * readLandmarks and readPastTable, and read by the last two.
 */
#include "TownMap.h"

#include "CodeSearch.h"
#include "Lz.h"
#include "MapHeaders.h"
#include "MapLayout.h"
#include "Patterns.h"
#include "Sprites.h"
#include "TimeOfDay.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>

namespace maps {

using namespace layout;

namespace {

constexpr std::size_t kTownTiles = 0x30, kGearTiles = 0x2E, kGearSprites = 8;
// The gear tiles start right after the 0x30 town tiles, so they fill ids 0x30 to 0x5D.
constexpr std::uint8_t kFirstGearTile = 0x30;
constexpr std::size_t kPaletteMapSize = 0x30;
constexpr std::size_t kTownPalettes = 6;
constexpr std::size_t kIconTileCount = 4;
constexpr std::size_t kMostRouteLetters = 16;

MapError notFound(const std::string &what, bool many)
{
    return MapError(MapFault::TableNotFound,
                    "the code that " + what + (many ? " is found more than once" : " is not found"));
}

MapError badGraphics(const std::string &what, std::string_view why)
{
    return MapError(MapFault::BadGraphics, what + ": " + std::string(why));
}

// Reads 16 bytes, two per row, the low bits before the high, into one 8 × 8 tile.
TilePixels tileOf(std::span<const std::uint8_t> bytes)
{
    TilePixels pixels{};
    for (std::size_t y = 0; y < 8; ++y) {
        const std::uint64_t row = pixelRow(bytes[2 * y], bytes[2 * y + 1]);
        std::memcpy(&pixels[8 * y], &row, sizeof row);
    }
    return pixels;
}

std::vector<TilePixels> tilesOf(std::span<const std::uint8_t> bytes, std::size_t count)
{
    std::vector<TilePixels> tiles;
    for (std::size_t tile = 0; tile < count; ++tile)
        tiles.push_back(tileOf(bytes.subspan(tile * kTileSize, kTileSize)));
    return tiles;
}

// Compressed tiles at bank:address, at least count of them.
MapResult<std::vector<TilePixels>> readPackedTiles(const image::ImageBytes &image, std::uint8_t bank,
                                                   std::uint16_t address, std::size_t count,
                                                   const std::string &what)
{
    VERINDEL_READ(at, image.offsetOf(bank, address));
    // Decoding is limited to 256 tiles' worth; a shorter stream is checked against count below,
    // and tiles past count are dropped.
    const auto decoded = lz::decompress(image.upTo(at, image.size()), 256 * kTileSize);
    if (!decoded.ok())
        return badGraphics(what, lz::describe(decoded.error()));
    if (decoded.value().size() < count * kTileSize)
        return badGraphics(what, "they hold too few tiles");
    return tilesOf(decoded.value(), count);
}

MapResult<std::vector<TilePixels>> readPlainTiles(const image::ImageBytes &image, std::uint8_t bank,
                                                  std::uint16_t address, std::size_t count)
{
    VERINDEL_READ(at, image.offsetOf(bank, address));
    VERINDEL_READ(bytes, image.bytes(at, count * kTileSize));
    return tilesOf(bytes, count);
}

MapResult<std::array<std::array<std::uint16_t, 4>, 8>> readTownPalettes(const image::ImageBytes &image,
                                                                        std::uint64_t at)
{
    // Six palettes of four 16-bit colours each, at a stride of kPaletteSize; entries 6 and 7 of
    // the result stay zero.
    VERINDEL_READ(bytes, image.bytes(at, kTownPalettes * kPaletteSize));
    std::array<std::array<std::uint16_t, 4>, 8> palettes{};
    for (std::size_t p = 0; p < kTownPalettes; ++p)
        for (std::size_t c = 0; c < 4; ++c)
            palettes[p][c] = image::wordAt(&bytes[kPaletteSize * p + 2 * c]);
    return palettes;
}

// A new game has no map before its first: the game looks up the landmark of map 0/0 as of any map, counting
// group and number back from 0 to 255 in sixteen bits, in the headers' bank or bank 0; none where the sum
// points into the console's memory.
std::optional<int> landmarkOfNoMap(const ImageMaps &maps)
{
    const image::ImageBytes &image = maps.image;
    // An address below one bank window reads bank 0, and one below two windows reads the headers'
    // bank; higher addresses give none, as do offsets or bytes the image lacks.
    const auto byteAt = [&](std::uint16_t address) -> std::optional<std::uint8_t> {
        if (address >= 2 * kBankWindow)
            return std::nullopt;
        const auto offset = image.offsetOf(address < kBankWindow ? 0 : maps.tables.headerBank, address);
        if (!offset.ok())
            return std::nullopt;
        const auto byte = image.byte(offset.value());
        return byte.ok() ? std::optional(byte.value()) : std::nullopt;
    };
    constexpr int kNone = 0xFF;              // 0, counted back
    constexpr std::uint16_t kLandmarkAt = 5; // in a map's header
    // Group 0 counted back is 255, so the pointer read is entry 255 of the group table, two bytes
    // each: a table at 0x4000 gives 0x41FE, wrapping in 16 bits.
    const auto table = static_cast<std::uint16_t>(image::addressOf(maps.tables.groupPointers) + 2 * kNone);
    const auto low = byteAt(table), high = byteAt(static_cast<std::uint16_t>(table + 1));
    if (!low || !high)
        return std::nullopt;
    const auto headers = static_cast<std::uint16_t>(*low | *high << 8);
    // Map 255 of that group: its header lies 255 header sizes on, and the landmark is its sixth
    // byte.
    const auto landmark = byteAt(static_cast<std::uint16_t>(headers + kHeaderSize * kNone + kLandmarkAt));
    return landmark ? std::optional<int>(*landmark) : std::nullopt;
}

} // namespace

// Where the codes that read the Town Map lie; not every image needs the font's and the route's.
struct TownMap::Found {
    // File offsets where each code was found, filled by the search in findCodes.
    std::uint64_t graphics = 0, tilemaps = 0, paletteMap = 0, palettes = 0, region = 0, johto = 0, kanto = 0,
                  icon = 0, ship = 0;
    // font stays empty where the image has no such code; route is searched for only in Japanese
    // images.
    std::optional<std::uint64_t> font, route;
};

// Queues every pattern with a description for its error, then one run over the image fills the
// offsets; an error from that run is returned in place of found.
MapResult<TownMap::Found> TownMap::findCodes(const ImageMaps &maps)
{
    const TownMapCodes &codes = maps.tables.release->townMap;
    CodeSearch search;
    Found found;
    search.find(kTownMapGraphicsCode, "the code that loads the Town Map's graphics", found.graphics);
    search.find(kTownTilemapsCode, "the code that picks the region's tilemap", found.tilemaps);
    search.find(kTownPaletteMapCode, "the code that colours the Town Map", found.paletteMap);
    search.find(codes.palettesCode, "the code that loads the Town Map's colours", found.palettes);
    search.find(kTownRegionCode, "the code that picks the region shown", found.region);
    search.find(kJohtoCursorCode, "the code that moves the cursor in Johto", found.johto);
    search.find(kKantoCursorCode, "the code that moves the cursor in Kanto", found.kanto);
    search.find(codes.iconCode, "the code that loads the player's icon", found.icon);
    search.find(kFastShipIconCode, "the code that loads the Fast Ship's icon", found.ship);
    search.findIfAny(codes.fontCode, "the code that loads the font", found.font);
    // Only the Japanese names spell "route" with one code.
    if (maps.tables.japanese)
        search.find(kRouteTextCode, "the code that writes \"route\" in names", found.route.emplace());
    if (const auto searched = search.run(maps.image); !searched.ok())
        return searched.error();
    return found;
}

// The codes come first because every reader takes its operands from them; tiles, colours and
// landmarks are then read in turn into one map, each step's error passed on.
MapResult<TownMap> TownMap::read(const ImageMaps &maps)
{
    VERINDEL_READ(found, findCodes(maps));
    TownMap map;
    map.m_japanese = maps.tables.japanese;
    VERINDEL_READ(tiles, map.readTiles(maps, found));
    VERINDEL_READ(colours, map.readColours(maps, found));
    VERINDEL_READ(landmarks, map.readLandmarks(maps, found));
    static_cast<void>(tiles), static_cast<void>(colours), static_cast<void>(landmarks);
    return map;
}

// Background ids: the town map's tiles, the Pokégear's, blanks where text boxes lie, then the font; and the
// Pokégear's sprites.
MapResult<image::Done> TownMap::readTiles(const ImageMaps &maps, const Found &found)
{
    const image::ImageBytes &image = maps.image;
    // Reads a bank byte and an address word at two operand offsets inside the graphics-loading
    // code, then decompresses at least count tiles there.
    const auto packed = [&](std::size_t operand, std::size_t bankOperand, std::size_t count,
                            const char *name) -> MapResult<std::vector<TilePixels>> {
        VERINDEL_READ(bank, image.byte(found.graphics + bankOperand));
        VERINDEL_READ(address, image.word(found.graphics + operand));
        return readPackedTiles(image, bank, address, count, name);
    };
    VERINDEL_READ(townTiles,
                  packed(kTownTilesOperand, kTownTilesBankOperand, kTownTiles, "the Town Map's tiles"));
    VERINDEL_READ(gearTiles,
                  packed(kGearTilesOperand, kGearTilesBankOperand, kGearTiles, "the Pokégear's tiles"));
    VERINDEL_READ(sprites, packed(kGearSpritesOperand, kGearSpritesBankOperand, kGearSprites,
                                  "the Pokégear's sprites"));
    // All 256 ids start as all-zero pixels, so an id nothing below writes stays blank.
    m_tiles.assign(256, TilePixels{});
    std::ranges::copy(townTiles, m_tiles.begin());
    std::ranges::copy(gearTiles, m_tiles.begin() + kFirstGearTile);
    // The tables' font serves unless the image has a font-loading code, whose operands then name
    // its bank and address.
    std::uint64_t font = maps.tables.font;
    if (found.font) {
        VERINDEL_READ(fontBank, image.byte(*found.font + kFontBankOperand));
        VERINDEL_READ(fontAddress, image.word(*found.font + kFontOperand));
        VERINDEL_READ(fontAt, image.offsetOf(fontBank, fontAddress));
        font = fontAt;
    }
    VERINDEL_READ(fontBytes, image.bytes(font, (256 - kFirstFontTile) * kFontTileSize));
    for (std::size_t id = kFirstFontTile; id < 256; ++id) {
        for (std::size_t y = 0; y < 8; ++y) {
            const std::uint8_t row = fontBytes[(id - kFirstFontTile) * kFontTileSize + y];
            // The font has one bit per pixel: passing the byte as both planes makes set bits
            // colour 3 and clear bits colour 0, so 0x80 lights only the left pixel.
            const std::uint64_t pixels = pixelRow(row, row);
            std::memcpy(&m_tiles[id][8 * y], &pixels, sizeof pixels);
        }
    }
    m_sprites = sprites;
    return image::Done{};
}

// The regions' tilemaps, which palette each tile takes, the colours by player, the icons and the ship's.
MapResult<image::Done> TownMap::readColours(const ImageMaps &maps, const Found &found)
{
    const image::ImageBytes &image = maps.image;
    const TownMapCodes &codes = maps.tables.release->townMap;
    // Pointers inside a code are read in the bank that holds the code, its file offset divided by
    // the bank size.
    const auto bankOf = [](std::uint64_t offset) { return static_cast<std::uint8_t>(offset / kBankSize); };
    for (const auto &[region, operand] :
         {std::pair{Region::Johto, kJohtoTilemapOperand}, std::pair{Region::Kanto, kKantoTilemapOperand}}) {
        VERINDEL_READ(tilemap, image.pointer(found.tilemaps + operand, bankOf(found.tilemaps)));
        // Each region's tilemap is 20 × 18 = 360 ids, copied into the array indexed by Region.
        VERINDEL_READ(ids, image.bytes(tilemap, kTownMapCells));
        std::ranges::copy(ids, m_tilemaps[static_cast<std::size_t>(region)].begin());
    }
    VERINDEL_READ(paletteMap,
                  image.pointer(found.paletteMap + kTownPaletteMapOperand, bankOf(found.paletteMap)));
    VERINDEL_READ(nibbles, image.bytes(paletteMap, kPaletteMapSize));
    m_paletteMap.assign(nibbles.begin(), nibbles.end());
    for (const Player player : {Player::Boy, Player::Girl}) {
        const auto index = static_cast<std::size_t>(player);
        VERINDEL_READ(palettes,
                      image.pointer(found.palettes + codes.palettesOperands[index], bankOf(found.palettes)));
        VERINDEL_READ(colours, readTownPalettes(image, palettes));
        m_palettes[index] = colours;
        VERINDEL_READ(iconBank, image.byte(found.icon + codes.iconBankOperands[index]));
        VERINDEL_READ(iconAddress, image.word(found.icon + codes.iconOperands[index]));
        VERINDEL_READ(icon, readPlainTiles(image, iconBank, iconAddress, kIconTileCount));
        m_icons[index] = icon;
        m_iconPalettes[index] = maps.tables.release->look(player).palette & 1;
    }
    for (std::uint8_t palette = 0; palette < 2; ++palette) {
        // Object palettes 0 and 1 are taken at the day row, whatever the time of day.
        VERINDEL_READ(colours, readObjectPalette(maps, kDayRow, palette));
        m_objectColours[palette] = colours;
    }
    VERINDEL_READ(ship, image.word(found.ship + kFastShipIconOperand));
    // The ship's icon address has no bank operand; it is read in the bank of the code itself.
    VERINDEL_READ(shipTiles, readPlainTiles(image, bankOf(found.ship), ship, kIconTileCount));
    m_ship = shipTiles;
    return image::Done{};
}

// The regions' landmarks, their places and names; the one a new game's special start shows; and, in
// Japanese names, the string that one code spells "route" with.
MapResult<image::Done> TownMap::readLandmarks(const ImageMaps &maps, const Found &found)
{
    const image::ImageBytes &image = maps.image;
    // Landmark ids are immediate operands: the ship's landmark and Kanto's first from the region
    // code, and each region's cursor bounds from its cursor code.
    VERINDEL_READ(fastShip, image.byte(found.region + kFastShipOperand));
    VERINDEL_READ(firstKanto, image.byte(found.region + kFirstKantoOperand));
    VERINDEL_READ(johtoFirst, image.byte(found.johto + kJohtoFirstOperand));
    VERINDEL_READ(johtoLast, image.byte(found.johto + kJohtoLastOperand));
    VERINDEL_READ(kantoFirst, image.byte(found.kanto + kKantoFirstOperand));
    VERINDEL_READ(kantoLast, image.byte(found.kanto + kKantoLastOperand));
    m_fastShip = fastShip;
    m_firstKanto = firstKanto;
    m_ranges = {LandmarkRange{johtoFirst, johtoLast}, LandmarkRange{kantoFirst, kantoLast}};
    // Checked after the ranges are stored; an empty range ends the read with an error.
    if (johtoFirst > johtoLast || kantoFirst > kantoLast)
        return MapError(MapFault::TableNotFound, "the Town Map's cursor runs through no landmark");
    // The table is read up to the largest id any code names: ids 10, 20, 30 and 40 give 41
    // entries, 0 to 40.
    const int count = std::max({int{fastShip}, int{firstKanto}, int{johtoLast}, int{kantoLast}}) + 1;
    // Landmark 0 stands for the map before, and is never drawn.
    m_landmarks.emplace_back();
    for (int id = 1; id < count; ++id) {
        VERINDEL_READ(place,
                      image.bytes(maps.tables.landmarks + kLandmarkSize * static_cast<std::uint64_t>(id), 2));
        VERINDEL_READ(letters, readLandmarkLetters(maps, static_cast<std::uint8_t>(id)));
        VERINDEL_READ(name, readLandmarkName(maps, static_cast<std::uint8_t>(id)));
        m_landmarks.push_back({place[0], place[1], {letters.begin(), letters.end()}, name});
    }
    m_newGameSpecial = landmarkOfNoMap(maps);
    // An id inside the table needs nothing more, since shown returns its table entry; only an id
    // at or past count is read on its own.
    if (m_newGameSpecial && *m_newGameSpecial >= count)
        readPastTable(maps);
    if (found.route) {
        // "push de; ld de, string", the string in bank 0 too, ended by the end mark.
        VERINDEL_READ(load, image.word(*found.route + kRouteTextOperand));
        // The loader must match kRouteTextLoad byte for byte, and the two bytes following it give
        // the string's address.
        VERINDEL_READ(loadAt, image.offsetOf(0, load));
        VERINDEL_READ(loader, image.bytes(loadAt, kRouteTextLoad.size() + 2));
        if (!image::startsWith(loader, kRouteTextLoad))
            return notFound("writes \"route\" in names", false);
        VERINDEL_READ(string, image.offsetOf(0, image::wordAt(&loader[kRouteTextLoad.size()])));
        // At most 16 bytes are read and cut at the first end mark; with no end mark, all of them
        // are kept.
        const auto text = image.upTo(string, kMostRouteLetters);
        m_route.assign(text.begin(), std::ranges::find(text, kNameEnd));
    }
    return image::Done{};
}

// The entry past the table that a new game's special start shows; none where it cannot be read.
void TownMap::readPastTable(const ImageMaps &maps)
{
    const auto id = static_cast<std::uint8_t>(*m_newGameSpecial);
    const auto entry =
        maps.image.bytes(maps.tables.landmarks + kLandmarkSize * std::uint64_t{id}, kLandmarkSize);
    const auto letters = readLandmarkLetters(maps, id);
    const auto name = readLandmarkName(maps, id);
    // A name in the console's memory: measured, the game shows an empty box.
    const bool nameInMemory = entry.ok() && image::wordAt(&entry.value()[2]) >= 2 * kBankWindow;
    // Three outcomes: a name in memory keeps the place with empty letters and name; a readable
    // entry is kept whole; anything else clears m_newGameSpecial, so newGameSpecialScreen gives
    // none.
    if (entry.ok() && nameInMemory)
        m_pastTable = TownLandmark{entry.value()[0], entry.value()[1], {}, {}};
    else if (entry.ok() && letters.ok() && name.ok())
        m_pastTable = TownLandmark{entry.value()[0],
                                   entry.value()[1],
                                   {letters.value().begin(), letters.value().end()},
                                   name.value()};
    else
        m_newGameSpecial.reset();
}

// Wraps at the range's end, and any id outside the range goes to its first: with landmarks 1 to
// 10, next gives 6 for 5, and 1 for 10 or 0.
int TownMap::next(Region region, int id) const
{
    const LandmarkRange range = this->range(region);
    return id >= range.first && id < range.last ? id + 1 : range.first;
}

// Mirrors next: with landmarks 1 to 10, previous gives 4 for 5, and 10 for 1 or 11.
int TownMap::previous(Region region, int id) const
{
    const LandmarkRange range = this->range(region);
    return id > range.first && id <= range.last ? id - 1 : range.last;
}

std::optional<TownMapScreen> TownMap::screenOf(int landmark) const
{
    // The special landmark has no place, and ids at or past the table's count have no entry.
    if (landmark == kSpecialLandmark || landmark >= landmarkCount())
        return std::nullopt;
    // On the ship the cursor waits on the first of Johto's landmarks, its home town.
    if (landmark == m_fastShip)
        return TownMapScreen{Region::Johto, range(Region::Johto).first, landmark, true};
    // Ids from Kanto's first landmark up are Kanto's; the player's icon and the cursor both sit on
    // the landmark.
    const Region region = landmark >= m_firstKanto ? Region::Kanto : Region::Johto;
    return TownMapScreen{region, landmark, landmark, false};
}

std::optional<TownMapScreen> TownMap::newGameSpecialScreen() const
{
    if (!m_newGameSpecial)
        return std::nullopt;
    // Taken as it is: the game checks neither for the ship's nor the special landmark again.
    const int id = *m_newGameSpecial;
    // The ship's landmark stays in Johto even where it lies past Kanto's first; unlike screenOf,
    // the cursor stays on the ship's landmark itself.
    const Region region = id >= m_firstKanto && id != m_fastShip ? Region::Kanto : Region::Johto;
    return TownMapScreen{region, id, id, id == m_fastShip};
}

const TownLandmark *TownMap::shown(int id) const
{
    // Entry 0 is the empty placeholder and is never returned.
    if (id > 0 && id < landmarkCount())
        return &m_landmarks[static_cast<std::size_t>(id)];
    if (m_pastTable && m_newGameSpecial == id)
        return &*m_pastTable;
    return nullptr;
}

} // namespace maps
