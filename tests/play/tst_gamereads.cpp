#include "GameReads.h"
#include "GameWord.h"
#include "SyntheticWalk.h"

#include <QTest>

#include <vector>

using play::Person;

Q_DECLARE_METATYPE(std::vector<Person>)

namespace {

// The game's memory as the US releases lay it out: object structs, map objects and their masks where the
// game keeps them, the place bytes where the synthetic cartridge puts them.
constexpr std::uint16_t kObjectStructs = 0xD1FD, kMapObjects = 0xD445, kMasks = 0xD545;
constexpr play::Addresses kAddresses = [] {
    play::Addresses at{};
    at[play::Group] = 0xDA00;
    at[play::Number] = 0xDA01;
    at[play::Y] = 0xDA02;
    at[play::X] = 0xDA03;
    at[play::Money] = 0xD573;
    at[play::MapStatus] = 0xD159;
    at[play::ScriptFlags] = 0xD15B;
    at[play::Blocks] = 0xC700;
    at[play::WidthBlocks] = 0xD088;
    at[play::HeightBlocks] = 0xD087;
    at[play::ObjectStructs] = kObjectStructs;
    at[play::MapObjects] = kMapObjects;
    at[play::HiddenMasks] = kMasks;
    return at;
}();

struct Ram {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x10000, 0);
    std::uint8_t operator()(std::uint32_t address) const { return bytes[address & 0xFFFF]; }
};

// The player on map 1/1 at X 2, Y 3, as the game holds him: in struct 0 and map object 0.
Ram playerAt()
{
    Ram ram;
    ram.bytes[0xDA00] = 1;
    ram.bytes[0xDA01] = 1;
    ram.bytes[0xDA03] = 2;
    ram.bytes[0xDA02] = 3;
    ram.bytes[kObjectStructs + 0x00] = 1;
    ram.bytes[kObjectStructs + 0x10] = 2 + 4;
    ram.bytes[kObjectStructs + 0x11] = 3 + 4;
    ram.bytes[kMapObjects + 0x01] = 1;
    return ram;
}

// Map object `object` with the event's own step (x0, y0); with a struct, the game's step (x, y) and facing.
void putPerson(Ram &ram, int object, int madeAs, int x0, int y0, int x = 0, int y = 0, int facing = 0)
{
    const std::size_t onMap = kMapObjects + 0x10 * static_cast<std::size_t>(object);
    ram.bytes[onMap + 0x00] = static_cast<std::uint8_t>(madeAs);
    ram.bytes[onMap + 0x01] = 0x05; // a sprite
    ram.bytes[onMap + 0x02] = static_cast<std::uint8_t>(y0 + 4);
    ram.bytes[onMap + 0x03] = static_cast<std::uint8_t>(x0 + 4);
    if (madeAs == 0xFF)
        return;
    const std::size_t near = kObjectStructs + 0x28 * static_cast<std::size_t>(madeAs);
    ram.bytes[near + 0x00] = 0x05;
    ram.bytes[near + 0x08] = static_cast<std::uint8_t>(facing);
    ram.bytes[near + 0x10] = static_cast<std::uint8_t>(x + 4);
    ram.bytes[near + 0x11] = static_cast<std::uint8_t>(y + 4);
    // What the game keeps just before the step, so that a read a few bytes off is seen.
    ram.bytes[near + 0x0A] = 0x20;
    ram.bytes[near + 0x0B] = 0x21;
    ram.bytes[near + 0x12] = 0x22;
}

} // namespace

class TestGameReads : public QObject {
    Q_OBJECT

private slots:
    // clang-format off
    void readsThePeopleWhereTheGameKeepsThem_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<std::vector<Person>>("people");
        QTest::newRow("near: his struct's step and facing, not the map's") << 0
            << std::vector<Person>{{1, 1, 2, 4}, {2, 3, 4, 0x0C}};
        QTest::newRow("far: the map's step, facing unknown") << 1
            << std::vector<Person>{{1, 1, 2, 4}, {2, 6, 7, play::kFacingUnknown}};
        QTest::newRow("hidden by the mask") << 2 << std::vector<Person>{{2, 3, 4, 0x0C}};
        QTest::newRow("made invisible") << 3 << std::vector<Person>{{2, 3, 4, 0x0C}};
        QTest::newRow("no sprite") << 4 << std::vector<Person>{{2, 3, 4, 0x0C}};
    }
    // clang-format on

    void readsThePeopleWhereTheGameKeepsThem()
    {
        QFETCH(int, change);
        QFETCH(std::vector<Person>, people);
        Ram ram = playerAt();
        putPerson(ram, 1, 1, 4, 3, 1, 2, 4);
        putPerson(ram, 2, 3, 6, 7, 3, 4, 0x0C);
        if (change == 1)
            putPerson(ram, 2, 0xFF, 6, 7);
        else if (change == 2)
            ram.bytes[kMasks + 1] = 0xFF;
        else if (change == 3)
            ram.bytes[kObjectStructs + 0x28 * 1 + 0x04] = 0x01;
        else if (change == 4)
            ram.bytes[kMapObjects + 0x10 * 1 + 0x01] = 0;
        const play::Arrival word = play::arrivalOf(ram, kAddresses);
        QCOMPARE(word.people.size(), people.size());
        for (std::size_t i = 0; i < people.size(); ++i) {
            QCOMPARE(word.people[i].object, people[i].object);
            QCOMPARE(word.people[i].x, people[i].x);
            QCOMPARE(word.people[i].y, people[i].y);
            QCOMPARE(word.people[i].facing, people[i].facing);
        }
    }

    // The person in the corridor, where the game holds him, keeps the player from the stairs; once he
    // stepped aside, the player reaches them. Gold and Silver keep the map's first object event in their map
    // object 2, Crystal in its map object 1.
    void aPersonBesideThePlayerBlocksTheWalk_data()
    {
        QTest::addColumn<bool>("crystal");
        QTest::addColumn<int>("mapObject");
        QTest::newRow("Gold and Silver") << false << 2;
        QTest::newRow("Crystal") << true << 1;
    }

    void aPersonBesideThePlayerBlocksTheWalk()
    {
        QFETCH(bool, crystal);
        QFETCH(int, mapObject);
        using namespace synthetic::maps;
        const Bytes corridor = walkImage({"#S####", "#.####", "#.####", "#...P#", "######", "######"});
        const maps::Release &release = crystal ? maps::Release::crystal() : maps::Release::goldSilver();
        const auto image =
            maps::MapReader::fromImage(image::ImageBytes(crystal ? asCrystal(corridor) : corridor), release);
        QVERIFY(image.ok());
        const auto walkWith = [&](int x, int y) {
            Ram ram = playerAt();
            putPerson(ram, mapObject, 1, 4, 3, x, y); // where the map put him, out of the way
            return doc::judgeArrival(play::arrivalOf(ram, kAddresses), &image.value(), release,
                                     maps::TimeOfDay::Day);
        };
        const doc::GameVerdict blocked = walkWith(1, 3);
        QVERIFY(blocked.walk && blocked.walk->ok());
        QVERIFY(blocked.walk->value().warps.empty());
        const doc::GameVerdict aside = walkWith(4, 3);
        QVERIFY(aside.walk && aside.walk->ok());
        QCOMPARE(aside.walk->value().warps.size(), std::size_t(1));
    }

    // A scene that never ends is told by nothing moving: a person's step is part of what moves.
    void aPersonsStepIsPartOfWhatMoves()
    {
        Ram ram = playerAt();
        putPerson(ram, 1, 1, 4, 3, 1, 2);
        const auto before = play::sceneBytes(ram, kAddresses).motion;
        ram.bytes[kObjectStructs + 0x28 + 0x0A] ^= 0xFF;
        QCOMPARE(play::sceneBytes(ram, kAddresses).motion, before);
        ram.bytes[kObjectStructs + 0x28 + 0x10] += 1;
        QVERIFY(play::sceneBytes(ram, kAddresses).motion != before);
    }
};

QTEST_GUILESS_MAIN(TestGameReads)
#include "tst_gamereads.moc"
