#pragma once

#include "CommandLine.h"
#include "RomPatcher.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

class QCommandLineParser;

// The command line's options, read and checked before any file is opened.
namespace cli {

// What the options ask of an image: the values to use in place of its own, and what to do with them.
struct Request {
    enum Action { Print, Save, Patch, Check } action = Print;
    std::optional<rom::StartLocation> start;
    std::optional<std::uint16_t> money;
    QString patchPath;
    int hour = 10;
    bool json = false;
    QString file;
    std::string localFile; // the file's name as the system gave it

    // A value or a file refused: for --check, the check could not be made.
    int refused() const { return action == Check ? Usage : Refused; }
};

// Why the options cannot be followed, said before any file is touched.
struct Refusal {
    QString sentence;
    int exitCode;
    bool usage; // shown with the usage
};

// The options besides Qt's own.
struct Options {
    QCommandLineOption print{QStringLiteral("print"), QStringLiteral("Print the image's start.")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --print or --check: as one JSON object.")};
    QCommandLineOption start{QStringLiteral("start"), QStringLiteral("The start to save, patch or check."),
                             QStringLiteral("BANK,MAP,X,Y")};
    QCommandLineOption money{QStringLiteral("money"),
                             QStringLiteral("The money to save, patch or check: a number, default or max."),
                             QStringLiteral("N|default|max")};
    QCommandLineOption patch{QStringLiteral("patch"),
                             QStringLiteral("Write the change as a patch, not into the image."),
                             QStringLiteral("OUT.ips|OUT.bps")};
    QCommandLineOption check{QStringLiteral("check"), QStringLiteral("Ask the game's word, unseen.")};
    QCommandLineOption hour{QStringLiteral("hour"), QStringLiteral("With --check: the hour, 0 to 23."),
                            QStringLiteral("H")};
};

// The request the options make, every option and value checked; a refusal where they make none.
std::variant<Request, Refusal> requestOf(const QCommandLineParser &parser, const Options &options,
                                         const QStringList &files);

// The name of the file argument as the system gave it; the same argument is the last one that reads so.
std::string localFileOf(const QStringList &arguments, const std::vector<std::string> &localArguments,
                        const QString &file);

} // namespace cli
