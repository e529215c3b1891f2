// Writes the fuzz target's seed images into a folder: the start-data patterns in 0, 1 and 2 copies, at the
// fixed places and elsewhere, in short and long files, and an image with every map table. Never a real image.
#include "RomLayout.h"
#include "SyntheticMaps.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace rom::layout;

// Long enough for the whole spawn-table bank, which is as far as the patcher reads.
constexpr std::size_t kLong = kSpawnBankOffset + kBankSize;
// The fixed money code begins kMoneyHighInCode bytes before kMoneyHighOffset. Putting the code
// here lands its money-high byte on that fixed place.
constexpr std::uint64_t kFixedMoneyCode = kMoneyHighOffset - kMoneyHighInCode;
// These are the placements for the "us" seed: its table, the spawn code that points at it, and its
// money code.
constexpr std::uint64_t kUsLocation = 0x15319, kUsSpawnCode = 0x15440, kUsMoneyCode = 0x5CE6;

// Returns a zero-filled image with the tag copied at kTagOffset. Copying stops at the file's end,
// so a short image holds only part of the tag.
Bytes tagged(std::size_t size, const char *tag = "GLD")
{
    Bytes image(size, 0);
    for (std::size_t i = 0; i < kTagSize && kTagOffset + i < size; ++i)
        image[kTagOffset + i] = static_cast<std::uint8_t>(tag[i]);
    return image;
}

// Writes N bytes from `at`, with kAny entries written as 0. It does not check the image's length,
// so the caller must leave room.
template <std::size_t N> void put(Bytes &image, std::uint64_t at, const std::array<int, N> &pattern)
{
    for (std::size_t i = 0; i < N; ++i)
        image[at + i] = static_cast<std::uint8_t>(pattern[i] == kAny ? 0 : pattern[i]);
}

// Only the tail after the location is written. The kLocationSize location bytes stay zero, as
// tagged left them.
void putTable(Bytes &image, std::uint64_t table)
{
    put(image, table + kLocationSize, kSpawnTail);
}

void putSpawnCode(Bytes &image, std::uint64_t at, std::uint64_t table)
{
    put(image, at, kSpawnCode);
    // Turns a file offset in the spawn bank into its address in the bank window, stored low byte
    // first. A table 0x100 bytes into the bank gives kBankWindow + 0x100. This holds only for
    // tables inside that bank.
    const std::uint64_t address = table - kSpawnBankOffset + kBankWindow;
    image[at + kSpawnTableOperand] = static_cast<std::uint8_t>(address & 0xFF);
    image[at + kSpawnTableOperand + 1] = static_cast<std::uint8_t>(address >> 8);
}

void putMoneyCode(Bytes &image, std::uint64_t at)
{
    put(image, at, kMoneyCode);
    for (std::size_t store = 0; store < kMoneyStoreAddresses.size(); ++store) {
        // Each store operand gets its own low byte, counting up from 0x73, and the same high byte.
        image[at + kMoneyStoreAddresses[store]] = static_cast<std::uint8_t>(0x73 + store);
        image[at + kMoneyStoreAddresses[store] + 1] = 0xD5;
    }
}

void putGameCode(Bytes &image, std::string_view code)
{
    for (std::size_t i = 0; i < code.size(); ++i)
        image[kGameCodeOffset + i] = static_cast<std::uint8_t>(code[i]);
}

} // namespace

// Exits with 2 on a wrong argument count, with 1 when a seed cannot be written, and with 0
// otherwise.
int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    std::vector<std::pair<std::string, Bytes>> seeds;
    // The first four seeds have no start-data pattern: a file holding only the tag, a tag of
    // another game, a long file with no pattern, and one a byte short of the fixed table.
    seeds.emplace_back("tag-only-short", tagged(kTagOffset + kTagSize));
    seeds.emplace_back("other-game", tagged(kLong, "RED"));
    seeds.emplace_back("no-pattern", tagged(kLong, "SLV"));
    seeds.emplace_back("one-short", tagged(kLocationOffset + kLocationSize - 1));

    Bytes fixed = tagged(kLong);
    putTable(fixed, kLocationOffset);
    putMoneyCode(fixed, kFixedMoneyCode);
    seeds.emplace_back("fixed", fixed);

    Bytes us = tagged(kLong);
    putGameCode(us, "AAUE");
    putTable(us, kUsLocation);
    putSpawnCode(us, kUsSpawnCode, kUsLocation);
    putMoneyCode(us, kUsMoneyCode);
    seeds.emplace_back("us", us);

    // These two seeds hold two copies of the pattern, one at the fixed places and one elsewhere.
    Bytes twiceWithFixed = fixed;
    putTable(twiceWithFixed, kUsLocation);
    putMoneyCode(twiceWithFixed, kUsMoneyCode);
    seeds.emplace_back("twice-with-fixed", twiceWithFixed);

    Bytes twiceElsewhere = us;
    putTable(twiceElsewhere, 0x15286);
    putMoneyCode(twiceElsewhere, 0x5CE2);
    seeds.emplace_back("twice-elsewhere", twiceElsewhere);

    // The spawn code points at a table that was never written, so only the code's pattern is
    // present.
    Bytes codeOnly = tagged(kLong);
    putSpawnCode(codeOnly, 0x16000, 0x17000);
    seeds.emplace_back("code-only", codeOnly);

    seeds.emplace_back("maps", synthetic::maps::mapImage());

    for (const auto &[name, bytes] : seeds) {
        // Each seed is a file named after it in the given folder, replacing any file already
        // there.
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
