// Writes the fuzz targets' seeds into FOLDER/startdata, FOLDER/maps, FOLDER/townmap, FOLDER/graphics and
// FOLDER/messages: the first four each a few changes to a known image (FuzzInput.h) built from the same facts
// as the tests' images, never a real image; the last streams of the play program's messages.
// Usage: make_fuzz_seeds FOLDER
#include "FuzzInput.h"
#include "PlayProtocol.h"
#include "RomLayout.h"
#include "SyntheticMaps.h"
#include "SyntheticStartData.h"
#include "SyntheticTownMap.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using fuzzing::Bytes;
using namespace synthetic::start;
namespace layout = rom::layout;

// A start-data seed: the length it picks (see fuzz_startdata), and what is put into the zeros.
Bytes startSeed(std::uint8_t length, const std::function<void(Bytes &)> &put)
{
    Bytes changed(layout::kStartDataReach + layout::kBankSize, 0);
    put(changed);
    Bytes seed{length};
    const Bytes changes = fuzzing::changesBetween(Bytes(changed.size(), 0), changed);
    seed.insert(seed.end(), changes.begin(), changes.end());
    return seed;
}

// The choice's top bit takes the image as Crystal keeps it, as the target does.
Bytes mapSeed(std::uint8_t choice, const std::function<void(Bytes &)> &change)
{
    const Bytes base = synthetic::town::fuzzedImage(choice & 0x80);
    Bytes changed = base;
    change(changed);
    Bytes seed{choice};
    const Bytes changes = fuzzing::changesBetween(base, changed);
    seed.insert(seed.end(), changes.begin(), changes.end());
    return seed;
}

bool write(const std::filesystem::path &folder, const std::string &name, const Bytes &bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return out.good();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const auto gold = [](Bytes &image) { putText(image, layout::kTagOffset, "GLD"); };
    const auto us = [&](Bytes &image) {
        putReleaseLayout(image, "GLD", "AAUE", kUsLocation, kUsSpawnCode, kUsMoneyCode, {24, 7, 3, 3});
    };
    const auto fixed = [&](Bytes &image) {
        gold(image);
        putSpawnTable(image, layout::kLocationOffset, {24, 7, 3, 3});
        putMoneyCode(image, kFixedMoneyCode);
    };
    const std::vector<std::pair<std::string, Bytes>> startSeeds = {
        {"tag-only", startSeed(3, gold)},
        {"other-game", startSeed(0, [](Bytes &image) { putText(image, layout::kTagOffset, "RED"); })},
        {"no-pattern", startSeed(0, gold)},
        {"one-short", startSeed(2, fixed)},
        {"fixed", startSeed(1, fixed)},
        {"us", startSeed(0, us)},
        {"japanese", startSeed(4,
                               [](Bytes &image) {
                                   putReleaseLayout(image, "SLV", "AAXJ", kJapaneseLocation,
                                                    kJapaneseSpawnCode, kJapaneseMoneyCode, {24, 7, 3, 3});
                               })},
        {"twice-with-fixed", startSeed(0,
                                       [&](Bytes &image) {
                                           fixed(image);
                                           putSpawnTable(image, kUsLocation, {1, 1, 1, 1});
                                           putMoneyCode(image, kUsMoneyCode);
                                       })},
        {"twice-elsewhere", startSeed(0,
                                      [&](Bytes &image) {
                                          us(image);
                                          putSpawnTable(image, kJapaneseLocation, {1, 1, 1, 1});
                                          putMoneyCode(image, kJapaneseMoneyCode);
                                      })},
        {"crystal", startSeed(0,
                              [](Bytes &image) {
                                  putCrystalLayout(image, {24, 7, 3, 3});
                              })},
        {"code-only", startSeed(0,
                                [&](Bytes &image) {
                                    gold(image);
                                    putSpawnCode(image, 0x16000, 0x17000);
                                })},
    };

    using namespace synthetic::maps;
    const std::vector<std::pair<std::string, Bytes>> mapSeeds = {
        {"as-built", mapSeed(0, [](Bytes &) {})},
        {"second-map", mapSeed(1, [](Bytes &) {})},
        {"north-connection", mapSeed(0, [](Bytes &image) { image[kMovedAttributes1.offset() + 11] = 0x08; })},
        {"every-connection", mapSeed(0, [](Bytes &image) { image[kMovedAttributes1.offset() + 11] = 0x0F; })},
        {"blocks-outside-their-bank",
         mapSeed(0, [](Bytes &image) { putWord(image, kMovedAttributes1.offset() + 4, 0x8000); })},
        {"japanese", mapSeed(0,
                             [](Bytes &image) {
                                 image[synthetic::maps::layout::kLanguageOffset] = 'J';
                                 put(image, kLandmarkName.offset(),
                                     {0xA9, 0x85, 0x19, 0x8F, 0x82, 0xAB, synthetic::maps::layout::kNameEnd});
                             })},
        {"players-room-at-night", mapSeed(0x0A, [](Bytes &) {})},
        {"first-screen-near-everyone", mapSeed(0x21, [](Bytes &) {})},
        {"dark-colours", mapSeed(0x30, [](Bytes &image) { image[kHeaders.offset() + 7] = 4; })},
        // A scene on arrival, and a tiles callback that checks a flag, jumps and changes a block.
        {"load-scripts", mapSeed(0x21,
                                 [](Bytes &image) {
                                     const int at = (kScripts1.address + 0x50) & 0xFF,
                                               bank = kScripts1.address >> 8;
                                     putMapScripts(image, {0x0F, 0x01, ::maps::layout::kEnd},
                                                   {0x31, 0x10, 0x00, 0x08, at + 10, bank, 0x79, 2, 2, 0x05,
                                                    0x03, at + 14, bank, 0x0F, ::maps::layout::kScriptEnd});
                                 })},
        // Crystal: its colours of its own and second video bank; a tiles callback in its command numbers.
        {"crystal-as-built", mapSeed(0x80, [](Bytes &) {})},
        {"crystal-load-scripts", mapSeed(0xA1,
                                         [](Bytes &image) {
                                             putMapScripts(image, {0x91}, {0x7A, 2, 2, 0x05, 0x90});
                                         })},
        // A trainer facing left who sees 3 steps, and a ladder into the same map.
        {"trainer-and-ladder",
         mapSeed(
             0x21,
             [](Bytes &image) {
                 image[objectRecord(kLooksLeft) + 7] = ::maps::kTrainer;
                 image[objectRecord(kLooksLeft) + 8] = 3;
                 put(image, kEvents1.offset() + ::maps::layout::kEventsFiller + 1, {kDoorY, kDoorX, 2, 1, 1});
             })},
    };

    const std::vector<std::pair<std::string, Bytes>> graphicsSeeds = {
        {"tiles", tileGraphics()},
        {"every-command",
         {0x02, 1, 2, 3, 0x23, 7, 0x44, 1, 2, 0x62, 0x82, 0x81, 0xC0, 0xA1, 0x81, 0xC2, 0x00, 0x02, 0xFF}},
        {"long-form", {0xED, 0x2B, 0x01, 4, 5, 0xFC, 0x02, 0x81, 0xFF}},
    };

    // Streams as the play program sends them, and the first bytes of a frame.
    const auto stream = [](std::initializer_list<std::pair<play::Kind, Bytes>> messages) {
        Bytes bytes = {0}; // cut after every byte
        for (const auto &[kind, body] : messages) {
            const Bytes whole = play::message(kind, body);
            bytes.insert(bytes.end(), whole.begin(), whole.end());
        }
        return bytes;
    };
    const std::string reason = "the emulator core cannot start";
    const std::vector<std::pair<std::string, Bytes>> messageSeeds = {
        {"intro",
         stream(
             {{play::Kind::Progress, {100, 0, 0, 0}}, {play::Kind::Silent, {}}, {play::Kind::TimedOut, {}}})},
        {"word", stream({{play::Kind::Arrived,
                          [] {
                              // A map of 1 × 2 blocks with its border, and one person.
                              Bytes word = {24, 7, 3, 3, 0, 0x0B, 0xB8, 1, 2};
                              word.resize(word.size() + 7 * 8, 0x01);
                              word.insert(word.end(), {1, 4, 5, 0x0C});
                              return word;
                          }()},
                         {play::Kind::Frozen, {}},
                         {play::Kind::Undecided, {}}})},
        {"cannot-start", stream({{play::Kind::CannotStart, Bytes(reason.begin(), reason.end())}})},
        {"frame",
         [&] {
             Bytes bytes = stream({{play::Kind::Frame, Bytes(play::kFrameBytes, 0x80)}});
             bytes.resize(2048);
             return bytes;
         }()},
    };

    // The Town Map's seeds pick the landmark (FuzzInput.h's first byte, as for the maps): Kanto's first, the
    // Fast Ship's for the girl in Crystal, a new game's special start, and a Japanese name with "route".
    const std::vector<std::pair<std::string, Bytes>> townSeeds = {
        {"kanto", mapSeed(synthetic::town::kPallet, [](Bytes &) {})},
        {"crystal-girl-ship", mapSeed(0xC0 | synthetic::town::kFastShip, [](Bytes &) {})},
        {"special-start", mapSeed(0, [](Bytes &) {})},
        {"route", mapSeed(synthetic::town::kViolet,
                          [](Bytes &image) {
                              image[synthetic::maps::layout::kLanguageOffset] = 'J';
                              put(image, kLandmarkName.offset(), {0xF8, 0xFF, 0x35, 0x19, 0x50});
                          })},
    };

    bool written = true;
    for (const auto &[name, bytes] : startSeeds)
        written = write(folder / "startdata", name, bytes) && written;
    for (const auto &[name, bytes] : mapSeeds)
        written = write(folder / "maps", name, bytes) && written;
    for (const auto &[name, bytes] : townSeeds)
        written = write(folder / "townmap", name, bytes) && written;
    for (const auto &[name, bytes] : graphicsSeeds)
        written = write(folder / "graphics", name, bytes) && written;
    for (const auto &[name, bytes] : messageSeeds)
        written = write(folder / "messages", name, bytes) && written;
    if (!written)
        std::fprintf(stderr, "make_fuzz_seeds: cannot write the seeds into %s\n", argv[1]);
    return written ? 0 : 1;
}
