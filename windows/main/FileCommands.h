#pragma once

#include "FieldRules.h"
#include "OpenedImage.h"

#include <QString>

#include <optional>

class Desktop;
class Document;
class QMimeData;
class QWidget;

// The File menu: loading an image or a disassembly's project folder into the document and saving the
// document's values into it.
class FileCommands {
public:
    // Dialogs and messages are shown over dialogParent, which may be null.
    FileCommands(Document &document, Desktop &desktop, QWidget *dialogParent);

    // Open ROM, and Open New ROM once an image is loaded.
    void openRom();
    void openProject();
    // Opens the image or the project folder at path as Open ROM and Open Project Folder do. localPath, where
    // given, is its name as the system gave it, which need not be valid text.
    void openFile(const QString &path, const std::string &localPath = {});
    void saveRom();
    // Writes what Save ROM would change, against the image as it was opened, as a patch file of its own.
    // A project's sources make none.
    void savePatch();
    void exitProgram();
    // The one local file dropped, where the desktop takes it for a Game Boy image, or the one project
    // folder; otherwise none.
    static QString droppedFile(const QMimeData &dropped);

private:
    void load(const QString &path, const std::string &localPath = {});
    void loadProject(const QString &folder);
    // The project's built image the user takes, where one is current: an empty path where none is, none
    // where he chose none.
    std::optional<QString> chosenImage(const QString &folder);
    // The values the boxes hold; none, after saying why, where they cannot be written.
    std::optional<fields::StartValues> valuesToWrite();

    Document &m_document;
    Desktop &m_desktop;
    QWidget *m_dialogParent;
};
