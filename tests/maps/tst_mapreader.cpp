/*
 * Tests the map pipeline against a synthetic image: the LZ decoder on hand-built streams, then a
 * MapReader for its counts, sizes, names, ground, drawings, colours, callbacks, player sprites,
 * connections, failures and text decoding. Most tests copy mapImage(), overwrite a few bytes of a
 * table, and open it with reader() under the release those bytes belong to. The helpers pixel()
 * and blockPixel() read single RGB values from a drawing, so a test can check a colour without
 * comparing whole pictures. Each data slot feeds rows to its same-named test through QFETCH.
 */
#include "Lz.h"
#include "MapData.h"
#include "MapPainter.h"
#include "MapReader.h"
#include "MapText.h"
#include "NewGameFlags.h"
#include "SyntheticMaps.h"

#include <QPoint>
#include <QTest>

using namespace synthetic::maps;
using maps::Ground;
using maps::MapReader;
using maps::lz::LzFault;
using Fault = maps::MapReader::Fault;

// QTest::addColumn and QFETCH can only carry types registered with the meta-type system, so every
// custom column type used below is declared here.
Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(maps::TimeOfDay)
Q_DECLARE_METATYPE(maps::lz::LzFault)
Q_DECLARE_METATYPE(maps::Area)

namespace {

// Defaults to the unmodified image read as gold/silver. qFatal ends the whole run, not one test,
// so this is used only where opening must succeed; tests that expect opening to fail call
// MapReader::fromImage themselves.
MapReader reader(Bytes image = mapImage(), const maps::Release &release = maps::Release::goldSilver())
{
    // The byte vector is moved into ImageBytes, so the caller's copy is not kept alive twice.
    auto opened = MapReader::fromImage(image::ImageBytes(std::move(image)), release);
    if (!opened.ok())
        qFatal("the synthetic image's maps cannot be read: %s", opened.error().reason.c_str());
    return std::move(opened.value());
}

using Rgb = std::array<std::uint8_t, 3>;

// The synthetic palettes' colours as a screen shows them: each 5-bit value c as (c << 3) | (c >> 2).
constexpr Rgb kPalette1[4] = {{33, 222, 99}, {41, 214, 123}, {49, 206, 148}, {57, 198, 173}};
// Each channel follows the rule above: 165 comes from c = 20, (20 << 3) | (20 >> 2) = 160 | 5.
constexpr Rgb kRoof{165, 140, 33};      // kRoofColour1, 0x1234
constexpr Rgb kNeighbour{115, 140, 82}; // map 1/2's blocks: colour 2 of palette 3, 0x2A2E
constexpr Rgb kBorder{74, 181, 222};    // the border block: colour 1 of palette 2, 0x6EC9

// The buffer is row-major with 3 bytes per pixel; for example, x = 1, y = 2 in a 320-wide picture
// starts at (2 * 320 + 1) * 3 = 1923. Callers keep x and y inside the picture, since the index is
// not checked here.
Rgb pixel(const maps::MapPicture &picture, int x, int y)
{
    const auto at = static_cast<std::size_t>((y * picture.width + x) * 3);
    return {picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]};
}

// A pixel inside the block at column, row of the map; negative ones and those past its size lie in the
// margin.
Rgb blockPixel(const maps::MapPicture &picture, QPoint block)
{
    // Blocks are 32 pixels square and start after the margin; the +4 samples away from the block's
    // edge. With margin 96, block (3, 0) reads pixel (200, 100) and block (-1, -1) reads (68, 68),
    // inside the margin.
    return pixel(picture, picture.margin + block.x() * 32 + 4, picture.margin + block.y() * 32 + 4);
}

} // namespace

// Each private slot is one test, and a slot ending in _data supplies the rows for the test of the
// same name.
class TestMapReader : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void decoderFollowsEveryCommand_data()
    {
        QTest::addColumn<Bytes>("stream");
        QTest::addColumn<Bytes>("decoded");
        // 0xFF ends every stream; in these rows a command byte's top three bits pick the command
        // and its low five bits hold the count minus one.
        QTest::newRow("end at once") << Bytes{0xFF} << Bytes{};
        QTest::newRow("literal") << Bytes{0x02, 1, 2, 3, 0xFF} << Bytes{1, 2, 3};
        // 0x23 is command 1 with count 3 + 1, so the one byte 7 is written four times.
        QTest::newRow("repeat") << Bytes{0x23, 7, 0xFF} << Bytes{7, 7, 7, 7};
        // 0x44 gives five bytes from the pair, so the alternation stops part-way through the pair.
        QTest::newRow("alternate, odd count") << Bytes{0x44, 1, 2, 0xFF} << Bytes{1, 2, 1, 2, 1};
        QTest::newRow("zeros") << Bytes{0x62, 0xFF} << Bytes{0, 0, 0};
        // 0x82 copies three bytes; the offset 0x81 has its high bit set, so it counts back from
        // the end, here two bytes, and the copy starts at the first 5.
        QTest::newRow("copy, short offset back") << Bytes{0x01, 5, 6, 0x82, 0x81, 0xFF} << Bytes{5, 6, 5, 6, 5};
        // Without the high bit, the offset is two bytes big-endian from the output's start: 0x0001
        // copies 2 and 3.
        QTest::newRow("copy, long offset from the start") << Bytes{0x02, 1, 2, 3, 0x81, 0x00, 0x01, 0xFF}
                                                          << Bytes{1, 2, 3, 2, 3};
        // A copy may read bytes it has just written: back one byte, four times, turns a single 9
        // into five.
        QTest::newRow("copy overlapping: a run repeats") << Bytes{0x00, 9, 0x83, 0x80, 0xFF} << Bytes{9, 9, 9, 9, 9};
        // 0xA1 copies two bytes each bit-reversed: 0x01 becomes 0x80 and 0xC0 becomes 0x03.
        QTest::newRow("copy, bits mirrored") << Bytes{0x01, 0x01, 0xC0, 0xA1, 0x81, 0xFF}
                                             << Bytes{0x01, 0xC0, 0x80, 0x03};
        // 0xC2 reads three bytes going downwards from offset 2, giving 3, 2, 1.
        QTest::newRow("copy backwards") << Bytes{0x02, 1, 2, 3, 0xC2, 0x00, 0x02, 0xFF} << Bytes{1, 2, 3, 3, 2, 1};
        // 0xED starts a long form: command 3 in the next three bits, then a ten-bit length (1 <<
        // 8) | 0x2B = 299, plus one is 300.
        QTest::newRow("long form, 300 zeros") << Bytes{0xED, 0x2B, 0xFF} << Bytes(300, 0);
        // The long form's inner command 7 acts as a copy here: length 2 + 1 = 3, back two bytes,
        // giving 4, 5, 4.
        QTest::newRow("long form of an inner 7 copies") << Bytes{0x01, 4, 5, 0xFC, 0x02, 0x81, 0xFF}
                                                        << Bytes{4, 5, 4, 5, 4};
    }
    // clang-format on

    void decoderFollowsEveryCommand()
    {
        QFETCH(Bytes, stream);
        QFETCH(Bytes, decoded);

        // The cap of 0x1000 is far above every row's output, so no row here can hit TooLong.
        const auto result = maps::lz::decompress(stream, 0x1000);

        // The message is built only when decoding failed, so error() is read only on a failed
        // result.
        QVERIFY2(result.ok(), result.ok() ? "" : maps::lz::describe(result.error()).data());
        QCOMPARE(result.value(), decoded);
    }

    // clang-format off
    void decoderRefusesMalformedStreams_data()
    {
        QTest::addColumn<Bytes>("stream");
        QTest::addColumn<LzFault>("fault");
        // With no bytes there is no end marker, so an empty stream counts as ending early rather
        // than as empty output.
        QTest::newRow("empty") << Bytes{} << LzFault::EndsEarly;
        QTest::newRow("no end marker") << Bytes{0x00, 1} << LzFault::EndsEarly;
        QTest::newRow("literal cut short") << Bytes{0x03, 1, 2} << LzFault::EndsEarly;
        // 0xE0 announces a long form whose second length byte never comes.
        QTest::newRow("long form cut short") << Bytes{0xE0} << LzFault::EndsEarly;
        // 0x85 asks to copy from six bytes back when only one byte has been written.
        QTest::newRow("copy before the start") << Bytes{0x00, 1, 0x80, 0x85, 0xFF} << LzFault::CopyBeforeStart;
        // The absolute offset 5 lies past the single byte written so far.
        QTest::newRow("copy from past the output") << Bytes{0x00, 1, 0x80, 0x00, 0x05, 0xFF} << LzFault::CopyOutside;
        // 0xC3 reads four bytes downwards from offset 0, so it runs off the front of the output.
        QTest::newRow("backwards past the start") << Bytes{0x00, 1, 0xC3, 0x00, 0x00, 0xFF} << LzFault::CopyOutside;
        // Each 0xEF 0xFF is a long zero run of 0x3FF + 1 = 1024 bytes; two of them make 2048, past
        // the cap of 1500 given below.
        QTest::newRow("output past the cap") << Bytes{0xEF, 0xFF, 0xEF, 0xFF, 0xFF} << LzFault::TooLong;
    }
    // clang-format on

    void decoderRefusesMalformedStreams()
    {
        QFETCH(Bytes, stream);
        QFETCH(LzFault, fault);

        const auto result = maps::lz::decompress(stream, 1500);

        QVERIFY(!result.ok());
        QCOMPARE(result.error(), fault);
    }

    // Group 1 holds two maps and groups 0 and 2 none, so contains, size and locationName all fail
    // or answer empty outside maps 1/1 and 1/2. Map 1/2 carries no name, which reads as an empty
    // string rather than an error.
    void sizesNamesAndCountsComeFromTheImage()
    {
        const MapReader maps = reader();
        QCOMPARE(maps.mapCount(1), 2);
        QCOMPARE(maps.mapCount(2), 0);
        QCOMPARE(maps.mapCount(0), 0);
        QVERIFY(maps.contains(1, 2));
        QVERIFY(!maps.contains(1, 3));
        QVERIFY(!maps.contains(0, 0));
        QCOMPARE(maps.size(1, 1).value().widthBlocks, kWidth1);
        QCOMPARE(maps.size(1, 1).value().heightBlocks, kHeight1);
        QCOMPARE(maps.size(1, 2).value().widthBlocks, kWidth2);
        QVERIFY(!maps.size(1, 3).ok());
        QCOMPARE(maps.locationName(1, 1).value(), std::string("NEW BARK"));
        QCOMPARE(maps.locationName(1, 2).value(), std::string());
    }

    // clang-format off
    void groundSaysWhereThePlayerCanStand_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("ground");
        // Coordinates are in steps; the map is 4 × 3 blocks, and the last valid step (7, 5) shows
        // each block spans 2 × 2 steps.
        QTest::newRow("top-left step") << 0 << 0 << int(Ground::Land);
        QTest::newRow("top-right step") << 1 << 0 << int(Ground::Land);
        QTest::newRow("bottom-left step") << 0 << 1 << int(Ground::Wall);
        QTest::newRow("bottom-right step") << 1 << 1 << int(Ground::Water);
        QTest::newRow("last step") << 7 << 5 << int(Ground::Water);
        // Step (6, 0) lies in block (3, 0), whose block is checked against its own collision data.
        QTest::newRow("a block with its own collision") << 6 << 0 << int(Ground::Land);
    }
    // clang-format on

    void groundSaysWhereThePlayerCanStand()
    {
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(int, ground);
        const auto result = reader().ground(1, 1, x, y);
        QVERIFY(result.ok());
        QCOMPARE(int(result.value()), ground);
        // Step column 8 is one past the last, so ground must fail rather than clamp.
        QVERIFY(!reader().ground(1, 1, 8, 0).ok());
    }

    void drawsTheMapWithItsMargin()
    {
        const auto drawn = reader().draw(1, 1, maps::TimeOfDay::Day);
        QVERIFY(drawn.ok());
        const maps::MapPicture &picture = drawn.value();
        // A margin of three 32-pixel blocks on each side adds 6 blocks to each dimension, which is
        // why margin is 96.
        QCOMPARE(picture.width, (kWidth1 + 6) * 32);
        QCOMPARE(picture.height, (kHeight1 + 6) * 32);
        QCOMPARE(picture.margin, 96);
        QCOMPARE(picture.rgb.size(), std::size_t(picture.width * picture.height * 3));

        // Block (0, 0): the patterned tile in palette 1, colours 3 3 1 1 2 2 0 0 across.
        const int colours[] = {3, 3, 1, 1, 2, 2, 0, 0};
        // Row 5 of the first tile: eight pixels, one per tile column, each looked up through the
        // colour index listed above.
        for (int x = 0; x < 8; ++x)
            QCOMPARE(pixel(picture, 96 + x, 96 + 5), kPalette1[colours[x]]);
        // Block (3, 0): the group's roof tile, colour 1 of palette 6 taken from the town's roof colours.
        QCOMPARE(pixel(picture, 96 + 3 * 32 + 4, 96 + 4), kRoof);
    }

    void anAreaShowsWhatTheWholeDrawingShowsThere_data()
    {
        QTest::addColumn<maps::Area>("area");
        // The drawing's full size, used to place rows that cross its right and bottom edges.
        const int width = (kWidth1 + 6) * 32, height = (kHeight1 + 6) * 32;
        QTest::newRow("on block edges") << maps::Area{32, 64, 160, 144};
        QTest::newRow("cutting blocks") << maps::Area{5, 7, 101, 50};
        QTest::newRow("above and left of the drawing") << maps::Area{-13, -9, 64, 64};
        QTest::newRow("past its right and bottom") << maps::Area{width - 50, height - 30, 77, 41};
        QTest::newRow("wider than the drawing") << maps::Area{-3, 40, width + 9, 33};
    }

    // Wherever its edges cut the blocks, an area shows what the whole drawing shows there, and black outside
    // it.
    void anAreaShowsWhatTheWholeDrawingShowsThere()
    {
        QFETCH(maps::Area, area);
        // The steps behind MapReader are run by hand so paintMap can be given an area; value() is
        // read unchecked because the unmodified image is expected to pass every step.
        const image::ImageBytes image(mapImage());
        const auto tables = maps::findTables(image);
        const auto counts = maps::countMaps(image, tables.value());
        const maps::ImageMaps imageMaps{image, tables.value(), counts.value()};
        const auto map = maps::readMapData(imageMaps, 1, 1, maps::readNewGameFlags(imageMaps));
        // std::nullopt asks for the whole drawing, which serves as the reference for the part.
        const auto whole = maps::paintMap(imageMaps, map.value(), maps::TimeOfDay::Day, std::nullopt);
        const auto part = maps::paintMap(imageMaps, map.value(), maps::TimeOfDay::Day, area);
        QVERIFY(whole.ok() && part.ok());
        QCOMPARE(part.value().width, area.width);
        QCOMPARE(part.value().height, area.height);

        std::vector<std::uint8_t> expected;
        for (int y = area.top; y < area.top + area.height; ++y) {
            for (int x = area.left; x < area.left + area.width; ++x) {
                // Pixels outside the whole drawing are expected as Rgb{}, all zeros, which is
                // black.
                const bool inside = x >= 0 && y >= 0 && x < whole.value().width && y < whole.value().height;
                const Rgb rgb = inside ? pixel(whole.value(), x, y) : Rgb{};
                expected.insert(expected.end(), rgb.begin(), rgb.end());
            }
        }
        // Comparing whole buffers also checks the row-major, 3-byte layout of the part.
        QVERIFY(part.value().rgb == expected);
    }

    // clang-format off
    void theRoofTakesTheHoursColours_data()
    {
        QTest::addColumn<maps::TimeOfDay>("time");
        QTest::addColumn<int>("colour");
        // Morning and day share the roof's day colour; only night switches to the night colour.
        QTest::newRow("morning") << maps::TimeOfDay::Morning << int(kRoofColour1);
        QTest::newRow("day") << maps::TimeOfDay::Day << int(kRoofColour1);
        QTest::newRow("night") << maps::TimeOfDay::Night << int(kRoofNightColour1);
    }
    // clang-format on

    void theRoofTakesTheHoursColours()
    {
        QFETCH(maps::TimeOfDay, time);
        QFETCH(int, colour);
        const auto drawn = reader().draw(1, 1, time);
        QVERIFY(drawn.ok());
        // Block (3, 0) is the roof block, and screenRgb turns the colour word into the 8-bit
        // channels a screen shows.
        QCOMPARE(blockPixel(drawn.value(), {3, 0}), screenRgb(static_cast<std::uint16_t>(colour)));
    }

    // clang-format off
    void crystalDrawsBothVideoBanksInItsTilesetsOwnColours_data()
    {
        QTest::addColumn<int>("environment");
        QTest::addColumn<maps::TimeOfDay>("time");
        QTest::addColumn<bool>("ownColours");
        // Only the town environment makes Crystal use the tileset's own colours; kPlainEnvironment
        // falls back to the group rows.
        QTest::newRow("town, day") << int(layout::kTown) << maps::TimeOfDay::Day << true;
        QTest::newRow("town, night") << int(layout::kTown) << maps::TimeOfDay::Night << true;
        QTest::newRow("the environment left out, day") << kPlainEnvironment << maps::TimeOfDay::Day << false;
        QTest::newRow("the environment left out, night") << kPlainEnvironment << maps::TimeOfDay::Night << false;
    }
    // clang-format on

    void crystalDrawsBothVideoBanksInItsTilesetsOwnColours()
    {
        QFETCH(int, environment);
        QFETCH(maps::TimeOfDay, time);
        QFETCH(bool, ownColours);
        Bytes image = asCrystal(mapImage());
        // Byte 2 of the map header holds the environment, overwritten for each row.
        image[kHeaders.offset() + 2] = static_cast<std::uint8_t>(environment);

        const auto drawn = reader(image, maps::Release::crystal()).draw(1, 1, time);

        QVERIFY(drawn.ok());
        // Night colour words sit 0x10 palettes after the day ones in colourWord's numbering.
        const int row = time == maps::TimeOfDay::Day ? 0 : 0x10;
        // Gives the expected screen colour for a palette and colour, taken from the special words
        // or from the time's row.
        const auto colour = [&](int palette, int colour) {
            return screenRgb(ownColours ? specialColourWord(palette, colour)
                                        : colourWord(row + palette, colour));
        };
        // The patterned tile's first pixel, colour 3 of palette 1; the second bank's tile, colour 3 of
        // palette 5; map 1/2 in the margin, colour 2 of palette 3, which the loader copies apart.
        QCOMPARE(pixel(drawn.value(), 96, 96), colour(1, 3));
        // Block (3, 2) is drawn from the second video bank's tile.
        QCOMPARE(blockPixel(drawn.value(), {3, 2}), colour(5, 3));
        // With its own colours, the neighbour's block in the margin takes colour 2 of special
        // palette 9, not palette 3.
        QCOMPARE(blockPixel(drawn.value(), {4, 0}),
                 ownColours ? screenRgb(specialColourWord(9, 2)) : colour(3, 2));
        // A town's roof takes the group's colours over the tileset's own.
        const std::uint16_t roof = time == maps::TimeOfDay::Day ? kRoofColour1 : kRoofNightColour1;
        QCOMPARE(blockPixel(drawn.value(), {3, 0}), ownColours ? screenRgb(roof) : colour(6, 1));
    }

    // clang-format off
    void tilesCallbacksUseTheirReleasesCommandNumbers_data()
    {
        QTest::addColumn<bool>("crystal");
        QTest::addColumn<Bytes>("callback");
        QTest::addColumn<bool>("changed");
        // Crystal's change command is 0x7A and Gold's 0x79; the callbacks end with 0x90 or 0x91 in
        // Crystal and 0x8F in Gold, and 5 is the block to write.
        QTest::newRow("Crystal's change, its end of callback") << true << Bytes{0x7A, 0, 0, 5, 0x90} << true;
        QTest::newRow("Crystal's change, its end") << true << Bytes{0x7A, 0, 0, 5, 0x91} << true;
        QTest::newRow("Gold's change in Crystal") << true << Bytes{0x79, 0, 0, 5, 0x8F} << false;
        // A command number from the other release must leave the block as stored.
        QTest::newRow("Crystal's change in Gold") << false << Bytes{0x7A, 0, 0, 5, 0x90} << false;
        QTest::newRow("Gold's change in Gold") << false << Bytes{0x79, 0, 0, 5, 0x8F} << true;
    }
    // clang-format on

    // The player's room lays out a new game's bed and poster through a special of its callback: block 1B at
    // block (0,2), block 1F at block (3,0). Any other special leaves the stored blocks, and says they may
    // change.
    // clang-format off
    void theDecorationsSpecialLaysOutANewGamesRoom_data()
    {
        // Rows pair a release with a callback calling the special whose number follows the 0x0F
        // byte as a little-endian word.
        QTest::addColumn<bool>("crystal");
        QTest::addColumn<Bytes>("callback");
        QTest::addColumn<bool>("decorated");
        QTest::newRow("Gold's special in Gold") << false << Bytes{0x0F, 0x48, 0x00, 0x8F} << true;
        QTest::newRow("Crystal's special in Crystal") << true << Bytes{0x0F, 0x49, 0x00, 0x90} << true;
        QTest::newRow("Gold's number in Crystal") << true << Bytes{0x0F, 0x48, 0x00, 0x90} << false;
        QTest::newRow("Crystal's number in Gold") << false << Bytes{0x0F, 0x49, 0x00, 0x8F} << false;
        // A high byte of 1 makes the number 0x148, which matches neither release.
        QTest::newRow("its high byte") << false << Bytes{0x0F, 0x48, 0x01, 0x8F} << false;
    }
    // clang-format on

    void theDecorationsSpecialLaysOutANewGamesRoom()
    {
        QFETCH(bool, crystal);
        QFETCH(Bytes, callback);
        QFETCH(bool, decorated);
        Bytes image = crystal ? asCrystal(mapImage()) : mapImage();
        // Only the tiles callback is replaced; the empty first argument leaves the other scripts
        // out.
        putMapScripts(image, {}, callback);
        const MapReader maps =
            reader(image, crystal ? maps::Release::crystal() : maps::Release::goldSilver());

        const auto cells = maps.heldCells(1, 1);
        const auto start = maps.start(1, 1, {2, 2}, maps::TimeOfDay::Day);

        QVERIFY(cells.ok() && start.ok());
        const auto cell = [&](int column, int row) {
            // Cells are row-major and include a margin of kMargin blocks on every side, so map
            // column c, row r sits at (r + kMargin) * (kWidth1 + 2 * kMargin) + c + kMargin.
            return int(cells.value()[std::size_t((row + layout::kMargin) * (kWidth1 + 2 * layout::kMargin)
                                                 + column + layout::kMargin)]);
        };
        // Undecorated, (0, 2) keeps its stored block 1 and (3, 0) keeps the roof block.
        QCOMPARE(cell(0, 2), decorated ? 0x1B : 1);
        QCOMPARE(cell(3, 0), decorated ? 0x1F : int(kRoofBlock));
        // The special touches only its two blocks; a neighbour stays as stored.
        QCOMPARE(cell(1, 2), 1);
        // A recognised special fixes the room's blocks; any other leaves them marked as possibly
        // changing.
        QCOMPARE(start.value().frame.blocksMayChange, !decorated);
    }

    void tilesCallbacksUseTheirReleasesCommandNumbers()
    {
        QFETCH(bool, crystal);
        QFETCH(Bytes, callback);
        QFETCH(bool, changed);
        Bytes image = crystal ? asCrystal(mapImage()) : mapImage();
        putMapScripts(image, {}, callback);

        const auto cells =
            reader(image, crystal ? maps::Release::crystal() : maps::Release::goldSilver()).heldCells(1, 1);

        QVERIFY(cells.ok());
        // The index of map block (0, 0) among the margined cells.
        const std::size_t firstBlock = layout::kMargin * (kWidth1 + 2 * layout::kMargin) + layout::kMargin;
        // The first block becomes 5, the block number in the callback, only when the change
        // command matches the release.
        QCOMPARE(int(cells.value()[firstBlock]), changed ? 5 : 1);
    }

    // The girl is sprite 0x60 in object palette 1; the boy sprite 1 in palette 0.
    void crystalDrawsTheGirlOrTheBoy()
    {
        Bytes image = asCrystal(mapImage());
        // Headers start at sprite 1, hence kGirlSprite - 1; the graphics pointer is written low
        // byte first and followed by its bank.
        put(image, kSpriteHeaders.offset() + layout::kSpriteHeaderSize * (layout::kGirlSprite - 1u),
            {kIconGraphics.address & 0xFF, kIconGraphics.address >> 8, 0xC0, kIconGraphics.bank,
             layout::kWalkingSprite, 0});
        const MapReader crystal = reader(image, maps::Release::crystal());

        const auto girl = crystal.drawPlayer(1, 1, maps::TimeOfDay::Day, maps::Player::Girl);
        const auto boy = crystal.drawPlayer(1, 1, maps::TimeOfDay::Day, maps::Player::Boy);
        // The Gold reader is asked for the girl on purpose.
        const auto goldPlayer = reader().drawPlayer(1, 1, maps::TimeOfDay::Day, maps::Player::Girl);

        QVERIFY(girl.ok() && boy.ok() && goldPlayer.ok());
        // Only the first pixel's colour matters here; its alpha byte is ignored.
        const auto rgbOf = [](const maps::SpritePicture &sprite) {
            return Rgb{sprite.rgba[0], sprite.rgba[1], sprite.rgba[2]};
        };
        // The icon's first frame is colour 2, the person's down frame colour 1.
        QCOMPARE(rgbOf(girl.value()), screenRgb(objectColourWord(layout::kDayRow, 1, 2)));
        QCOMPARE(rgbOf(boy.value()), screenRgb(objectColourWord(layout::kDayRow, 0, 1)));
        // Gold has no girl to choose.
        QCOMPARE(rgbOf(goldPlayer.value()), rgbOf(boy.value()));
    }

    // clang-format off
    void aConnectionFillsItsSideOfTheMargin_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("source"); // from the start of map 1/2's blocks
        QTest::addColumn<QPoint>("neighbour");
        QTest::addColumn<QPoint>("border");
        // Map 1/1 is 4 × 3 blocks, map 1/2 2 × 2; the strip shows the neighbour's nearest 3 rows or columns.
        QTest::newRow("north") << 0x08 << -2 << QPoint(1, -1) << QPoint(0, -3);
        QTest::newRow("south") << 0x04 << 0 << QPoint(1, 4) << QPoint(2, 3);
        QTest::newRow("west") << 0x02 << -1 << QPoint(-2, 1) << QPoint(-3, 1);
        QTest::newRow("east") << 0x01 << 0 << QPoint(4, 1) << QPoint(4, 2);
    }
    // clang-format on

    void aConnectionFillsItsSideOfTheMargin()
    {
        QFETCH(int, flag);
        QFETCH(int, source);
        QFETCH(QPoint, neighbour);
        QFETCH(QPoint, border);
        Bytes image = mapImage();
        // Attribute byte 11 holds the connection flags the rows set.
        image[kAttributes1.offset() + 11] = static_cast<std::uint8_t>(flag);
        // The first connection entry follows the attributes; its word at +2 points into map 1/2's
        // blocks, moved by source.
        putWord(image, kAttributes1.offset() + ::maps::layout::kAttributesSize + 2,
                static_cast<std::uint16_t>(kBlocks2.address + source));

        const auto drawn = reader(image).draw(1, 1, maps::TimeOfDay::Day);

        QVERIFY(drawn.ok());
        QCOMPARE(blockPixel(drawn.value(), neighbour), kNeighbour);
        QCOMPARE(blockPixel(drawn.value(), border), kBorder);
        // The corners belong to no connection.
        QCOMPARE(blockPixel(drawn.value(), QPoint(-1, -1)), kBorder);
        QCOMPARE(blockPixel(drawn.value(), QPoint(kWidth1, kHeight1)), kBorder);
    }

    // A connection to a map the image lacks leaves its side as border; the map itself is drawn.
    void aBrokenConnectionKeepsTheBorder()
    {
        Bytes image = mapImage();
        // Byte 1 of the first connection entry is its map number; map 9 does not exist in group 1.
        image[kAttributes1.offset() + ::maps::layout::kAttributesSize + 1] = 9;
        const auto drawn = reader(image).draw(1, 1, maps::TimeOfDay::Day);
        QVERIFY(drawn.ok());
        QCOMPARE(blockPixel(drawn.value(), QPoint(4, 1)), kBorder);
        // Block (0, 0) is still painted: its sample at x + 4 has colour index 2 of palette 1.
        QCOMPARE(blockPixel(drawn.value(), QPoint(0, 0)), kPalette1[2]);
        QCOMPARE(drawn.value().brokenConnections.size(), std::size_t(1));
        QCOMPARE(drawn.value().brokenConnections.front().direction, maps::East);
        QCOMPARE(drawn.value().brokenConnections.front().number, 9);
        // The unmodified image's connections all resolve.
        QVERIFY(reader().draw(1, 1, maps::TimeOfDay::Day).value().brokenConnections.empty());
    }

    // clang-format off
    void malformedTablesAreTypedFailures_data()
    {
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("reason");
        const Bytes good = mapImage();

        Bytes noFont = good;
        // Zeroing one byte of the font-reading code means its pattern no longer matches anywhere.
        noFont[kFontCodeAt] = 0;
        QTest::newRow("a table's code is missing") << noFont << Fault::TableNotFound
                                                   << "the code that reads the font is not found";

        Bytes twoFonts = good;
        // A second copy of the pattern is as fatal as none, with its own reason.
        putPattern(twoFonts, kFontCodeAt + 0x100, ::maps::layout::kFontCode);
        QTest::newRow("a table's code is there twice") << twoFonts << Fault::TableNotFound
                                                       << "the code that reads the font is found more than once";

        Bytes noMovements = good;
        noMovements[kMovementTypesCodeAt] = 0;
        QTest::newRow("another table's code is missing") << noMovements << Fault::TableNotFound
                                                         << "the code that reads the movement types is not found";

        // The image is cut where the font table starts.
        const Bytes shortImage(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(kFont.offset()));
        QTest::newRow("the image ends before the tables") << shortImage << Fault::PastTheEnd
                                                          << "a table reaches past the end of the image";

        Bytes badGroups = good;
        // The group pointers' operand is given a value the reader rejects as outside its bank.
        putWord(badGroups, kGroupPointersCodeAt + ::maps::layout::kGroupPointersOperand, 0x2000);
        QTest::newRow("group pointers outside their bank") << badGroups << Fault::OutsideItsBank
                                                           << "a pointer leads outside its bank";
    }
    // clang-format on

    void malformedTablesAreTypedFailures()
    {
        QFETCH(Bytes, image);
        QFETCH(Fault, fault);
        QFETCH(QString, reason);

        // Opened with the default release and without reader(), whose qFatal would end the run.
        const auto opened = MapReader::fromImage(image::ImageBytes(image));

        QVERIFY(!opened.ok());
        QCOMPARE(opened.error().fault, fault);
        QCOMPARE(QString::fromStdString(opened.error().reason), reason);
    }

    // clang-format off
    void malformedMapsAreTypedFailures_data()
    {
        QTest::addColumn<Bytes>("image");
        QTest::addColumn<Fault>("fault");
        const Bytes good = mapImage();

        Bytes badBlocks = good;
        // The map's block-data pointer, the word at attribute offset 4, is set to 0x8000.
        putWord(badBlocks, kAttributes1.offset() + 4, 0x8000);
        QTest::newRow("block data outside its bank") << badBlocks << Fault::OutsideItsBank;

        Bytes badGraphics = good;
        // The second tileset entry's first byte names a graphics bank beyond the image.
        badGraphics[kTilesets.offset() + ::maps::layout::kTilesetSize] = 0x90;
        QTest::newRow("graphics in a bank past the image") << badGraphics << Fault::PastTheEnd;

        Bytes truncatedGraphics = good;
        const std::size_t entry = kTilesets.offset() + ::maps::layout::kTilesetSize;
        // The entry's bank and pointer send the graphics to the image's last two bytes, written
        // next.
        put(truncatedGraphics, entry, {0x05, 0xFE, 0x7F});
        put(truncatedGraphics, kImageSize - 2, {0x00, 0x01}); // a literal byte, then the image ends
        QTest::newRow("graphics cut off by the image's end") << truncatedGraphics << Fault::BadGraphics;

        Bytes endless = good;
        // Thirty-two long zero runs of 1024 bytes each decode to 32768 bytes, past the reader's
        // cap.
        for (std::size_t i = 0; i < 64; i += 2)
            put(endless, kGraphics.offset() + i, {0xEF, 0xFF});
        QTest::newRow("graphics that decode past the cap") << endless << Fault::BadGraphics;
    }
    // clang-format on

    void malformedMapsAreTypedFailures()
    {
        QFETCH(Bytes, image);
        QFETCH(Fault, fault);
        // Opening must still succeed; these faults surface only when the map is drawn.
        const MapReader maps = reader(image);

        const auto drawn = maps.draw(1, 1, maps::TimeOfDay::Day);

        QVERIFY(!drawn.ok());
        QCOMPARE(drawn.error().fault, fault);
    }

    // The expected strings are UTF-8, so the Japanese results are compared as those bytes.
    void namesDecodeBothCharacterSets()
    {
        const Bytes english{0x8D, 0x84, 0x96, 0x7F, 0x81, 0x80, 0x91, 0x8A, 0x1F, 0x93, 0x8E, 0x96, 0x8D};
        QCOMPARE(maps::text::english(english), std::string("NEW BARK TOWN"));
        const Bytes marks{0x8F, 0xA0, 0xE0, 0xE3, 0xE8, 0xD4, 0xF6, 0xFF};
        QCOMPARE(maps::text::english(marks), std::string("Pa'-.'s09"));
        QCOMPARE(maps::text::japanese(Bytes{0xA9, 0x85, 0x19, 0x8F, 0x82, 0xAB}),
                 std::string("ワカバタウン"));
        QCOMPARE(maps::text::japanese(Bytes{0x8C, 0x47, 0x8B, 0xAD, 0xA6}), std::string("スペシャル"));
        QCOMPARE(maps::text::japanese(Bytes{0xB5, 0x47, 0xD8}), std::string("おぺり"));
    }
};

// A test needing no GUI runs under QCoreApplication, and the moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMapReader)
#include "tst_mapreader.moc"
