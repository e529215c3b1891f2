#pragma once

#include "FieldRules.h"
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
    // Opens the image at path as Open ROM does, or as Open New ROM once an image is loaded.
    void openFile(const QString &path);
    void saveRom();
    // Writes what Save ROM would change, against the image as it was opened, as a patch file of its own.
    void savePatch();
    void exitProgram();
    // The image as loaded, for a copy to play; empty before a load.
    const image::ImageBytes &loadedImage() const { return m_image; }
    const QString &imagePath() const { return m_path; }

private:
    void open(bool firstLoad);
    void load(const QString &path, bool firstLoad);
    // The values the boxes hold; none, after saying why, where they cannot be written.
    std::optional<fields::StartValues> valuesToWrite();

    RomView &m_view;
    Desktop &m_desktop;
    QWidget *m_dialogParent;
    QString m_path; // of the image loaded last, as the dialog returned it
    // That image as this program last read or wrote it; a save refuses a file that changed since.
    std::optional<rom::FileIdentity> m_identity;
    image::ImageBytes m_image;
    rom::StartPlaces m_places; // in that image
};
