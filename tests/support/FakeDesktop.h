#pragma once

#include "Desktop.h"

#include <QList>
#include <QMap>
#include <QStringList>

// Stands in for the person at the desktop: answers the file dialog from a list and records the rest.
class FakeDesktop final : public Desktop {
public:
    struct Message {
        Icon icon;
        QString text;
    };

    QStringList fileNamesToChoose; // taken one per file dialog; none left means the dialog is cancelled
    QStringList dialogTitles;
    QStringList dialogFilters;
    QStringList proposedPaths; // by save dialog
    QString saveFilterToChoose;
    QStringList itemsToChoose;       // taken one per choice; none left means the choice is cancelled
    QList<QStringList> offeredItems; // by choice
    QList<Message> messages;
    QStringList openedTextFiles;
    bool textEditorStarts = true;
    // The play program the build made, where it made one.
#ifdef VERINDEL_PLAY_PROGRAM
    QString playProgramPath = QStringLiteral(VERINDEL_PLAY_PROGRAM);
#else
    QString playProgramPath;
#endif
    QString stateFolderPath; // none: no state is kept
    int endRequests = 0;

    QString openFileName(QWidget *, const QString &title, const QString &filter) override
    {
        dialogTitles.append(title);
        dialogFilters.append(filter);
        return fileNamesToChoose.isEmpty() ? QString() : fileNamesToChoose.takeFirst();
    }

    QString openFolderName(QWidget *parent, const QString &title) override
    {
        return openFileName(parent, title, {});
    }

    QString chooseItem(QWidget *, const QString &, const QString &, const QStringList &items) override
    {
        offeredItems.append(items);
        return itemsToChoose.isEmpty() ? QString() : itemsToChoose.takeFirst();
    }

    // The first filter unless saveFilterToChoose names another.
    SaveChoice saveFileName(QWidget *parent, const QString &title, const QString &filters,
                            const QString &proposed) override
    {
        proposedPaths.append(proposed);
        const QString filter =
            saveFilterToChoose.isEmpty() ? filters.section(QStringLiteral(";;"), 0, 0) : saveFilterToChoose;
        return {openFileName(parent, title, filters), filter};
    }

    void showMessage(QWidget *, Icon icon, const QString &text) override
    {
        messages.append({icon, text});
    }

    bool openTextFile(const QString &path) override
    {
        openedTextFiles.append(path);
        return textEditorStarts;
    }

    QString playProgram() override
    {
        return playProgramPath;
    }

    QString stateFolder() override
    {
        return stateFolderPath;
    }

    // Checking as you go is off unless a test turns it on: it would add the game's word to every note.
    QMap<QString, bool> choices{{QStringLiteral("checkAsYouGo"), false}};

    bool remembered(const QString &choice, bool fallback) override
    {
        return choices.value(choice, fallback);
    }

    void remember(const QString &choice, bool value) override
    {
        choices[choice] = value;
    }

    void endProgram() override
    {
        ++endRequests;
    }
};
