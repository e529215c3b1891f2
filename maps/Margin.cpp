/*
 * Lays a map's blocks into a larger grid with kMargin blocks of margin on every side, then fills
 * each margin strip from the edge of the connected map facing it. readBlockBuffer copies the map
 * into the centre, reads each neighbour's header, attributes and blocks, and copies kMargin rows
 * or columns of them per connection. BlockBuffer::cell turns the map's coordinates, which go
 * negative in the margin, into buffer cells.
 */
#include "Margin.h"

#include "MapLayout.h"

#include <utility>

namespace maps {

using namespace layout;

// Column -kMargin is the buffer's first column, and anything outside gives null rather than
// spilling into the next row.
std::uint8_t *BlockBuffer::cell(int column, int row)
{
    column += kMargin;
    row += kMargin;
    if (column < 0 || row < 0 || column >= width || row >= height)
        return nullptr;
    return &cells[static_cast<std::size_t>(row * width + column)];
}

namespace {

MapResult<std::pair<Attributes, std::vector<std::uint8_t>>> readNeighbour(const ImageMaps &maps,
                                                                          const Connection &connection)
{
    VERINDEL_READ(header, readHeader(maps, connection.group, connection.number));
    VERINDEL_READ(attributes, readAttributes(maps, header));
    VERINDEL_READ(blocks, readBlocks(maps, attributes));
    return std::pair(attributes, blocks);
}

} // namespace

MapResult<BlockBuffer> readBlockBuffer(const ImageMaps &maps, const Attributes &attributes,
                                       const std::vector<std::uint8_t> &blocks)
{
    const int width = attributes.size.widthBlocks;
    const int height = attributes.size.heightBlocks;
    BlockBuffer buffer{width + 2 * kMargin, height + 2 * kMargin, {}, {}};
    // This is checked before the cells are allocated.
    if (buffer.width * buffer.height > kMostBlocksDrawn)
        return MapError(MapFault::TooLarge, "the map is too large to draw");
    buffer.cells.assign(static_cast<std::size_t>(buffer.width * buffer.height), 0);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            *buffer.cell(column, row) = blocks[static_cast<std::size_t>(row * width + column)];

    for (const Connection &connection : attributes.connections) {
        const auto neighbourRead = readNeighbour(maps, connection);
        if (!neighbourRead.ok()) {
            buffer.broken.push_back(connection);
            continue;
        }
        const Attributes &neighbour = neighbourRead.value().first;
        const std::vector<std::uint8_t> &neighbourBlocks = neighbourRead.value().second;
        const int width2 = neighbour.size.widthBlocks;
        const int height2 = neighbour.size.heightBlocks;
        // start is the strip's offset inside the neighbour's blocks. k moves the strip along the
        // shared edge by half the shift, negated and truncated toward zero: a shift of 3 gives k =
        // -1, and -3 gives 1.
        const int start = connection.source - neighbour.blocks;
        const int k = -connection.shift / 2;
        // Writes only where both the target and the source lie in their grids, so a strip longer
        // than either map is clipped cell by cell.
        const auto copy = [&](int column, int row, int column2, int row2) {
            std::uint8_t *cell = buffer.cell(column, row);
            if (cell && column2 >= 0 && row2 >= 0 && column2 < width2 && row2 < height2)
                *cell = neighbourBlocks[static_cast<std::size_t>(row2 * width2 + column2)];
        };
        for (int i = 0; i < connection.length; ++i) {
            for (int r = 0; r < kMargin; ++r) {
                switch (connection.direction) {
                // start points into row height2 - kMargin of the neighbour, so f is its column
                // there, and its last kMargin rows land in rows -kMargin to -1.
                case North: {
                    const int f = start - width2 * (height2 - kMargin);
                    copy(f + i + k, r - kMargin, f + i, height2 - kMargin + r);
                    break;
                }
                case South:
                    copy(start + i + k, height + r, start + i, r);
                    break;
                case West: {
                    // f is the neighbour's row whose column width2 - kMargin start points at: with
                    // width2 10 and a margin of 3, start 27 gives (27 - 7) / 10 = 2.
                    const int f = (start - (width2 - kMargin)) / width2;
                    copy(r - kMargin, f + i + k, width2 - kMargin + r, f + i);
                    break;
                }
                case East: {
                    const int f = start / width2;
                    copy(width + r, f + i + k, r, f + i);
                    break;
                }
                }
            }
        }
    }
    return buffer;
}

} // namespace maps
