// The editor's reader of the play program's messages: any stream, cut anywhere, is framed into messages the
// format allows or refused, and never held beyond one message; a game's word is read whole or refused, and
// reads back to the same bytes. The input's first byte says where to cut the rest. Built with libFuzzer
// (tools/fuzz.sh); an abort is a finding.
#include "FuzzInput.h"
#include "MessageReader.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t cut = data[0] + 1u;
    std::span<const std::uint8_t> stream(data + 1, size - 1);
    play::MessageReader reader(play::kFromPlayer);
    std::size_t longest = 0;
    for (const play::Allowed &allowed : play::kFromPlayer)
        longest = std::max<std::size_t>(longest, play::kHeadSize + allowed.most);
    while (!stream.empty()) {
        auto piece = stream.first(std::min(cut, stream.size()));
        stream = stream.subspan(piece.size());
        while (!piece.empty() && !reader.refused()) {
            const std::size_t taken = reader.take(piece);
            fuzzing::require(taken > 0 || reader.refused(), "bytes neither taken nor refused");
            piece = piece.subspan(taken);
            fuzzing::require(reader.held() <= longest, "more held than one message");
            if (const auto message = reader.complete()) {
                const auto allowed =
                    std::ranges::find(play::kFromPlayer, message->kind, &play::Allowed::kind);
                fuzzing::require(allowed != std::end(play::kFromPlayer), "a kind not allowed");
                fuzzing::require(message->bytes.size() >= allowed->least
                                     && message->bytes.size() <= allowed->most,
                                 "a length not allowed");
                if (message->kind == play::Kind::Arrived) {
                    if (const auto word = play::arrivalOf(message->bytes))
                        fuzzing::require(std::ranges::equal(play::arrivalBytes(*word), message->bytes),
                                         "a word that does not read back");
                }
            }
        }
        if (reader.refused())
            fuzzing::require(reader.take(stream) == 0 && !reader.complete(), "a refused stream read on");
    }
    return 0;
}
