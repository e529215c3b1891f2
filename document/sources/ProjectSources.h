#pragma once

#include "Result.h"
#include "RomPatcher.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

// A disassembly's project folder: where a new game starts and the money it gives, as its sources write them.
// The start is the first entry of the spawn table, its map named by a constant that the map constants number
// by group; the money is a constant. Read and written as text, every other byte left as it was.
namespace sources {

inline const QString kSpawnPointsFile = QStringLiteral("data/maps/spawn_points.asm");
inline const QString kMoneyFile = QStringLiteral("constants/misc_constants.asm");
inline const QString kMapConstantsFile = QStringLiteral("constants/map_constants.asm");

// Whether the folder holds the three source files a project is read from.
bool isProject(const QString &folder);

// A map constant's group and number, as map_constants.asm counts them.
struct MapNumber {
    int group = 0, number = 0;
    bool operator==(const MapNumber &) const = default;
};

// A file as read, kept whole: a save writes it back with one line changed, and refuses it once it has changed
// on disk.
struct SourceFile {
    QString path;
    QByteArray text;
    int line = 0;            // the value's line, from 1
    qsizetype lineStart = 0; // where that line starts in text
    qsizetype lineEnd = 0;   // where it ends, before its line break
};

struct Project {
    QString folder;
    QString mapConstant;
    rom::StartLocation start;
    std::uint32_t money = 0;
    std::map<QString, MapNumber> maps; // every map constant, by name
    SourceFile spawnLine, moneyLine;
};

// The project in folder, or the sentence that says why not: a folder without the three source files, or which
// file and line is not in the form expected (a spawn entry written with a macro or an expression, a money
// that is not a plain number, an unknown map constant).
image::Result<Project, QString> readProject(const QString &folder);

// The map constant that names group and number; none where the project has none.
std::optional<QString> mapConstantOf(const Project &project, int group, int number);

// Writes the start and the money into the sources: the first spawn line with its indentation, spacing and
// comment kept, and the money in its own notation; nothing else in any file changes. Each file is written
// whole or not at all, and a file that changed on disk since it was read is refused; where the second file
// cannot be written, the first is put back. The reason where it was not written.
std::optional<QString> writeProject(Project &project, const rom::StartLocation &start, std::uint32_t money);

// The images the project's Makefile names, built or not.
QStringList namedImages(const QString &folder);
// The built images that are not older than the start's and the money's sources, newest first; none where the
// project must be built first.
QStringList currentImages(const QString &folder);
inline const QString kBuildFirst = QStringLiteral(
    "Build the project (make) to see its maps and play it; the start and the money can be edited now");

} // namespace sources
