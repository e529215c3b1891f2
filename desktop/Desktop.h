#pragma once

#include "GamePlaces.h"

#include <QString>
#include <QStringList>

class QImage;
class QWidget;

// Everything that waits for a person or leaves the program goes through here, so tests can stand in; so do
// the places the games come from.
class Desktop : public GamePlaces {
public:
    enum class Icon { None, Information, Critical };

    virtual ~Desktop() = default;

    // A full path, or an empty one when nothing was chosen.
    virtual QString openFileName(QWidget *parent, const QString &title, const QString &filter) = 0;
    virtual QString openFolderName(QWidget *parent, const QString &title) = 0;
    // One of the items, the first offered; an empty text when none was chosen.
    virtual QString chooseItem(QWidget *parent, const QString &title, const QString &label,
                               const QStringList &items) = 0;
    // Where to write a new file, and which of the filters (";;" apart) was chosen; an empty path when nothing
    // was chosen. It opens on the proposed path, where there is one; a name whose suffix is none of the
    // filters' gets the chosen filter's before the question whether to replace a file of that name, and
    // choosing another filter gives the name its suffix.
    struct SaveChoice {
        QString path;
        QString filter;
    };
    virtual SaveChoice saveFileName(QWidget *parent, const QString &title, const QString &filters,
                                    const QString &proposed) = 0;
    virtual void showMessage(QWidget *parent, Icon icon, const QString &text) = 0;
    // Starts a text editor on the file without waiting for it; false when none could be started.
    virtual bool openTextFile(const QString &path) = 0;
    // A choice the user made, kept between runs; fallback where none was made.
    virtual bool remembered(const QString &choice, bool fallback) = 0;
    virtual void remember(const QString &choice, bool value) = 0;
    virtual void endProgram() = 0;
};

class SystemDesktop final : public Desktop {
public:
    QString openFileName(QWidget *parent, const QString &title, const QString &filter) override;
    QString openFolderName(QWidget *parent, const QString &title) override;
    QString chooseItem(QWidget *parent, const QString &title, const QString &label,
                       const QStringList &items) override;
    SaveChoice saveFileName(QWidget *parent, const QString &title, const QString &filters,
                            const QString &proposed) override;
    void showMessage(QWidget *parent, Icon icon, const QString &text) override;
    bool openTextFile(const QString &path) override;
    QString playProgram() override;
    QString stateFolder() override;
    bool remembered(const QString &choice, bool fallback) override;
    void remember(const QString &choice, bool value) override;
    void endProgram() override;
};

// Asks where to save a picture, as PNG, proposing a path, and saves it there; says so where it cannot.
void savePicture(Desktop &desktop, QWidget *parent, const QString &title, const QImage &picture,
                 const QString &proposed);
// A file of the image's own name beside it, its suffix replaced by the ending ("game.gbc", ".ips" →
// "game.ips"); none without an image.
QString besideImage(const QString &image, const QString &ending);
