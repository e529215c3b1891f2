#pragma once

#include <QPointer>
#include <QString>

class Desktop;
class QDir;
class Form1;
class QWidget;

// The About menu: Credits, Help and the note on the known limitation.
class AboutCommands {
public:
    AboutCommands(QWidget &owner, Desktop &desktop);

    void showCredits();
    void showHelp();
    void showBugs();

    // Readme.txt beside the program, or in the data folder of an installed one.
    static QString helpFilePath(const QDir &programFolder);

private:
    QWidget &m_owner;
    Desktop &m_desktop;
    QPointer<Form1> m_credits;
};
