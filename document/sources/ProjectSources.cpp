/*
 * Reads and rewrites a disassembly project's start and starting money as text. readProject reads
 * the map constants first and numbers them by group into a name table, because the spawn entry's
 * constant is looked up there. It then finds the first spawn entry and the START_MONEY line and
 * keeps each as a SourceFile: the whole file plus the byte range of that one line. writeProject
 * rebuilds only those lines and splices them into the kept bytes. It saves each file through
 * QSaveFile after checking the file is unchanged on disk, then reads the project again so the next
 * save compares against what it wrote. The Makefile's image names and the files' times tell which
 * built images are current.
 */
#include "ProjectSources.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace sources {

namespace {

// A line of a source file: its text without the line break, where it starts, and its number from 1.
struct Line {
    QString text;
    qsizetype start = 0, end = 0;
    int number = 0;
};

// start and end are byte offsets into text, not QString positions, so withLine can splice bytes
// back. Because the loop runs while start <= size, text ending in a line break gives a last empty
// line. For example, "a\nb\n" gives "a", "b" and "". Empty text gives one empty line.
std::vector<Line> linesOf(const QByteArray &text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        // A CRLF line ends before its '\r', so a replaced line keeps the file's own line break
        // untouched.
        const qsizetype content = end > start && text[end - 1] == '\r' ? end - 1 : end;
        lines.push_back({QString::fromUtf8(text.mid(start, content - start)), start, content, number});
        start = end + 1;
    }
    return lines;
}

// Its statement: the text before a comment, trimmed.
QString statementOf(const QString &line)
{
    // Everything before the first ';', so "  spawn X, 1, 2 ; home" gives "spawn X, 1, 2"; a line
    // that is only a comment gives an empty statement.
    return line.section(QLatin1Char(';'), 0, 0).trimmed();
}

QString at(const QString &file, int line, const QString &what)
{
    return QStringLiteral("%1, line %2: %3").arg(file).arg(line).arg(what);
}

// The spawn entry's parts: indentation, the constant, X and Y with the spaces around them, and the rest.
const QRegularExpression kSpawnLine(QStringLiteral(
    R"(^(\s*spawn\s+)([A-Za-z_][A-Za-z0-9_]*)(\s*,)(\s*)(\d+)(\s*,)(\s*)(\d+)(\s*(?:;.*)?)$)"));
// Captures the text up to and including EQU, the value as "$" and hex digits or decimal digits,
// and the trailing spaces and comment.
const QRegularExpression
    kMoneyLine(QStringLiteral(R"(^(\s*(?:DEF\s+)?START_MONEY\s+EQU\s+)(\$[0-9A-Fa-f]+|\d+)(\s*(?:;.*)?)$)"));
// Matches START_MONEY defined in any of these forms, so a definition with = or EQUS is found and
// then refused as not plain, rather than skipped.
const QRegularExpression kMoneyName(QStringLiteral(R"(^\s*(?:DEF\s+)?START_MONEY\s+(?:EQU|=|EQUS)\b)"));
// Both regexes are matched against trimmed statements, so leading indentation does not matter; the
// captured name is the constant.
const QRegularExpression kNewGroup(QStringLiteral(R"(^newgroup\s+([A-Za-z_][A-Za-z0-9_]*)\b)"));
const QRegularExpression kMapConst(QStringLiteral(R"(^map_const\s+([A-Za-z_][A-Za-z0-9_]*)\s*,)"));

image::Result<QByteArray, QString> readText(const QString &folder, const QString &file)
{
    QFile source(QDir(folder).filePath(file));
    if (!source.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(file, source.errorString());
    return source.readAll();
}

// Groups count from 1 at each newgroup, and maps count from 1 within their group. For example,
// newgroup, map_const A, map_const B, newgroup, map_const C give A 1/1, B 1/2 and C 2/1. A name
// given twice keeps its later number.
image::Result<std::map<QString, MapNumber>, QString> readMaps(const QByteArray &text)
{
    std::map<QString, MapNumber> maps;
    int group = 0, number = 0;
    bool inMacro = false;
    for (const Line &line : linesOf(text)) {
        const QString statement = statementOf(line.text);
        // The macros' own definitions name no map.
        if (statement.startsWith(QLatin1String("MACRO")))
            inMacro = true;
        if (inMacro) {
            // The ENDM line itself is skipped too, since the loop continues after clearing the
            // flag.
            inMacro = statement != QLatin1String("ENDM");
            continue;
        }
        if (kNewGroup.match(statement).hasMatch()) {
            ++group;
            number = 0;
        } else if (const auto map = kMapConst.match(statement); map.hasMatch()) {
            if (group == 0)
                return at(kMapConstantsFile, line.number, QStringLiteral("a map before the first newgroup"));
            maps[map.captured(1)] = {group, ++number};
        }
    }
    return maps;
}

// Finds the first spawn entry after the SpawnPoints: label and keeps its file and line range. The
// entry is matched on the full line, comment included, so spawnLine can rebuild it later with the
// comment kept.
image::Result<SourceFile, QString> findSpawnLine(const QString &folder)
{
    auto text = readText(folder, kSpawnPointsFile);
    if (!text.ok())
        return text.error();
    const std::vector<Line> lines = linesOf(text.value());
    auto line = std::ranges::find_if(
        lines, [](const Line &each) { return statementOf(each.text) == QLatin1String("SpawnPoints:"); });
    if (line == lines.end())
        return QStringLiteral("%1: no SpawnPoints: label").arg(kSpawnPointsFile);
    // Past the label, blank lines, comments and the table's width: the first entry.
    for (++line; line != lines.end(); ++line) {
        const QString statement = statementOf(line->text);
        if (!statement.isEmpty() && !statement.startsWith(QLatin1String("table_width")))
            break;
    }
    // Where the table runs off the end of the file, the error names the file's last line.
    if (line == lines.end() || !kSpawnLine.match(line->text).hasMatch())
        return at(kSpawnPointsFile, line == lines.end() ? static_cast<int>(lines.size()) : line->number,
                  QStringLiteral("the first entry is not written as spawn MAP, X, Y"));
    return SourceFile{kSpawnPointsFile, text.value(), line->number, line->start, line->end};
}

// The first line that defines START_MONEY decides. If its value is not a plain number, the result
// is an error and later lines are not searched.
image::Result<SourceFile, QString> findMoneyLine(const QString &folder)
{
    auto text = readText(folder, kMoneyFile);
    if (!text.ok())
        return text.error();
    for (const Line &line : linesOf(text.value())) {
        if (!kMoneyName.match(line.text).hasMatch())
            continue;
        if (!kMoneyLine.match(line.text).hasMatch())
            return at(kMoneyFile, line.number, QStringLiteral("START_MONEY is not a plain number"));
        return SourceFile{kMoneyFile, text.value(), line.number, line.start, line.end};
    }
    return QStringLiteral("%1: no START_MONEY").arg(kMoneyFile);
}

QString lineOf(const SourceFile &file)
{
    return QString::fromUtf8(file.text.mid(file.lineStart, file.lineEnd - file.lineStart));
}

// The money in the notation of the one it replaces: "$" and hexadecimal digits, as many as before at least,
// in their case; or decimal.
QString moneyText(std::uint32_t money, const QString &old)
{
    if (!old.startsWith(QLatin1Char('$')))
        return QString::number(money);
    const QString digits = old.mid(1);
    const QString hex =
        QStringLiteral("%1").arg(money, static_cast<int>(digits.size()), 16, QLatin1Char('0'));
    return QLatin1Char('$') + (digits == digits.toLower() ? hex : hex.toUpper());
}

// The spaces before a number, so that it ends where the old one ended; at least one where there was one.
QString spacesBefore(qsizetype column, qsizetype oldEnd, qsizetype length, const QString &old)
{
    // The count is old number's end column minus the new number's start column minus the new
    // number's length. For example, column 8, old end 13 and length 1 give 4 spaces, so the new
    // number ends at column 13. When the new number is longer, the count falls to the least: 1, or
    // 0 where none were written.
    const qsizetype least = old.isEmpty() ? 0 : 1;
    return QString(std::max(least, oldEnd - column - length), QLatin1Char(' '));
}

// old must match kSpawnLine, which readProject has checked. Each column is measured in the rebuilt
// line, so after a constant of another length, X and Y still end at the old line's columns where
// there is room.
QString spawnLine(const QString &old, const QString &constant, int x, int y)
{
    const auto parts = kSpawnLine.match(old);
    QString line = parts.captured(1) + constant + parts.captured(3);
    const QString newX = QString::number(x), newY = QString::number(y);
    line += spacesBefore(line.size(), parts.capturedEnd(5), newX.size(), parts.captured(4)) + newX
            + parts.captured(6);
    line += spacesBefore(line.size(), parts.capturedEnd(8), newY.size(), parts.captured(7)) + newY
            + parts.captured(9);
    return line;
}

QByteArray withLine(const SourceFile &file, const QString &line)
{
    QByteArray text = file.text;
    // Only the line's bytes are replaced; its line break and every other byte stay as read.
    return text.replace(file.lineStart, file.lineEnd - file.lineStart, line.toUtf8());
}

// Whole or not at all, and only over the text that was read.
std::optional<QString> writeFile(const QString &folder, const SourceFile &file, const QByteArray &text)
{
    const QString path = QDir(folder).filePath(file.path);
    auto now = readText(folder, file.path);
    if (!now.ok())
        return now.error();
    if (now.value() != file.text)
        return QStringLiteral("%1 changed on disk since it was read; open the project again").arg(file.path);
    QSaveFile saved(path);
    if (!saved.open(QIODevice::WriteOnly) || saved.write(text) != text.size() || !saved.commit())
        return QStringLiteral("%1: %2").arg(file.path, saved.errorString());
    return std::nullopt;
}

// Newest first.
QFileInfoList builtImages(const QString &folder)
{
    QFileInfoList built;
    for (const QString &name : namedImages(folder)) {
        const QFileInfo file(QDir(folder).filePath(name));
        if (file.isFile())
            built.append(file);
    }
    // Sorted by modification time with the newest first. stable_sort keeps the Makefile's order
    // for images of equal time.
    std::stable_sort(built.begin(), built.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() > b.lastModified();
    });
    return built;
}

} // namespace

// A missing or unreadable Makefile gives no names. Names ending in .gbc are taken in the order
// they first appear, each once. A match directly after a word character, %, $ or ( is not taken,
// so pattern rules and variable references are left out.
QStringList namedImages(const QString &folder)
{
    QFile makefile(QDir(folder).filePath(QStringLiteral("Makefile")));
    if (!makefile.open(QIODevice::ReadOnly))
        return {};
    static const QRegularExpression image(QStringLiteral(R"((?<![\w%$(])([\w.-]+\.gbc)\b(?!pal))"));
    QStringList names;
    for (auto named = image.globalMatch(QString::fromUtf8(makefile.readAll())); named.hasNext();) {
        const QString name = named.next().captured(1);
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

bool isProject(const QString &folder)
{
    const QDir dir(folder);
    return QFileInfo(folder).isDir() && QFileInfo(dir.filePath(kSpawnPointsFile)).isFile()
           && QFileInfo(dir.filePath(kMoneyFile)).isFile()
           && QFileInfo(dir.filePath(kMapConstantsFile)).isFile();
}

image::Result<Project, QString> readProject(const QString &folder)
{
    if (!isProject(folder))
        return QStringLiteral("it is not a disassembly's project folder: it needs %1, %2 and %3")
            .arg(kSpawnPointsFile, kMoneyFile, kMapConstantsFile);
    auto mapText = readText(folder, kMapConstantsFile);
    if (!mapText.ok())
        return mapText.error();
    auto maps = readMaps(mapText.value());
    if (!maps.ok())
        return maps.error();
    auto spawn = findSpawnLine(folder);
    if (!spawn.ok())
        return spawn.error();
    auto money = findMoneyLine(folder);
    if (!money.ok())
        return money.error();

    // Aggregate order: folder, mapConstant, start, money, maps, spawnLine, moneyLine. The three
    // left empty are filled below from the kept lines.
    Project project{
        folder, {}, {}, 0, std::move(maps.value()), std::move(spawn.value()), std::move(money.value())};
    const auto entry = kSpawnLine.match(lineOf(project.spawnLine));
    project.mapConstant = entry.captured(2);
    const auto map = project.maps.find(project.mapConstant);
    if (map == project.maps.end())
        return at(kSpawnPointsFile, project.spawnLine.line,
                  QStringLiteral("%1 is not a map of %2").arg(project.mapConstant, kMapConstantsFile));
    const int x = entry.captured(5).toInt(), y = entry.captured(8).toInt();
    // Each of these four values is stored below as a std::uint8_t in StartLocation, so anything
    // above 255 is refused rather than cut.
    if (x > 255 || y > 255 || map->second.group > 255 || map->second.number > 255)
        return at(kSpawnPointsFile, project.spawnLine.line,
                  QStringLiteral("the start is not a step of a map"));
    project.start = {static_cast<std::uint8_t>(map->second.group),
                     static_cast<std::uint8_t>(map->second.number), static_cast<std::uint8_t>(x),
                     static_cast<std::uint8_t>(y)};
    const QString amount = kMoneyLine.match(lineOf(project.moneyLine)).captured(2);
    bool ok = false;
    const qulonglong value = amount.startsWith(QLatin1Char('$')) ? amount.mid(1).toULongLong(&ok, 16)
                                                                 : amount.toULongLong(&ok, 10);
    // The money must fit in 24 bits, so at most 0xFFFFFF (16777215). A value too large to read at
    // all also fails here, through ok.
    if (!ok || value > 0xFFFFFF)
        return at(kMoneyFile, project.moneyLine.line,
                  QStringLiteral("START_MONEY is more than the game holds"));
    project.money = static_cast<std::uint32_t>(value);
    return project;
}

// Searches the whole table. std::map iterates by name, so where two constants share a group and
// number, the alphabetically first one is returned.
std::optional<QString> mapConstantOf(const Project &project, int group, int number)
{
    for (const auto &[name, map] : project.maps) {
        if (map == MapNumber{group, number})
            return name;
    }
    return std::nullopt;
}

std::optional<QString> writeProject(Project &project, const rom::StartLocation &start, std::uint32_t money)
{
    // start.bank is taken as the map's group.
    const auto constant = mapConstantOf(project, start.bank, start.number);
    if (!constant)
        return QStringLiteral("%1 names no map %2/%3")
            .arg(kMapConstantsFile)
            .arg(start.bank)
            .arg(start.number);
    const QString oldSpawn = lineOf(project.spawnLine), oldMoney = lineOf(project.moneyLine);
    // An unchanged start or money keeps its old line verbatim, so that file's text compares equal
    // below and is not written.
    const QString newSpawn =
        start == project.start ? oldSpawn : spawnLine(oldSpawn, *constant, start.x, start.y);
    const auto moneyParts = kMoneyLine.match(oldMoney);
    const QString newMoney =
        money == project.money
            ? oldMoney
            : moneyParts.captured(1) + moneyText(money, moneyParts.captured(2)) + moneyParts.captured(3);
    const QByteArray spawnText = withLine(project.spawnLine, newSpawn);
    const QByteArray moneyText = withLine(project.moneyLine, newMoney);
    const bool spawnChanges = spawnText != project.spawnLine.text,
               moneyChanges = moneyText != project.moneyLine.text;
    // The spawn file is written first. If that fails, nothing has changed on disk.
    if (spawnChanges) {
        if (const auto failed = writeFile(project.folder, project.spawnLine, spawnText))
            return failed;
    }
    if (moneyChanges) {
        if (const auto failed = writeFile(project.folder, project.moneyLine, moneyText)) {
            // Both or neither: the start goes back to what it was.
            if (spawnChanges) {
                // The restore writes back the spawn file's text as it was read. If the restore
                // fails, that failure is not reported; only the money file's reason is returned.
                QSaveFile back(QDir(project.folder).filePath(project.spawnLine.path));
                if (back.open(QIODevice::WriteOnly)
                    && back.write(project.spawnLine.text) == project.spawnLine.text.size())
                    back.commit();
            }
            return failed;
        }
    }
    // What is on disk now, for the next save.
    auto written = readProject(project.folder);
    if (written.ok())
        project = std::move(written.value());
    return std::nullopt;
}

QStringList currentImages(const QString &folder)
{
    const auto writtenAt = [&](const QString &source) {
        return QFileInfo(QDir(folder).filePath(source)).lastModified();
    };
    // The newest of the three sources' times. An image built at or after that time counts as
    // current.
    const QDateTime sourcesWritten =
        std::max({writtenAt(kSpawnPointsFile), writtenAt(kMoneyFile), writtenAt(kMapConstantsFile)});
    QStringList current;
    for (const QFileInfo &built : builtImages(folder)) {
        if (built.lastModified() >= sourcesWritten)
            current.append(built.filePath());
    }
    return current;
}

} // namespace sources
