/*
 * Reads a map's events and the header of its scripts from the bank of its scripts. Each read
 * starts at its address, takes the rest of the bank, and goes through Records, a cursor that hands
 * out slices and refuses any that would run past the bank's end. Events come as four lists in a
 * fixed order: warps, coordinate events, background events and objects, each a count byte and then
 * its records. Scripts come as a list of scenes and a list of callbacks. Any list that does not
 * fit fails the whole read.
 */
#include "MapEvents.h"

#include "MapLayout.h"

#include <optional>
#include <span>

namespace maps {

using namespace layout;

namespace {

// Counted records, one after the other, that must end inside their bank.
class Records {
public:
    explicit Records(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::optional<std::span<const std::uint8_t>> take(std::size_t count)
    {
        // m_at never passes the size, so the subtraction cannot wrap.
        if (m_bytes.size() - m_at < count)
            return std::nullopt;
        m_at += count;
        return m_bytes.subspan(m_at - count, count);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

MapError malformed(MapFault fault, const char *what)
{
    return MapError(fault, std::string("a map's ") + what + " reach past their bank or are malformed");
}

} // namespace

MapResult<MapEvents> readEvents(const ImageMaps &maps, const Attributes &attributes)
{
    VERINDEL_READ(bytes, maps.image.restOfBank(attributes.scriptsBank, attributes.events));
    Records records(bytes);
    MapEvents events;
    // Each list: its count, then its records; false when it does not fit.
    const auto list = [&](std::size_t size, auto add) {
        const auto count = records.take(1);
        if (!count)
            return false;
        for (std::uint8_t i = 0; i < (*count)[0]; ++i) {
            const auto record = records.take(size);
            if (!record)
                return false;
            add(record->data());
        }
        return true;
    };
    // Each list starts where the one before it ended, and && stops at the first that does not fit.
    const bool read = records.take(kEventsFiller)
                      && list(kWarpSize,
                              [&](const std::uint8_t *r) {
                                  // The records give Y before X, so r[1] is the step's X and r[0]
                                  // its Y.
                                  events.warps.push_back({{r[1], r[0]}, r[2], r[3], r[4]});
                              })
                      && list(kCoordEventSize,
                              [&](const std::uint8_t *r) {
                                  events.coordEvents.push_back({{r[2], r[1]}, r[0]});
                              })
                      && list(kBgEventSize,
                              [&](const std::uint8_t *r) {
                                  events.bgEvents.push_back({{r[1], r[0]}, r[2]});
                              })
                      && list(kObjectSize, [&](const std::uint8_t *r) {
                             // The coordinates carry kObjectOffset, so subtracting it can leave a
                             // negative step. Byte 7 holds the colour in its high four bits and
                             // the kind in its low four.
                             events.objects.push_back({r[0],
                                                       {r[2] - kObjectOffset, r[1] - kObjectOffset},
                                                       r[3],
                                                       r[5],
                                                       r[6],
                                                       static_cast<std::uint8_t>(r[7] >> 4),
                                                       static_cast<std::uint8_t>(r[7] & 0x0F),
                                                       r[8],
                                                       image::wordAt(&r[11])});
                         });
    // More objects than the release allows at most are rejected as malformed, like a list that
    // does not fit.
    if (!read || events.objects.size() > maps.tables.release->mostObjects)
        return malformed(MapFault::BadEvents, "events");
    return events;
}

MapResult<MapScripts> readScripts(const ImageMaps &maps, const Attributes &attributes)
{
    VERINDEL_READ(bytes, maps.image.restOfBank(attributes.scriptsBank, attributes.scripts));
    Records records(bytes);
    MapScripts scripts;
    const auto scenes = records.take(1);
    if (!scenes)
        return malformed(MapFault::BadScript, "scripts");
    for (std::uint8_t i = 0; i < (*scenes)[0]; ++i) {
        const auto record = records.take(kSceneScriptSize);
        if (!record)
            return malformed(MapFault::BadScript, "scripts");
        // Only the address at the start of each scene record is kept.
        scripts.scenes.push_back(image::wordAt(record->data()));
    }
    const auto count = records.take(1);
    if (!count)
        return malformed(MapFault::BadScript, "scripts");
    for (std::uint8_t i = 0; i < (*count)[0]; ++i) {
        const auto record = records.take(kCallbackSize);
        if (!record)
            return malformed(MapFault::BadScript, "scripts");
        // A callback record is its type byte followed by the word that addresses its script.
        scripts.callbacks.push_back({(*record)[0], image::wordAt(&(*record)[1])});
    }
    return scripts;
}

} // namespace maps
