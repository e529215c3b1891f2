#pragma once

#include <QString>

class Desktop;
class frmMain;

// The File menu: loading an image into the window and saving the window's values into it.
class FileCommands {
public:
    FileCommands(frmMain &window, Desktop &desktop);

    void openRom();
    void openNewRom();
    void saveRom();
    void exitProgram();

private:
    void open(bool firstLoad);

    frmMain &m_window;
    Desktop &m_desktop;
    QString m_path; // of the image loaded last, as the dialog returned it
};
