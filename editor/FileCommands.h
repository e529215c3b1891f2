#pragma once

#include "RomPatcher.h"

#include <QString>

#include <optional>

class Desktop;
class QWidget;
class RomView;

// The File menu: loading an image into the window and saving the window's values into it.
class FileCommands {
public:
    // Dialogs and messages are shown over dialogParent, which may be null.
    FileCommands(RomView &view, Desktop &desktop, QWidget *dialogParent);

    void openRom();
    void openNewRom();
    void saveRom();
    void exitProgram();
    // The image as loaded, for a copy to play; empty before a load.
    const image::ImageBytes &loadedImage() const { return m_image; }

private:
    void open(bool firstLoad);

    RomView &m_view;
    Desktop &m_desktop;
    QWidget *m_dialogParent;
    QString m_path; // of the image loaded last, as the dialog returned it
    // That image as this program last read or wrote it; a save refuses a file that changed since.
    std::optional<rom::FileIdentity> m_identity;
    image::ImageBytes m_image;
};
