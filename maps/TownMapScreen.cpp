/*
 * Builds the Town Map screen as a grid of tile ids and paints it as an RGB picture. tiles() copies
 * the region's tilemap and overwrites its top rows with the name box, the hovered landmark's name
 * (through writeName), the marker, the card back and two 2 × 2 icons. draw() colours each distinct
 * tile id once, copies it into the picture a row at a time, then paints the cursor, player and
 * arrow objects over it with colour 0 left clear. Japanese images use a three-row box with corner
 * tiles, and put voiced marks on the row above each letter; other images use a two-row box with a
 * line under it.
 */
#include "TownMap.h"

#include "MapLayout.h"

#include <algorithm>
#include <cstring>

// The Town Map's screen: its tiles, the name box, and the picture painted from them.
namespace maps {

using layout::kRouteCode;

namespace {

constexpr std::uint8_t kBlankTile = 0x7F;
// Tiles of the box and the card icons.
constexpr std::uint8_t kLineLeft = 0x06, kLine = 0x07, kLineRight = 0x17, kMarker = 0x34, kCardBack = 0x4F;
constexpr std::uint8_t kClockIcon = 0x46, kMapIcon = 0x40;
constexpr std::array<std::uint8_t, 4> kJapaneseCorners = {0x30, 0x31, 0x32, 0x33};
constexpr std::uint8_t kLineBreak = 0x1F, kOtherBreak = 0x25, kVoiced = 0xE5, kSemiVoiced = 0xE4;
constexpr int kArrowX = 16, kArrowY = 12;
// Sprite coordinates lie this far right and down of the top-left of the 16 × 16 icon.
constexpr int kSpriteLeft = 16, kSpriteTop = 24;

// A voiced kana: its base letter, and the mark drawn above it.
std::pair<std::uint8_t, std::uint8_t> voicedKana(std::uint8_t code)
{
    // Four code ranges: below 0x20 and 0x20–0x3F take the voiced mark, 0x40–0x43 and everything
    // from 0x44 up take the semi-voiced mark, each with its own offset to the base letter; for
    // example, 0x10 gives base 0x90.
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
        // Objects placed near an edge can start at negative or out-of-range coordinates, so rows
        // and columns outside the picture are skipped instead of written.
        if (py < 0 || py >= picture.height)
            continue;
        std::uint8_t *row = picture.rgb.data() + 3 * static_cast<std::ptrdiff_t>(py) * picture.width;
        const std::uint8_t *colour = tile.data() + 8 * y;
        for (int x = 0; x < 8; ++x) {
            const int px = left + x;
            if (px < 0 || px >= picture.width || colour[x] == 0)
                continue;
            // Only the low two bits choose among the four colours.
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
    // For tile 3, tile % 2 and tile / 2 are both 1, so it lands 8 pixels right of and 8 pixels
    // below the top-left.
    for (std::size_t tile = 0; tile < 4; ++tile)
        paintTile(picture, left + 8 * static_cast<int>(tile % 2), top + 8 * static_cast<int>(tile / 2),
                  tiles[tile], colours);
}
} // namespace

// One tile a letter, written on as the game does: past the right edge onto the next row.
void TownMap::writeName(std::array<std::uint8_t, kTownMapCells> &ids, const TownLandmark &landmark) const
{
    // Writes past the last cell are dropped, so a long name cannot run out of the array.
    const auto put = [&](int at, std::uint8_t id) {
        if (at >= 0 && at < kTownMapCells)
            ids[static_cast<std::size_t>(at)] = id;
    };
    // Names start at row 0, column 9. The first break of either kind moves to row 1, column 9.
    // Later line breaks write a blank and later other breaks are dropped. Because at is a flat
    // index, letters past the right edge go on at the start of the next row.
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
    // kRouteCode stands for the whole of m_route, spliced in before any letter is placed.
    std::vector<std::uint8_t> letters;
    for (const std::uint8_t letter : landmark.letters) {
        if (letter == kRouteCode)
            letters.insert(letters.end(), m_route.begin(), m_route.end());
        else
            letters.push_back(letter);
    }
    // The name goes on row 1, leaving row 0 free for the marks written directly above each letter.
    int at = kTownMapColumns + 9;
    for (const std::uint8_t letter : letters) {
        // Codes below 0x60 are split into a base letter on this row and its mark at the same
        // column one row up.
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
    // auto makes a copy, so the stored tilemap of the region is left unchanged.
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
    // Blanks only columns 8 and up; columns 0–7 of rows 0–1 are covered by the card back below.
    for (int row = 0; row < boxRows; ++row)
        for (int column = 8; column < kTownMapColumns; ++column)
            cell(column, row) = kBlankTile;
    if (m_japanese) {
        cell(8, 0) = kJapaneseCorners[0];
        cell(19, 0) = kJapaneseCorners[1];
        cell(8, 2) = kJapaneseCorners[2];
        cell(19, 2) = kJapaneseCorners[3];
    }
    // The name is written only when the cursor's landmark is shown, and before the marker, so a
    // Japanese name reaching column 19 loses that cell to the marker.
    if (const TownLandmark *named = shown(screen.cursor))
        writeName(ids, *named);
    if (m_japanese)
        cell(19, 1) = kMarker;
    else
        cell(8, 0) = kMarker;
    // The card back and icons are written last, so they cover any name letters that wrapped into
    // columns 0–7.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 8; ++column)
            cell(column, row) = kCardBack;
    // Each icon is id, id+1 above id+0x10, id+0x11; the map icon at 0x40 fills 0x40, 0x41, 0x50,
    // 0x51 in columns 2–3.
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
    // The player picks the palette set, so the boy and the girl can colour the same tiles
    // differently.
    const auto &palettes = m_palettes[static_cast<std::size_t>(player)];
    const auto ids = tiles(screen);
    // The screen repeats a few tiles: each is coloured once, then copied a row at a time; the screen is
    // painted again at every hover.
    constexpr std::size_t kRowBytes = 3 * 8;
    // Indexed by tile id; done marks which entries are filled, so each id is coloured only on its
    // first use.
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
            // Each of the 64 pixels expands to 3 bytes, filling the 192-byte entry row by row.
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
        // Dereferences shown(id) unchecked; each caller tests shown first.
        const TownLandmark &place = *shown(id);
        return std::pair{place.x - kSpriteLeft, place.y - kSpriteTop};
    };
    if (shown(screen.cursor)) {
        const auto [x, y] = at(screen.cursor);
        // Sprites 4–7 form the cursor and 0–3 the arrow. Painting order decides overlap, since
        // each later object overwrites the earlier ones.
        paintObject(picture, x, y, std::span(m_sprites).subspan(4, 4), m_objectColours[0]);
    }
    if (screen.player && shown(*screen.player)) {
        const auto [x, y] = at(*screen.player);
        const auto index = static_cast<std::size_t>(player);
        // On a ship the ship sprite replaces the player's icon, but it keeps the player's icon
        // palette.
        paintObject(picture, x, y, screen.onShip ? m_ship : m_icons[index],
                    m_objectColours[m_iconPalettes[index]]);
    }
    paintObject(picture, kArrowX, kArrowY, std::span(m_sprites).subspan(0, 4), m_objectColours[0]);
    return picture;
}
} // namespace maps
