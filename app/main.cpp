#include "CommandLine.h"
#include "Desktop.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The name also makes the window class, which the desktop entry's StartupWMClass matches. No display
    // name: the desktop would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("Verindel"));
    QApplication::setApplicationVersion(QStringLiteral(PROJECT_VERSION));
    // Decided before the windowing system starts: a script's use needs no display.
    cli::Outcome command;
    {
        const QCoreApplication commandLine(argc, argv);
        // Beside the arguments as text: a file's name as the system gave it need not be valid text.
        command = cli::run(QCoreApplication::arguments(), std::vector<std::string>(argv, argv + argc));
    }
    if (command.exitCode)
        return *command.exitCode;

    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("org.verindel.Verindel"));
    SystemDesktop desktop;
    frmMain window(desktop);
    window.show();
    // From inside the event loop, as a menu command runs: an unsupported image ends the program from there.
    if (!command.windowFile.isEmpty())
        QMetaObject::invokeMethod(
            &window, [&window, &command] { window.openFile(command.windowFile, command.localWindowFile); },
            Qt::QueuedConnection);
    return QApplication::exec();
}
