#pragma once

#include "Release.h"

#include <QString>

// The states kept from shortly before the spawn, one for each image, hour and player, in the user's cache,
// and the play program that makes them.
namespace doc {

// Where a game keeps its state from shortly before the spawn, and the digest of the image that the state's
// file records: a state of another image is never taken.
struct KeptState {
    QString path; // none: nothing is kept
    QString imageDigest;
    bool operator==(const KeptState &) const = default;
};

// The file a game's state from before the spawn is kept in: one for each image, hour and player, since the
// intro chose all three before.
QString keptStateName(const QString &imageDigest, int hour, maps::Player player);
// The play program installed beside this one, or an empty path where there is none.
QString installedPlayProgram();
// The user's cache folder for kept states, made where missing; an empty path where it cannot be.
QString keptStatesFolder();
inline constexpr qint64 kKeptStatesLimit = 32 * 1024 * 1024;
// Before a game that uses the state at statePath: that state counts as used now, and the files of its folder
// used least recently are removed until the folder, with a state the game may keep, stays within limit.
void makeRoomForState(const QString &statePath, qint64 limit = kKeptStatesLimit);

} // namespace doc
