#pragma once

#include "Result.h"
#include "RomPatcher.h"

#include <cstdint>
#include <span>
#include <vector>

// A save's writes as a patch file, for people who share a change rather than a changed image.
namespace rom {

enum class PatchFormat { Ips, Bps };

// The patch's bytes, or why the format cannot carry the change.
using PatchResult = image::Result<std::vector<std::uint8_t>, std::string>;

// Makes of the image, as given, what a save of these writes leaves. IPS reaches offsets below 16 MiB, in
// records of at most 65535 bytes, and refuses a change beyond them; BPS carries the CRC-32 of the image
// before and after, and of the patch itself.
PatchResult makePatch(PatchFormat format, std::span<const std::uint8_t> image,
                      const std::vector<StartDataWrite> &writes);

} // namespace rom
