// The compressed tile graphics: any stream decodes, or fails with a typed failure, and never past its cap. Built
// with libFuzzer (tools/fuzz.sh); an abort is a finding.
#include "FuzzInput.h"
#include "Lz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    constexpr std::size_t kCap = 0x4000;
    const auto decoded = maps::lz::decompress({data, size}, kCap);
    fuzzing::require(!decoded.ok() || decoded.value().size() <= kCap, "the output grew past its cap");
    fuzzing::require(decoded.ok() || !maps::lz::describe(decoded.error()).empty(), "a failure without a reason");
    return 0;
}
