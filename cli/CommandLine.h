#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

// The command line, for people and for build scripts: the window with an image to open, or, with no window
// and no display, printing an image's start, saving values into it, writing them as a patch and asking the
// game's word. Data goes to standard output, reasons to standard error.
namespace cli {

// --check follows cmp and diff instead: 0 the game agrees, 1 it disagrees, 2 it could not be checked, 3 the
// game gives no word.
enum ExitCode { Done = 0, Refused = 1, Usage = 2, NoWord = 3 };

struct Outcome {
    std::optional<int> exitCode; // none: open the window
    QString windowFile;          // the image the window opens, if any
    std::string localWindowFile; // its name as the system gave it
};

// Run inside a QCoreApplication, which --check needs for the game's messages. localArguments are the same
// arguments as the system gave them: a file's name need not be valid text.
Outcome run(const QStringList &arguments, const std::vector<std::string> &localArguments = {});

} // namespace cli
