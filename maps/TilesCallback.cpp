/*
 * Interprets a map's tiles callback command by command from the scripts bank, writing block
 * changes into the caller's block vector. A flag check stores a result that the conditional jumps
 * then test; an end command, an unrecognised command, an unreadable command or a spent command
 * budget stops the run.
 */
#include "TilesCallback.h"

#include "MapLayout.h"

namespace maps {

using namespace layout;

namespace {

MapError malformed()
{
    return MapError(MapFault::BadScript, "a map's load script is malformed");
}

} // namespace

MapResult<CallbackEnd> runTilesCallback(const ImageMaps &maps, const Attributes &attributes,
                                        std::uint16_t script, const NewGameFlags *flags,
                                        std::vector<std::uint8_t> &blocks)
{
    const ScriptCommands &commands = maps.tables.release->commands;
    std::uint16_t at = script;
    bool result = false;
    // Each pass runs one command, jumps included, so a script that loops spends the budget and
    // ends as malformed.
    for (std::size_t run = 0; run < kMostCallbackCommands; ++run) {
        const auto code = maps.image.restOfBank(attributes.scriptsBank, at);
        if (!code.ok() || code.value().empty())
            return malformed();
        const std::span<const std::uint8_t> bytes = code.value();
        const std::uint8_t command = bytes[0];
        const bool ends = command == commands.endCallback || command == commands.end;
        // A block change takes opcode, x, y and block; the ends take the opcode alone; every other
        // command is taken as opcode plus a 16-bit word.
        const std::size_t size = command == commands.changeBlock ? 4 : ends ? 1 : 3;
        if (bytes.size() < size)
            return malformed();
        const std::uint16_t operand = size == 3 ? image::wordAt(&bytes[1]) : 0;
        if (ends)
            return CallbackEnd::Ended;
        // The command names a step; the block holds four.
        const auto changeBlock = [&](int x, int y, std::uint8_t block) {
            // Steps outside the map are skipped; two steps make a block each way, so step 5, 3 on
            // a map 10 blocks wide writes block 3 / 2 × 10 + 5 / 2 = 12.
            if (attributes.size.contains(x, y))
                blocks[static_cast<std::size_t>(y / 2 * attributes.size.widthBlocks + x / 2)] = block;
        };
        if (command == commands.changeBlock) {
            changeBlock(bytes[1], bytes[2], bytes[3]);
        } else if (command == kSpecial && operand == commands.decorationsSpecial) {
            for (const Decoration &decoration : kNewGameDecorations)
                changeBlock(decoration.x, decoration.y, decoration.block);
        } else if (command == kCheckEventFlag) {
            result = flags && flags->sets(operand);
        } else if (command == kJump || command == kJumpIfTrue || command == kJumpIfFalse) {
            // A plain jump always goes; jump-if-true goes when the last flag check was true,
            // jump-if-false when it was false; continue skips the advance below.
            if (command == kJump || result == (command == kJumpIfTrue)) {
                at = operand;
                continue;
            }
        } else {
            return CallbackEnd::UnknownCommand;
        }
        at = static_cast<std::uint16_t>(at + size);
    }
    return malformed();
}

} // namespace maps
