#pragma once

#include "PlaySession.h"

#include <QProcess>

#include <algorithm>

// Whether a play program of the session runs, seen from outside: as a process the session owns.
inline bool runsAProgram(const PlaySession &session)
{
    const auto processes = session.findChildren<QProcess *>();
    return std::ranges::any_of(
        processes, [](const QProcess *process) { return process->state() != QProcess::NotRunning; });
}
