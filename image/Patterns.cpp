#include "Patterns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace image {

namespace {

// The scan tells up to this many anchors apart at one cost; more share buckets and let other places through.
constexpr std::size_t kBuckets = 8;

bool matches(const std::uint8_t *bytes, Pattern pattern)
{
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != kAny && bytes[i] != pattern[i])
            return false;
    }
    return true;
}

// Roughly how often each byte value occurs in the image, from a sample of it.
std::array<double, 256> sampledFrequencies(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t kStride = 1021;
    std::array<std::uint32_t, 256> counts{};
    for (std::size_t at = 0; at < bytes.size(); at += kStride)
        ++counts[bytes[at]];
    const double total = static_cast<double>(bytes.size() / kStride + 1) + 256;
    std::array<double, 256> frequencies{};
    for (std::size_t value = 0; value < 256; ++value)
        frequencies[value] = (counts[value] + 1) / total;
    return frequencies;
}

// A pattern is looked for where a pair of its known bytes side by side, its anchor, stands.
struct Anchor {
    std::uint8_t first;
    std::uint8_t second;
    std::vector<std::size_t> patterns;
    std::vector<std::size_t> at; // the anchor's place in each pattern
};

// For each pattern the anchor that is rarest in the image, as far as a sample of single bytes tells.
std::vector<Anchor> chooseAnchors(std::span<const std::uint8_t> bytes, std::span<const Pattern> patterns)
{
    const auto frequency = sampledFrequencies(bytes);
    std::vector<Anchor> anchors;
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const Pattern pattern = patterns[p];
        std::size_t best = pattern.size();
        double bestCost = std::numeric_limits<double>::max();
        for (std::size_t at = 0; at + 1 < pattern.size(); ++at) {
            if (pattern[at] == kAny || pattern[at + 1] == kAny)
                continue;
            const double cost = frequency[static_cast<std::size_t>(pattern[at])]
                                * frequency[static_cast<std::size_t>(pattern[at + 1])];
            if (cost < bestCost) {
                best = at;
                bestCost = cost;
            }
        }
        const auto first = static_cast<std::uint8_t>(pattern[best]);
        const auto second = static_cast<std::uint8_t>(pattern[best + 1]);
        auto same = std::ranges::find_if(
            anchors, [&](const Anchor &anchor) { return anchor.first == first && anchor.second == second; });
        if (same == anchors.end())
            same = anchors.insert(anchors.end(), Anchor{first, second, {}, {}});
        same->patterns.push_back(p);
        same->at.push_back(best);
    }
    return anchors;
}

using Halves = std::array<std::uint8_t, 16>;

// A bucket holds anchors by the halves of their bytes: a place passes where the low and high halves of its
// byte and of the next one all name a bucket they share.
struct Buckets {
    Halves firstLow{}, firstHigh{}, secondLow{}, secondHigh{};

    explicit Buckets(const std::vector<Anchor> &anchors)
    {
        for (std::size_t i = 0; i < anchors.size(); ++i) {
            const auto bit = static_cast<std::uint8_t>(1 << i % kBuckets);
            firstLow[anchors[i].first & 0x0F] |= bit;
            firstHigh[anchors[i].first >> 4] |= bit;
            secondLow[anchors[i].second & 0x0F] |= bit;
            secondHigh[anchors[i].second >> 4] |= bit;
        }
    }

    // The buckets the pair passes, a bit each: anchor i lies in bucket i % kBuckets.
    std::uint8_t pass(std::uint8_t first, std::uint8_t second) const
    {
        return firstLow[first & 0x0F] & firstHigh[first >> 4] & secondLow[second & 0x0F]
               & secondHigh[second >> 4];
    }
};

// Calls look with every place that passes the buckets.
template <typename Look>
void forEachPlacePlain(std::span<const std::uint8_t> bytes, const Buckets &buckets, Look &look,
                       std::size_t from = 0)
{
    for (std::size_t place = from; place + 1 < bytes.size(); ++place) {
        if (buckets.pass(bytes[place], bytes[place + 1]))
            look(place);
    }
}

#ifdef __x86_64__
// The same, 32 places at a time: each half of a byte finds its buckets in one shuffle.
template <typename Look>
__attribute__((target("avx2"), flatten)) void forEachPlaceWide(std::span<const std::uint8_t> bytes,
                                                               const Buckets &buckets, Look &look)
{
    __m256i tables[4];
    const Halves *halves[4] = {&buckets.firstLow, &buckets.firstHigh, &buckets.secondLow,
                               &buckets.secondHigh};
    for (int i = 0; i < 4; ++i)
        tables[i] = _mm256_broadcastsi128_si256(
            _mm_loadu_si128(reinterpret_cast<const __m128i *>(halves[i]->data())));
    const __m256i firstLow = tables[0], firstHigh = tables[1], secondLow = tables[2], secondHigh = tables[3];
    const __m256i half = _mm256_set1_epi8(0x0F);
    // Each block's places that pass, looked at after a stretch of the scan: no call inside it takes the
    // tables out of their registers, and the stretch's masks stay in the first cache.
    constexpr std::size_t kStretch = 256;
    std::array<std::uint32_t, kStretch> passed;
    std::size_t place = 0;
    while (place + 33 <= bytes.size()) {
        const std::size_t from = place;
        std::size_t block = 0;
        for (; block < kStretch && place + 33 <= bytes.size(); ++block, place += 32) {
            const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes.data() + place));
            const __m256i second =
                _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes.data() + place + 1));
            const __m256i firsts = _mm256_and_si256(
                _mm256_shuffle_epi8(firstLow, _mm256_and_si256(first, half)),
                _mm256_shuffle_epi8(firstHigh, _mm256_and_si256(_mm256_srli_epi16(first, 4), half)));
            const __m256i seconds = _mm256_and_si256(
                _mm256_shuffle_epi8(secondLow, _mm256_and_si256(second, half)),
                _mm256_shuffle_epi8(secondHigh, _mm256_and_si256(_mm256_srli_epi16(second, 4), half)));
            const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(firsts, seconds), _mm256_setzero_si256());
            passed[block] = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(none));
        }
        for (std::size_t b = 0; b < block; ++b) {
            for (std::uint32_t mask = passed[b]; mask != 0; mask &= mask - 1)
                look(from + 32 * b + static_cast<std::size_t>(std::countr_zero(mask)));
        }
    }
    forEachPlacePlain(bytes, buckets, look, place);
}
#endif

template <typename Look>
void forEachPlace(std::span<const std::uint8_t> bytes, const Buckets &buckets, Look &look, Scan scan)
{
#ifdef __x86_64__
    if (scan == Scan::Fastest && __builtin_cpu_supports("avx2"))
        return forEachPlaceWide(bytes, buckets, look);
#endif
    forEachPlacePlain(bytes, buckets, look);
}

} // namespace

bool startsWith(std::span<const std::uint8_t> bytes, Pattern pattern)
{
    return bytes.size() >= pattern.size() && matches(bytes.data(), pattern);
}

std::vector<std::vector<std::uint64_t>> findAll(std::span<const std::uint8_t> bytes,
                                                std::span<const Pattern> patterns, Scan scan)
{
    std::vector<std::vector<std::uint64_t>> found(patterns.size());
    if (patterns.empty())
        return found;
    const std::vector<Anchor> anchors = chooseAnchors(bytes, patterns);
    const Buckets buckets(anchors);
    const auto matchAt = [&](const Anchor &anchor, std::size_t place) {
        for (std::size_t i = 0; i < anchor.patterns.size(); ++i) {
            const Pattern pattern = patterns[anchor.patterns[i]];
            if (place >= anchor.at[i] && place - anchor.at[i] + pattern.size() <= bytes.size()
                && matches(bytes.data() + place - anchor.at[i], pattern))
                found[anchor.patterns[i]].push_back(place - anchor.at[i]);
        }
    };
    // Only the anchors of the buckets the place passes: seldom more than one bucket, never all anchors.
    const auto lookClosely = [&](std::size_t place) {
        const std::uint8_t first = bytes[place], second = bytes[place + 1];
        for (unsigned passed = buckets.pass(first, second); passed != 0; passed &= passed - 1) {
            for (auto a = static_cast<std::size_t>(std::countr_zero(passed)); a < anchors.size();
                 a += kBuckets) {
                if (anchors[a].first == first && anchors[a].second == second)
                    matchAt(anchors[a], place);
            }
        }
    };
    forEachPlace(bytes, buckets, lookClosely, scan);
    return found;
}

} // namespace image
