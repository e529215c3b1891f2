#include "Desktop.h"
#include "frmMain.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Verindel"));
    SystemDesktop desktop;
    frmMain window(desktop);
    window.show();
    return QApplication::exec();
}
