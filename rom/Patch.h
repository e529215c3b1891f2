#pragma once

#include "RomPatcher.h"

#include <cstdint>
#include <span>
#include <vector>

// A save's writes as a patch file, for people who share a change rather than a changed image.
namespace rom {

enum class PatchFormat { Ips, Bps };

// Makes of the image, as given, what a save of these writes leaves. IPS reaches offsets below 16 MB; BPS
// carries the CRC-32 of the image before and after, and of the patch itself.
std::vector<std::uint8_t> makePatch(PatchFormat format, std::span<const std::uint8_t> image,
                                    const std::vector<StartDataWrite> &writes);

} // namespace rom
