#pragma once

#include "FieldRules.h"
#include "OpenedImage.h"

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
    // Opens the image at path as Open ROM does, or as Open New ROM once an image is loaded. localPath, where
    // given, is its name as the system gave it, which need not be valid text.
    void openFile(const QString &path, const std::string &localPath = {});
    void saveRom();
    // Writes what Save ROM would change, against the image as it was opened, as a patch file of its own.
    void savePatch();
    void exitProgram();
    // The image loaded last; none before a load.
    const OpenedImage *document() const { return m_document ? &*m_document : nullptr; }
    OpenedImage *document() { return m_document ? &*m_document : nullptr; }

private:
    void open(bool firstLoad);
    void load(const QString &path, bool firstLoad, const std::string &localPath = {});
    // The values the boxes hold; none, after saying why, where they cannot be written.
    std::optional<fields::StartValues> valuesToWrite();

    RomView &m_view;
    Desktop &m_desktop;
    QWidget *m_dialogParent;
    std::optional<OpenedImage> m_document;
};
