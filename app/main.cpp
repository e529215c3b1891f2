#include "Desktop.h"
#include "frmMain.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>
#include <optional>

namespace {

// The image to open, if any; or, where the command line cannot be followed, the exit code once that is said.
// --help and --version exit as they print.
struct Command {
    QString file;
    std::optional<int> exitCode;
};

// Read before the windowing system starts, so that --help and --version answer where there is none.
Command readCommandLine(int argc, char *argv[])
{
    const QCoreApplication reading(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(PROJECT_DESCRIPTION "."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The image to open, as Open ROM would."),
                                 QStringLiteral("[file]"));
    const QStringList arguments = QCoreApplication::arguments();
    QString error;
    if (!parser.parse(arguments))
        error = parser.errorText();
    else if (parser.positionalArguments().size() > 1)
        error = QStringLiteral("Unexpected argument '%1': one file at most.")
                    .arg(parser.positionalArguments().at(1));
    if (!error.isEmpty()) {
        std::fputs(qPrintable(error + QStringLiteral("\n\n") + parser.helpText()), stderr);
        return {{}, 2};
    }
    // Prints and exits for --help and --version.
    parser.process(arguments);
    return {parser.positionalArguments().value(0), std::nullopt};
}

} // namespace

int main(int argc, char *argv[])
{
    // The name also makes the window class, which the desktop entry's StartupWMClass matches. No display
    // name: the desktop would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("Verindel"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    const Command command = readCommandLine(argc, argv);
    if (command.exitCode)
        return *command.exitCode;

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("org.verindel.Verindel"));
    SystemDesktop desktop;
    frmMain window(desktop);
    window.show();
    // From inside the event loop, as a menu command runs: an unsupported image ends the program from there.
    if (!command.file.isEmpty())
        QMetaObject::invokeMethod(
            &window, [&window, &command] { window.openFile(command.file); }, Qt::QueuedConnection);
    return QApplication::exec();
}
