#include "KeptStates.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>

#include <signal.h>

namespace doc {

QString keptStateName(const QString &imageDigest, int hour, maps::Player player)
{
    return QStringLiteral("%1-%2%3.state")
        .arg(imageDigest)
        .arg(hour)
        .arg(player == maps::Player::Girl ? QStringLiteral("-girl") : QString());
}

// Installed beside the editor, and built there.
QString installedPlayProgram()
{
    const QFileInfo program(QCoreApplication::applicationDirPath() + QStringLiteral("/verindel-play"));
    return program.isExecutable() ? program.filePath() : QString();
}

// The user's cache: states are made again where they are lost.
QString keptStatesFolder()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/states");
    return QDir().mkpath(folder) ? folder : QString();
}

void makeRoomForState(const QString &statePath, qint64 limit)
{
    // A play program that ended while writing its state left the part it wrote: "<state>.part<pid>".
    static const QRegularExpression part(QStringLiteral("\\.part(\\d+)$"));
    for (const QFileInfo &file :
         QFileInfo(statePath).absoluteDir().entryInfoList(QDir::Files | QDir::Hidden)) {
        const auto writer = part.match(file.fileName());
        const auto pid = static_cast<pid_t>(writer.captured(1).toLongLong());
        if (writer.hasMatch() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QFile::remove(file.absoluteFilePath());
    }
    QFile used(statePath);
    const bool kept = used.exists() && used.open(QIODevice::Append);
    if (kept)
        used.setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
    const QFileInfoList files = QFileInfo(statePath).absoluteDir().entryInfoList(
        QDir::Files | QDir::Hidden, QDir::Time | QDir::Reversed); // the least recently used first
    qint64 total = 0, largest = 0;
    for (const QFileInfo &file : files) {
        total += file.size();
        largest = std::max(largest, file.size());
    }
    // A game without a state keeps one, about as large as the others.
    const qint64 coming = kept ? 0 : largest;
    const QString usedPath = QFileInfo(statePath).absoluteFilePath();
    for (const QFileInfo &file : files) {
        if (total + coming <= limit)
            break;
        if (file.absoluteFilePath() != usedPath && QFile::remove(file.absoluteFilePath()))
            total -= file.size();
    }
}

} // namespace doc
