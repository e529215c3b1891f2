#pragma once

#include "Release.h"

#include <QString>

// The states kept from shortly before the spawn, one for each image, hour and player, in the user's cache,
// and the play program that makes them.
namespace doc {

// The file a game's state from before the spawn is kept in: one for each image, hour and player, since the
// intro chose all three before.
QString keptStateName(const QString &imageDigest, int hour, maps::Player player);
// The digest of the image whose state a kept state's file is named for.
QString imageOfKeptState(const QString &statePath);
// The play program installed beside this one, or an empty path where there is none.
QString installedPlayProgram();
// The user's cache folder for kept states, made where missing; an empty path where it cannot be.
QString keptStatesFolder();
inline constexpr qint64 kKeptStatesLimit = 32 * 1024 * 1024;
// Before a game that uses the state at statePath: that state counts as used now, and the files of its folder
// used least recently are removed until the folder, with a state the game may keep, stays within limit.
void makeRoomForState(const QString &statePath, qint64 limit = kKeptStatesLimit);

} // namespace doc
