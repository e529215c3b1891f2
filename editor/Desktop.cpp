/*
 * SystemDesktop carries out the Desktop requests with Qt's file dialog and message box and the
 * system's own way of opening a text file, and it ends the program.
 */
#include "Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

QString SystemDesktop::openFileName(QWidget *parent, const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
}

void SystemDesktop::showMessage(QWidget *parent, Icon icon, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowTitle(QApplication::applicationDisplayName());
    // Any icon other than Critical or Information shows no icon.
    box.setIcon(icon == Icon::Critical      ? QMessageBox::Critical
                : icon == Icon::Information ? QMessageBox::Information
                                            : QMessageBox::NoIcon);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool SystemDesktop::openTextFile(const QString &path)
{
#ifdef Q_OS_WIN
    // Notepad is started detached on Windows; elsewhere the system's handler for the file's URL
    // opens it. Either way, the result tells only whether the opening was started.
    return QProcess::startDetached(QStringLiteral("notepad.exe"), {path});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

void SystemDesktop::endProgram()
{
    // Closes the windows before exit(0) makes the event loop return.
    QApplication::closeAllWindows();
    QApplication::exit(0);
}
