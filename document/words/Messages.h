#pragma once

#include "FieldRules.h"
#include "RomPatcher.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

// The sentences of the image and its values that both faces show, the window and the command line.
namespace doc {

// As the main window names the loaded kind: "Gold ROM".
QString kindName(rom::RomKind kind);
// A project's: its built image's game, where one is loaded, else the games its Makefile names images of:
// "Gold/Silver project"; "Project" where it names none of them.
QString projectKindName(std::optional<rom::RomKind> built, const QStringList &namedImages);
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
