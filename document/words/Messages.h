#pragma once

#include "FieldRules.h"
#include "RomPatcher.h"

#include <QString>

#include <string>

// The sentences of the image and its values that both faces show, the window and the command line.
namespace doc {

// As the main window names the loaded kind: "Gold ROM".
QString kindName(rom::RomKind kind);
inline const QString kSavedMessage = QStringLiteral("Changes were successfully made");
// "Could not save /path\n\nReason: ...".
QString failureMessage(const QString &action, const QString &path, const std::string &reason);
// A box that would not take its value, and its limits.
QString invalidValueMessage(fields::Field field, unsigned lastMap);
QString cannotBePlayedMessage(const std::string &reason);
// Where the play program, looked for in folder, is missing.
QString noPlayProgramMessage(const QString &folder);
inline const std::string kPatchNameRule = "a patch's name ends in .ips or .bps";

} // namespace doc
