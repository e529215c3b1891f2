/*
 * Reads a map's header and attributes from the image, along with its connections to neighbouring
 * maps, its blocks and the name of its landmark. readHeader finds the header through the table of
 * group pointers. readAttributes, readBlocks and the landmark readers follow the addresses held by
 * the record read before them, so a caller reads them in that order. Each read is bounded, and its
 * failure is returned as a MapError.
 */
#include "MapHeaders.h"

#include "MapLayout.h"
#include "MapText.h"

#include <algorithm>

namespace maps {

using namespace layout;

MapResult<Header> readHeader(const ImageMaps &maps, int group, int number)
{
    // Groups count from 1 to kGroupCount, and numbers from 1 to that group's count in the image.
    if (group < 1 || group > kGroupCount || number < 1
        || number > maps.counts[static_cast<std::size_t>(group)])
        return MapError(MapFault::NoSuchMap, "there is no such map in this image");
    const image::ImageBytes &image = maps.image;
    // The group's pointer is the (group − 1)th word of the table, and the group's headers lie one
    // after the other. For group 3, map 2, this reads the pointer at groupPointers + 4 and the
    // header kHeaderSize bytes past where it leads.
    VERINDEL_READ(pointer, image.word(maps.tables.groupPointers + 2 * static_cast<std::uint64_t>(group - 1)));
    VERINDEL_READ(offset, image.offsetOf(maps.tables.headerBank, pointer));
    VERINDEL_READ(bytes,
                  image.bytes(offset + kHeaderSize * static_cast<std::uint64_t>(number - 1), kHeaderSize));
    return Header{bytes[0], bytes[1], bytes[2], image::wordAt(&bytes[3]), bytes[5], bytes[7]};
}

MapResult<Attributes> readAttributes(const ImageMaps &maps, const Header &header)
{
    const image::ImageBytes &image = maps.image;
    VERINDEL_READ(offset, image.offsetOf(header.attributesBank, header.attributes));
    VERINDEL_READ(bytes, image.bytes(offset, kAttributesSize));
    // Byte 1 holds the height and byte 2 the width, both in blocks.
    Attributes attributes{bytes[0],
                          {bytes[2], bytes[1]},
                          bytes[3],
                          image::wordAt(&bytes[4]),
                          bytes[6],
                          image::wordAt(&bytes[7]),
                          image::wordAt(&bytes[9]),
                          {}};
    if (attributes.size.widthBlocks == 0 || attributes.size.heightBlocks == 0)
        return MapError(MapFault::NoSize, "a map has no size");
    std::uint64_t record = offset + kAttributesSize;
    // A connection record follows the attributes only for each direction whose bit in byte 11 is
    // set, in this order, so record moves on only past the connections that are present.
    for (const Direction direction : {North, South, West, East}) {
        if (!(bytes[11] & (8 >> direction)))
            continue;
        VERINDEL_READ(connection, image.bytes(record, kConnectionSize));
        // The shift is a signed byte, taken from byte 9 for north and south and from byte 8 for
        // west and east.
        const int shift =
            static_cast<std::int8_t>(connection[direction == North || direction == South ? 9 : 8]);
        attributes.connections.push_back(
            {direction, connection[0], connection[1], image::wordAt(&connection[2]), connection[6], shift});
        record += kConnectionSize;
    }
    return attributes;
}

MapResult<std::vector<std::uint8_t>> readBlocks(const ImageMaps &maps, const Attributes &attributes)
{
    VERINDEL_READ(offset, maps.image.offsetOf(attributes.blocksBank, attributes.blocks));
    const auto count = static_cast<std::uint64_t>(attributes.size.widthBlocks * attributes.size.heightBlocks);
    VERINDEL_READ(bytes, maps.image.bytes(offset, count));
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

MapResult<std::span<const std::uint8_t>> readLandmarkLetters(const ImageMaps &maps, std::uint8_t landmark)
{
    VERINDEL_READ(name, maps.image.pointer(maps.tables.landmarks + kLandmarkSize * landmark + 2,
                                           maps.tables.landmarkBank));
    // A name without its end byte keeps all the letters the bounded read returns.
    const auto text = maps.image.upTo(name, maps.tables.nameSize);
    return std::span<const std::uint8_t>(text.begin(), std::ranges::find(text, kNameEnd));
}

MapResult<std::string> readLandmarkName(const ImageMaps &maps, std::uint8_t landmark)
{
    VERINDEL_READ(letters, readLandmarkLetters(maps, landmark));
    return maps.tables.japanese ? text::japanese(letters) : text::english(letters);
}

MapResult<std::string> readLocationName(const ImageMaps &maps, const Header &header)
{
    // The special landmark has no name and gives an empty string.
    if (header.landmark == kSpecialLandmark)
        return std::string();
    return readLandmarkName(maps, header.landmark);
}

} // namespace maps
