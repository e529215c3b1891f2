#include "TownMap.h"

#include "Lz.h"
#include "MapHeaders.h"
#include "MapLayout.h"
#include "Patterns.h"
#include "Sprites.h"
#include "TimeOfDay.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <span>
#include <string>

namespace maps {

using namespace layout;

namespace {

constexpr std::size_t kTownTiles = 0x30, kGearTiles = 0x2E, kGearSprites = 8;
constexpr std::uint8_t kFirstGearTile = 0x30, kBlankTile = 0x7F;
constexpr std::size_t kPaletteMapSize = 0x30;
constexpr std::size_t kTownPalettes = 6;
constexpr std::size_t kIconTileCount = 4;
constexpr std::size_t kMostRouteLetters = 16;
// Tiles of the box and the card icons.
constexpr std::uint8_t kLineLeft = 0x06, kLine = 0x07, kLineRight = 0x17, kMarker = 0x34, kCardBack = 0x4F;
constexpr std::uint8_t kClockIcon = 0x46, kMapIcon = 0x40;
constexpr std::array<std::uint8_t, 4> kJapaneseCorners = {0x30, 0x31, 0x32, 0x33};
constexpr std::uint8_t kLineBreak = 0x1F, kOtherBreak = 0x25, kVoiced = 0xE5, kSemiVoiced = 0xE4;
constexpr int kArrowX = 16, kArrowY = 12;
// Sprite coordinates lie this far right and down of the top-left of the 16 × 16 icon.
constexpr int kSpriteLeft = 16, kSpriteTop = 24;

MapError notFound(const std::string &what, bool many)
{
    return MapError(MapFault::TableNotFound,
                    "the code that " + what + (many ? " is found more than once" : " is not found"));
}

MapError badGraphics(const std::string &what, std::string_view why)
{
    return MapError(MapFault::BadGraphics, what + ": " + std::string(why));
}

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
    VERINDEL_READ(bytes, image.bytes(at, kTownPalettes * kPaletteSize));
    std::array<std::array<std::uint16_t, 4>, 8> palettes{};
    for (std::size_t p = 0; p < kTownPalettes; ++p)
        for (std::size_t c = 0; c < 4; ++c)
            palettes[p][c] = image::wordAt(&bytes[kPaletteSize * p + 2 * c]);
    return palettes;
}

// A voiced kana: its base letter, and the mark drawn above it.
std::pair<std::uint8_t, std::uint8_t> voicedKana(std::uint8_t code)
{
    if (code < 0x20)
        return {static_cast<std::uint8_t>(code + 0x80), kVoiced};
    if (code < 0x40)
        return {static_cast<std::uint8_t>(code + 0x90), kVoiced};
    if (code < 0x44)
        return {static_cast<std::uint8_t>(code + 0x59), kSemiVoiced};
    return {static_cast<std::uint8_t>(code + 0x86), kSemiVoiced};
}

// An object's tile, its colour 0 clear, where it lies on the screen.
void paintTile(MapPicture &picture, int left, int top, const TilePixels &tile,
               const std::array<std::uint16_t, 4> &colours)
{
    for (int y = 0; y < 8; ++y) {
        const int py = top + y;
        if (py < 0 || py >= picture.height)
            continue;
        std::uint8_t *row = picture.rgb.data() + 3 * static_cast<std::ptrdiff_t>(py) * picture.width;
        const std::uint8_t *colour = tile.data() + 8 * y;
        for (int x = 0; x < 8; ++x) {
            const int px = left + x;
            if (px < 0 || px >= picture.width || colour[x] == 0)
                continue;
            const Rgb rgb = rgbOf(colours[colour[x] & 3]);
            row[3 * px] = rgb[0];
            row[3 * px + 1] = rgb[1];
            row[3 * px + 2] = rgb[2];
        }
    }
}

// A 16 × 16 object of four tiles: top-left, top-right, bottom-left, bottom-right.
void paintObject(MapPicture &picture, int left, int top, std::span<const TilePixels> tiles,
                 const std::array<std::uint16_t, 4> &colours)
{
    for (std::size_t tile = 0; tile < 4; ++tile)
        paintTile(picture, left + 8 * static_cast<int>(tile % 2), top + 8 * static_cast<int>(tile / 2),
                  tiles[tile], colours);
}

// A new game has no map before its first: the game looks up the landmark of map 0/0 as of any map, counting
// group and number back from 0 to 255 in sixteen bits, in the headers' bank or bank 0; none where the sum
// points into the console's memory.
std::optional<int> landmarkOfNoMap(const ImageMaps &maps)
{
    const image::ImageBytes &image = maps.image;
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
    const auto table = static_cast<std::uint16_t>(image::addressOf(maps.tables.groupPointers) + 2 * kNone);
    const auto low = byteAt(table), high = byteAt(static_cast<std::uint16_t>(table + 1));
    if (!low || !high)
        return std::nullopt;
    const auto headers = static_cast<std::uint16_t>(*low | *high << 8);
    const auto landmark = byteAt(static_cast<std::uint16_t>(headers + kHeaderSize * kNone + kLandmarkAt));
    return landmark ? std::optional<int>(*landmark) : std::nullopt;
}

} // namespace

MapResult<TownMap> TownMap::read(const ImageMaps &maps)
{
    const image::ImageBytes &image = maps.image;
    const TownMapCodes &codes = maps.tables.release->townMap;
    std::vector<image::Pattern> patterns;
    std::vector<std::string> what;
    const auto find = [&](image::Pattern pattern, const char *does) {
        patterns.push_back(pattern);
        what.push_back(does);
        return patterns.size() - 1;
    };
    const std::size_t graphicsCode = find(kTownMapGraphicsCode, "loads the Town Map's graphics");
    const std::size_t tilemapsCode = find(kTownTilemapsCode, "picks the region's tilemap");
    const std::size_t paletteMapCode = find(kTownPaletteMapCode, "colours the Town Map");
    const std::size_t palettesCode = find(codes.palettesCode, "loads the Town Map's colours");
    const std::size_t regionCode = find(kTownRegionCode, "picks the region shown");
    const std::size_t johtoCode = find(kJohtoCursorCode, "moves the cursor in Johto");
    const std::size_t kantoCode = find(kKantoCursorCode, "moves the cursor in Kanto");
    const std::size_t iconCode = find(codes.iconCode, "loads the player's icon");
    const std::size_t shipCode = find(kFastShipIconCode, "loads the Fast Ship's icon");
    // Not every image needs these two; only the Japanese names spell "route" with one code.
    constexpr std::size_t kNotSought = std::numeric_limits<std::size_t>::max();
    const std::size_t fontCode = codes.fontCode ? find(*codes.fontCode, "loads the font") : kNotSought;
    const std::size_t routeCode =
        maps.tables.japanese ? find(kRouteTextCode, "writes \"route\" in names") : kNotSought;
    const auto found = image::findAll(image.all(), patterns);
    std::vector<std::uint64_t> at;
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        if (found[i].size() != 1)
            return notFound(what[i], !found[i].empty());
        at.push_back(found[i].front());
    }
    const auto bankOf = [](std::uint64_t offset) { return static_cast<std::uint8_t>(offset / kBankSize); };
    const auto byteAt = [&](std::size_t code, std::size_t operand) { return image.byte(at[code] + operand); };
    const auto wordAt = [&](std::size_t code, std::size_t operand) { return image.word(at[code] + operand); };

    TownMap map;
    map.m_japanese = maps.tables.japanese;
    // Background ids: the town map's tiles, the Pokégear's, blanks where text boxes lie, then the font.
    const auto packed = [&](std::size_t operand, std::size_t bankOperand, std::size_t count,
                            const char *name) -> MapResult<std::vector<TilePixels>> {
        VERINDEL_READ(bank, byteAt(graphicsCode, bankOperand));
        VERINDEL_READ(address, wordAt(graphicsCode, operand));
        return readPackedTiles(image, bank, address, count, name);
    };
    VERINDEL_READ(townTiles,
                  packed(kTownTilesOperand, kTownTilesBankOperand, kTownTiles, "the Town Map's tiles"));
    VERINDEL_READ(gearTiles,
                  packed(kGearTilesOperand, kGearTilesBankOperand, kGearTiles, "the Pokégear's tiles"));
    VERINDEL_READ(sprites, packed(kGearSpritesOperand, kGearSpritesBankOperand, kGearSprites,
                                  "the Pokégear's sprites"));
    map.m_tiles.assign(256, TilePixels{});
    std::ranges::copy(townTiles, map.m_tiles.begin());
    std::ranges::copy(gearTiles, map.m_tiles.begin() + kFirstGearTile);
    std::uint64_t font = maps.tables.font;
    if (fontCode != kNotSought) {
        VERINDEL_READ(fontBank, byteAt(fontCode, kFontBankOperand));
        VERINDEL_READ(fontAddress, wordAt(fontCode, kFontOperand));
        VERINDEL_READ(fontAt, image.offsetOf(fontBank, fontAddress));
        font = fontAt;
    }
    VERINDEL_READ(fontBytes, image.bytes(font, (256 - kFirstFontTile) * kFontTileSize));
    for (std::size_t id = kFirstFontTile; id < 256; ++id) {
        for (std::size_t y = 0; y < 8; ++y) {
            const std::uint8_t row = fontBytes[(id - kFirstFontTile) * kFontTileSize + y];
            const std::uint64_t pixels = pixelRow(row, row);
            std::memcpy(&map.m_tiles[id][8 * y], &pixels, sizeof pixels);
        }
    }
    map.m_sprites = std::move(sprites);

    for (const auto &[region, operand] :
         {std::pair{Region::Johto, kJohtoTilemapOperand}, std::pair{Region::Kanto, kKantoTilemapOperand}}) {
        VERINDEL_READ(tilemap, image.pointer(at[tilemapsCode] + operand, bankOf(at[tilemapsCode])));
        VERINDEL_READ(ids, image.bytes(tilemap, kTownMapCells));
        std::ranges::copy(ids, map.m_tilemaps[static_cast<std::size_t>(region)].begin());
    }
    VERINDEL_READ(paletteMap,
                  image.pointer(at[paletteMapCode] + kTownPaletteMapOperand, bankOf(at[paletteMapCode])));
    VERINDEL_READ(nibbles, image.bytes(paletteMap, kPaletteMapSize));
    map.m_paletteMap.assign(nibbles.begin(), nibbles.end());
    for (const Player player : {Player::Boy, Player::Girl}) {
        const auto index = static_cast<std::size_t>(player);
        VERINDEL_READ(palettes, image.pointer(at[palettesCode] + codes.palettesOperands[index],
                                              bankOf(at[palettesCode])));
        VERINDEL_READ(colours, readTownPalettes(image, palettes));
        map.m_palettes[index] = colours;
        VERINDEL_READ(iconBank, byteAt(iconCode, codes.iconBankOperands[index]));
        VERINDEL_READ(iconAddress, wordAt(iconCode, codes.iconOperands[index]));
        VERINDEL_READ(icon, readPlainTiles(image, iconBank, iconAddress, kIconTileCount));
        map.m_icons[index] = icon;
        map.m_iconPalettes[index] = maps.tables.release->look(player).palette & 1;
    }
    for (std::uint8_t palette = 0; palette < 2; ++palette) {
        VERINDEL_READ(colours, readObjectPalette(maps, kDayRow, palette));
        map.m_objectColours[palette] = colours;
    }
    VERINDEL_READ(ship, wordAt(shipCode, kFastShipIconOperand));
    VERINDEL_READ(shipTiles, readPlainTiles(image, bankOf(at[shipCode]), ship, kIconTileCount));
    map.m_ship = shipTiles;

    VERINDEL_READ(fastShip, byteAt(regionCode, kFastShipOperand));
    VERINDEL_READ(firstKanto, byteAt(regionCode, kFirstKantoOperand));
    VERINDEL_READ(johtoFirst, byteAt(johtoCode, kJohtoFirstOperand));
    VERINDEL_READ(johtoLast, byteAt(johtoCode, kJohtoLastOperand));
    VERINDEL_READ(kantoFirst, byteAt(kantoCode, kKantoFirstOperand));
    VERINDEL_READ(kantoLast, byteAt(kantoCode, kKantoLastOperand));
    map.m_fastShip = fastShip;
    map.m_firstKanto = firstKanto;
    map.m_ranges = {LandmarkRange{johtoFirst, johtoLast}, LandmarkRange{kantoFirst, kantoLast}};
    if (johtoFirst > johtoLast || kantoFirst > kantoLast)
        return MapError(MapFault::TableNotFound, "the Town Map's cursor runs through no landmark");
    const int count = std::max({int{fastShip}, int{firstKanto}, int{johtoLast}, int{kantoLast}}) + 1;
    // Landmark 0 stands for the map before, and is never drawn.
    map.m_landmarks.emplace_back();
    for (int id = 1; id < count; ++id) {
        VERINDEL_READ(place,
                      image.bytes(maps.tables.landmarks + kLandmarkSize * static_cast<std::uint64_t>(id), 2));
        VERINDEL_READ(letters, readLandmarkLetters(maps, static_cast<std::uint8_t>(id)));
        VERINDEL_READ(name, readLandmarkName(maps, static_cast<std::uint8_t>(id)));
        map.m_landmarks.push_back({place[0], place[1], {letters.begin(), letters.end()}, name});
    }
    map.m_newGameSpecial = landmarkOfNoMap(maps);
    if (map.m_newGameSpecial && *map.m_newGameSpecial >= count) {
        const auto id = static_cast<std::uint8_t>(*map.m_newGameSpecial);
        const auto entry =
            image.bytes(maps.tables.landmarks + kLandmarkSize * std::uint64_t{id}, kLandmarkSize);
        const auto letters = readLandmarkLetters(maps, id);
        const auto name = readLandmarkName(maps, id);
        // A name in the console's memory: measured, the game shows an empty box.
        const bool nameInMemory = entry.ok() && image::wordAt(&entry.value()[2]) >= 2 * kBankWindow;
        if (entry.ok() && nameInMemory)
            map.m_pastTable = TownLandmark{entry.value()[0], entry.value()[1], {}, {}};
        else if (entry.ok() && letters.ok() && name.ok())
            map.m_pastTable = TownLandmark{entry.value()[0],
                                           entry.value()[1],
                                           {letters.value().begin(), letters.value().end()},
                                           name.value()};
        else
            map.m_newGameSpecial.reset();
    }

    if (routeCode != kNotSought) {
        // "push de; ld de, string", the string in bank 0 too, ended by the end mark.
        VERINDEL_READ(load, wordAt(routeCode, kRouteTextOperand));
        VERINDEL_READ(loadAt, image.offsetOf(0, load));
        VERINDEL_READ(loader, image.bytes(loadAt, kRouteTextLoad.size() + 2));
        if (!image::startsWith(loader, kRouteTextLoad))
            return notFound("writes \"route\" in names", false);
        VERINDEL_READ(string, image.offsetOf(0, image::wordAt(&loader[kRouteTextLoad.size()])));
        const auto text = image.upTo(string, kMostRouteLetters);
        map.m_route.assign(text.begin(), std::ranges::find(text, kNameEnd));
    }
    return map;
}

int TownMap::next(Region region, int id) const
{
    const LandmarkRange range = this->range(region);
    return id >= range.first && id < range.last ? id + 1 : range.first;
}

int TownMap::previous(Region region, int id) const
{
    const LandmarkRange range = this->range(region);
    return id > range.first && id <= range.last ? id - 1 : range.last;
}

std::optional<TownMapScreen> TownMap::screenOf(int landmark) const
{
    if (landmark == kSpecialLandmark || landmark >= landmarkCount())
        return std::nullopt;
    // On the ship the cursor waits on the first of Johto's landmarks, its home town.
    if (landmark == m_fastShip)
        return TownMapScreen{Region::Johto, range(Region::Johto).first, landmark, true};
    const Region region = landmark >= m_firstKanto ? Region::Kanto : Region::Johto;
    return TownMapScreen{region, landmark, landmark, false};
}

std::optional<TownMapScreen> TownMap::newGameSpecialScreen() const
{
    if (!m_newGameSpecial)
        return std::nullopt;
    // Taken as it is: the game checks neither for the ship's nor the special landmark again.
    const int id = *m_newGameSpecial;
    const Region region = id >= m_firstKanto && id != m_fastShip ? Region::Kanto : Region::Johto;
    return TownMapScreen{region, id, id, id == m_fastShip};
}

const TownLandmark *TownMap::shown(int id) const
{
    if (id > 0 && id < landmarkCount())
        return &m_landmarks[static_cast<std::size_t>(id)];
    if (m_pastTable && m_newGameSpecial == id)
        return &*m_pastTable;
    return nullptr;
}

// One tile a letter, written on as the game does: past the right edge onto the next row.
void TownMap::writeName(std::array<std::uint8_t, kTownMapCells> &ids, const TownLandmark &landmark) const
{
    const auto put = [&](int at, std::uint8_t id) {
        if (at >= 0 && at < kTownMapCells)
            ids[static_cast<std::size_t>(at)] = id;
    };
    if (!m_japanese) {
        int at = 9;
        bool broken = false;
        for (const std::uint8_t letter : landmark.letters) {
            if ((letter == kLineBreak || letter == kOtherBreak) && !broken) {
                broken = true;
                at = kTownMapColumns + 9;
            } else if (letter == kLineBreak) {
                put(at++, kBlankTile);
            } else if (letter != kOtherBreak) {
                put(at++, letter);
            }
        }
        return;
    }
    std::vector<std::uint8_t> letters;
    for (const std::uint8_t letter : landmark.letters) {
        if (letter == kRouteCode)
            letters.insert(letters.end(), m_route.begin(), m_route.end());
        else
            letters.push_back(letter);
    }
    int at = kTownMapColumns + 9;
    for (const std::uint8_t letter : letters) {
        if (letter < 0x60 && letter != kRouteCode) {
            const auto [base, mark] = voicedKana(letter);
            put(at - kTownMapColumns, mark);
            put(at++, base);
        } else {
            put(at++, letter);
        }
    }
}

std::array<std::uint8_t, kTownMapCells> TownMap::tiles(const TownMapScreen &screen) const
{
    auto ids = m_tilemaps[static_cast<std::size_t>(screen.region)];
    const auto cell = [&](int column, int row) -> std::uint8_t & {
        return ids[static_cast<std::size_t>(row * kTownMapColumns + column)];
    };
    const int boxRows = m_japanese ? 3 : 2;
    if (!m_japanese) {
        cell(0, 2) = kLineLeft;
        for (int column = 1; column < kTownMapColumns - 1; ++column)
            cell(column, 2) = kLine;
        cell(kTownMapColumns - 1, 2) = kLineRight;
    }
    for (int row = 0; row < boxRows; ++row)
        for (int column = 8; column < kTownMapColumns; ++column)
            cell(column, row) = kBlankTile;
    if (m_japanese) {
        cell(8, 0) = kJapaneseCorners[0];
        cell(19, 0) = kJapaneseCorners[1];
        cell(8, 2) = kJapaneseCorners[2];
        cell(19, 2) = kJapaneseCorners[3];
    }
    if (const TownLandmark *named = shown(screen.cursor))
        writeName(ids, *named);
    if (m_japanese)
        cell(19, 1) = kMarker;
    else
        cell(8, 0) = kMarker;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 8; ++column)
            cell(column, row) = kCardBack;
    for (const auto &[icon, column] : {std::pair{kClockIcon, 0}, std::pair{kMapIcon, 2}}) {
        cell(column, 0) = icon;
        cell(column + 1, 0) = static_cast<std::uint8_t>(icon + 1);
        cell(column, 1) = static_cast<std::uint8_t>(icon + 0x10);
        cell(column + 1, 1) = static_cast<std::uint8_t>(icon + 0x11);
    }
    return ids;
}

MapPicture TownMap::draw(const TownMapScreen &screen, Player player) const
{
    MapPicture picture;
    picture.width = kScreenWidth;
    picture.height = kScreenHeight;
    picture.rgb.assign(static_cast<std::size_t>(3 * kScreenWidth * kScreenHeight), 0);
    const auto &palettes = m_palettes[static_cast<std::size_t>(player)];
    const auto ids = tiles(screen);
    // The screen repeats a few tiles: each is coloured once, then copied a row at a time; the screen is
    // painted again at every hover.
    constexpr std::size_t kRowBytes = 3 * 8;
    std::array<std::array<std::uint8_t, 8 * kRowBytes>, 256> coloured;
    std::array<bool, 256> done{};
    for (int cell = 0; cell < kTownMapCells; ++cell) {
        const std::uint8_t id = ids[static_cast<std::size_t>(cell)];
        auto &tile = coloured[id];
        if (!done[id]) {
            done[id] = true;
            // Ids from 0x60 on, the text, take palette 0.
            const std::size_t palette = id < 0x60 ? (m_paletteMap[id / 2] >> (id % 2 ? 4 : 0) & 7) : 0;
            std::array<Rgb, 4> rgbs{};
            std::ranges::transform(palettes[palette], rgbs.begin(), rgbOf);
            auto out = tile.begin();
            for (const std::uint8_t colour : m_tiles[id])
                out = std::ranges::copy(rgbs[colour & 3], out).out;
        }
        const auto left = static_cast<std::size_t>(8 * (cell % kTownMapColumns));
        const auto top = static_cast<std::size_t>(8 * (cell / kTownMapColumns));
        for (std::size_t y = 0; y < 8; ++y)
            std::memcpy(&picture.rgb[3 * ((top + y) * kScreenWidth + left)], &tile[y * kRowBytes], kRowBytes);
    }
    // The first objects lie on top: the card's arrow, then the icon, then the cursor.
    const auto at = [&](int id) {
        const TownLandmark &place = *shown(id);
        return std::pair{place.x - kSpriteLeft, place.y - kSpriteTop};
    };
    if (shown(screen.cursor)) {
        const auto [x, y] = at(screen.cursor);
        paintObject(picture, x, y, std::span(m_sprites).subspan(4, 4), m_objectColours[0]);
    }
    if (screen.player && shown(*screen.player)) {
        const auto [x, y] = at(*screen.player);
        const auto index = static_cast<std::size_t>(player);
        paintObject(picture, x, y, screen.onShip ? m_ship : m_icons[index],
                    m_objectColours[m_iconPalettes[index]]);
    }
    paintObject(picture, kArrowX, kArrowY, std::span(m_sprites).subspan(0, 4), m_objectColours[0]);
    return picture;
}

} // namespace maps
