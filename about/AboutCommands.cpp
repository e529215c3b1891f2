/*
 * Carries out the About menu's three commands for one owner window. Credits keeps a single Form1,
 * made on first use and brought to the front on every later call. Help finds the readme and asks
 * the Desktop to open it, showing a critical message if that fails. The last command shows a fixed
 * information message.
 */
#include "AboutCommands.h"

#include "Desktop.h"
#include "Form1.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

const QString kHelpFile = QStringLiteral("Readme.txt");
const QString kBugsMessage = QStringLiteral("Like every program, this one has a bug.\r\n"
                                            "1. No decompiling money amount feature available");

} // namespace

AboutCommands::AboutCommands(QWidget &owner, Desktop &desktop) : m_owner(owner), m_desktop(desktop) {}

void AboutCommands::showCredits()
{
    // QPointer becomes null once the window is destroyed, so it is made again then; otherwise the
    // same window is reused.
    if (!m_credits)
        m_credits = new Form1(&m_owner);
    m_credits->show();
    m_credits->raise();
    m_credits->activateWindow();
}

QString AboutCommands::helpFilePath(const QDir &programFolder)
{
    const QString beside = programFolder.filePath(kHelpFile);
    const QString installed =
        QDir::cleanPath(programFolder.filePath(QStringLiteral(VERINDEL_DATA_FROM_PROGRAM "/") + kHelpFile));
    // The copy beside the program wins; the installed path is chosen only when it exists and the
    // other does not, so with neither present the message names the beside path.
    return QFileInfo::exists(beside) || !QFileInfo::exists(installed) ? beside : installed;
}

void AboutCommands::showHelp()
{
    const QString path = helpFilePath(QDir(QCoreApplication::applicationDirPath()));
    if (!m_desktop.openTextFile(path))
        m_desktop.showMessage(&m_owner, Desktop::Icon::Critical,
                              QStringLiteral("No text editor could be started to show the help in %1.")
                                  .arg(QDir::toNativeSeparators(path)));
}

void AboutCommands::showBugs()
{
    m_desktop.showMessage(&m_owner, Desktop::Icon::Information, kBugsMessage);
}
