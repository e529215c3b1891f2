#include "Desktop.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // The name also makes the window class, which the desktop entry's StartupWMClass matches. No display
    // name: the desktop would append it to every caption.
    QApplication::setApplicationName(QStringLiteral("Verindel"));
    QApplication::setDesktopFileName(QStringLiteral("org.verindel.Verindel"));
    SystemDesktop desktop;
    frmMain window(desktop);
    window.show();
    return QApplication::exec();
}
