#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The command line, for people and for build scripts: the window with an image to open, or, with no window
// and no display, printing an image's start, saving values into it, writing them as a patch and asking the
// game's word. Data goes to standard output, reasons to standard error.
namespace cli {

enum ExitCode { Done = 0, Refused = 1, Usage = 2, NoWord = 3 };

struct Outcome {
    std::optional<int> exitCode; // none: open the window
    QString windowFile;          // the image the window opens, if any
};

// Run inside a QCoreApplication, which --check needs for the game's messages.
Outcome run(const QStringList &arguments);

} // namespace cli
