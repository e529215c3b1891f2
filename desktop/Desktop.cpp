/*
 * Carries out the Desktop interface with Qt's real dialogs, message boxes, settings and processes,
 * so the rest of the program reaches the person and the system only through these methods. The
 * file dialogs are built by hand so their filters can be adjusted as the user switches between
 * them. saveFileName loops until the user accepts a name that is new or agrees to replace it.
 * Choices kept between runs are stored with QSettings under one fixed scope. The two free
 * functions build on the interface: savePicture asks for a PNG path through saveFileName and
 * reports a failed write, and besideImage derives a sibling file name.
 */
#include "Desktop.h"

#include "KeptStates.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

// Filter entries are compared by this ending, so an entry such as "All files (*.*)" is recognised
// whatever its leading text says.
const QString kAllFilesPattern = QStringLiteral("(*.*)");

} // namespace

// Qt's own dialog, so that "*.*" can mean every file as it does on Windows: taken literally, it would hide
// names without a dot. The entries' texts stay as given.
QString SystemDesktop::openFileName(QWidget *parent, const QString &title, const QString &filter)
{
    QFileDialog dialog(parent, title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(filter);
    // This is the file list model inside the non-native dialog. It may not be found, and then the
    // filters stay as the dialog reads them.
    auto *files = dialog.findChild<QFileSystemModel *>();
    const auto matchEveryFile = [files](const QString &entry) {
        // Setting "*" on the model overrides the entry's own pattern, so names without a dot are
        // listed as well.
        if (files && entry.endsWith(kAllFilesPattern))
            files->setNameFilters({QStringLiteral("*")});
    };
    // The handler is connected for later filter changes and also applied once now, for the filter
    // the dialog opens with.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, matchEveryFile);
    matchEveryFile(dialog.selectedNameFilter());
    // A cancelled dialog, or one accepted with no file, gives the empty path the interface
    // promises.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString SystemDesktop::openFolderName(QWidget *parent, const QString &title)
{
    // Qt returns an empty path on cancel, which matches the interface.
    return QFileDialog::getExistingDirectory(parent, title);
}

QString SystemDesktop::chooseItem(QWidget *parent, const QString &title, const QString &label,
                                  const QStringList &items)
{
    bool chosen = false;
    // The list is not editable and starts at item 0. chosen stays false on cancel, so an empty
    // text is returned instead of the current item.
    const QString item = QInputDialog::getItem(parent, title, label, items, 0, false, &chosen);
    return chosen ? item : QString();
}

Desktop::SaveChoice SystemDesktop::saveFileName(QWidget *parent, const QString &title, const QString &filters,
                                                const QString &proposed)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filters);
    if (!proposed.isEmpty()) {
        // The dialog opens in the proposed file's folder with its name already typed in.
        dialog.setDirectory(QFileInfo(proposed).absolutePath());
        dialog.selectFile(QFileInfo(proposed).fileName());
    }
    // This captures the first pattern's suffix: "PNG images (*.png)" gives "png", and an entry
    // without a "*.x" pattern gives an empty text.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    const auto suffixOf = [](const QString &filter) { return pattern.match(filter).captured(1); };
    // Choosing another filter gives a name with the one before's suffix this one's.
    const auto takeSuffixOf = [&dialog, &suffixOf](const QString &filter) {
        // Only a name still ending in the previous filter's suffix is renamed. For example,
        // "shot.png" becomes "shot.bmp" on choosing "(*.bmp)", while a name with a suffix of its
        // own is left alone.
        const QFileInfo named(dialog.selectedFiles().value(0));
        if (!dialog.defaultSuffix().isEmpty() && named.suffix() == dialog.defaultSuffix())
            dialog.selectFile(named.completeBaseName() + QLatin1Char('.') + suffixOf(filter));
        // The new default suffix lets the dialog append this filter's suffix to a name typed
        // without one.
        dialog.setDefaultSuffix(suffixOf(filter));
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffixOf);
    // Running this once here sets the default suffix before the first exec, since no selection has
    // been signalled yet.
    takeSuffixOf(dialog.selectedNameFilter());
    // The dialog would ask about replacing the name as typed, another cartridge image's among them; the
    // question is asked here, of the name with its suffix.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Each pass reopens the dialog after the user declines to replace a file, keeping the suffixed
    // name for them to change.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        QString path = dialog.selectedFiles().constFirst();
        const QString suffix = QFileInfo(path).suffix();
        // Suffixes are compared without case, so "game.GBC" fits "(*.gbc)". "game.bak" fits no
        // filter and becomes "game.bak.gbc" under that filter.
        const bool filtersSuffix = std::ranges::any_of(dialog.nameFilters(), [&](const QString &filter) {
            return suffix.compare(suffixOf(filter), Qt::CaseInsensitive) == 0;
        });
        if (!filtersSuffix)
            path += QLatin1Char('.') + suffixOf(dialog.selectedNameFilter());
        // The path is returned when nothing exists there or the user answers Yes. The returned
        // filter is the selected entry's whole text.
        if (!QFileInfo::exists(path)
            || QMessageBox::question(&dialog, title,
                                     QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                         .arg(QFileInfo(path).fileName()))
                   == QMessageBox::Yes)
            return {path, dialog.selectedNameFilter()};
        dialog.selectFile(QFileInfo(path).fileName());
    }
}

void SystemDesktop::showMessage(QWidget *parent, Icon icon, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowTitle(QApplication::applicationName());
    // Icon::None, and any other value, shows no icon.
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
    // On Windows an editor is started as a detached process. Elsewhere the desktop opens the file
    // with whatever it associates with that file. Either way, the result only says whether the
    // start succeeded.
    return QProcess::startDetached(QStringLiteral("notepad.exe"), {path});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
}

QString SystemDesktop::playProgram()
{
    return doc::installedPlayProgram();
}

QString SystemDesktop::stateFolder()
{
    return doc::keptStatesFolder();
}

bool SystemDesktop::remembered(const QString &choice, bool fallback)
{
    // A choice never stored reads as the fallback.
    return QSettings(QStringLiteral("Verindel"), QStringLiteral("Verindel")).value(choice, fallback).toBool();
}

void SystemDesktop::remember(const QString &choice, bool value)
{
    // This uses the same scope as remembered, so the value is read back on later runs.
    QSettings(QStringLiteral("Verindel"), QStringLiteral("Verindel")).setValue(choice, value);
}

void SystemDesktop::endProgram()
{
    // Windows get their close events before the event loop is told to end with code 0.
    QApplication::closeAllWindows();
    QApplication::exit(0);
}

void savePicture(Desktop &desktop, QWidget *parent, const QString &title, const QImage &picture,
                 const QString &proposed)
{
    // The filter in the answer is ignored, since only the PNG entry is offered.
    const QString path =
        desktop.saveFileName(parent, title, QStringLiteral("PNG images (*.png)"), proposed).path;
    // An empty path means the user cancelled, and nothing is said. Only a failed write is
    // reported.
    if (!path.isEmpty() && !picture.save(path, "PNG"))
        desktop.showMessage(parent, Desktop::Icon::Critical,
                            QStringLiteral("Could not save the picture to %1.").arg(path));
}

QString besideImage(const QString &image, const QString &ending)
{
    if (image.isEmpty())
        return {};
    const QFileInfo file(image);
    // completeBaseName drops only the last suffix: "a.b.gbc" with ".ips" gives "a.b.ips" in the
    // same folder.
    return file.dir().filePath(file.completeBaseName() + ending);
}
