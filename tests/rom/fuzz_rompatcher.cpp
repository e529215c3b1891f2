// Any bytes as an image: load, save into it, and check that the file was left whole; then read its maps,
// where every failure must be a typed one. Built with libFuzzer (tools/fuzz.sh); an abort is a finding.
#include "MapLayout.h"
#include "MapReader.h"
#include "RomPatcher.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Prints the broken rule to stderr and aborts, which is how this target reports a finding.
void require(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// One file per process, named with the pid under TMPDIR (or /tmp when it is unset or empty). The
// static lambda builds the path once, and every input then reuses and truncates that same file.
const std::string &imagePath()
{
    static const std::string path = [] {
        const char *folder = std::getenv("TMPDIR");
        return std::string(folder && *folder ? folder : "/tmp") + "/verindel-fuzz-"
               + std::to_string(::getpid()) + ".gbc";
    }();
    return path;
}

// Asks for one byte more than expected, so a file that grew shows as longer. The resize to gcount
// makes a shorter file, or one that could not be opened, show as shorter or empty.
Bytes readAll(const std::string &path, std::size_t expected)
{
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(expected + 1);
    in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// Enough maps to reach every table, few enough to keep the runs fast.
constexpr int kMapsDrawn = 3;

// An image that cannot be opened as maps is no finding, so it returns quietly. After that, any
// call may fail, but only as a result value.
void readMaps(const Bytes &image)
{
    const auto opened = maps::MapReader::fromImage(image);
    if (!opened.ok())
        return;
    const maps::MapReader &reader = opened.value();
    int drawn = 0;
    for (int group = 1; group <= maps::layout::kGroupCount; ++group) {
        // The `continue` below still runs the increment, so failed drawings count toward
        // kMapsDrawn too. Once three maps are tried, each later group's loop ends at once.
        for (int number = 1; number <= reader.mapCount(group) && drawn < kMapsDrawn; ++number, ++drawn) {
            // These results are thrown away: the calls only have to return without aborting.
            static_cast<void>(reader.locationName(group, number));
            static_cast<void>(reader.ground(group, number, 0, 0));
            const auto size = reader.size(group, number);
            const auto picture = reader.draw(group, number);
            if (!picture.ok())
                continue;
            require(size.ok(), "a map was drawn whose size cannot be read");
            const maps::MapPicture &drawnMap = picture.value();
            // A picture is six blocks wider and taller than its map, at 32 pixels a block, with
            // three bytes a pixel. For example, a map 10 blocks wide gives (10 + 6) * 32 = 512
            // pixels.
            require(drawnMap.width == (size.value().widthBlocks + 6) * 32
                        && drawnMap.height == (size.value().heightBlocks + 6) * 32
                        && drawnMap.rgb.size()
                               == static_cast<std::size_t>(drawnMap.width * drawnMap.height * 3),
                    "a picture does not have its map's size");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // This copy is taken before anything is written, so every later comparison is against the
    // untouched input.
    const Bytes before(data, data + size);
    readMaps(before);
    {
        // The scope closes the stream, so the bytes are flushed before readStartData opens the
        // same path.
        std::ofstream out(imagePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
        require(out.good(), "the test image could not be written");
    }

    const rom::ReadResult loaded = rom::readStartData(imagePath());
    const rom::StartLocation chosen{0xA5, 0x5A, 0xC3, 0x3C};
    const std::uint16_t amount = 0xBEEF;
    // The write gets the identity from the load even when the load failed, so the patcher itself
    // must refuse a file it did not read.
    const rom::WriteResult written = rom::writeStartData(imagePath(), chosen, amount, loaded.identity);
    const Bytes after = readAll(imagePath(), size);

    require(after.size() == before.size(), "the length changed");
    std::size_t changed = 0;
    for (std::size_t i = 0; i < size; ++i)
        changed += before[i] != after[i];
    // The start data is four location bytes plus two money bytes, so no save may change more than
    // six.
    require(changed <= 6, "more than six bytes changed");
    if (written.outcome != rom::Outcome::Ok) {
        require(after == before, "a refused save changed the image");
        return 0;
    }

    require(loaded.outcome == rom::Outcome::Ok, "a save went through where the load refused");
    const rom::StartPlaces &at = loaded.places;
    require(at.location + 4 <= size && at.moneyHigh < size && at.moneyLow < size,
            "a place lies outside the file");
    const rom::MoneyBytes money = rom::splitMoney(amount);
    require(after[at.location] == chosen.bank && after[at.location + 1] == chosen.number
                && after[at.location + 2] == chosen.x && after[at.location + 3] == chosen.y,
            "the location is not where the load found it");
    require(after[at.moneyHigh] == money.high && after[at.moneyLow] == money.low,
            "the money is not where the load found it");
    for (std::size_t i = 0; i < size; ++i) {
        // Bytes inside the location's four or at either money place may differ. Every other byte
        // must match the input.
        const bool ours = (i >= at.location && i < at.location + 4) || i == at.moneyHigh || i == at.moneyLow;
        require(ours || before[i] == after[i], "a byte outside the start data changed");
    }
    return 0;
}
