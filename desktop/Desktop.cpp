#include "Desktop.h"

#include "Document.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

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
    auto *files = dialog.findChild<QFileSystemModel *>();
    const auto matchEveryFile = [files](const QString &entry) {
        if (files && entry.endsWith(kAllFilesPattern))
            files->setNameFilters({QStringLiteral("*")});
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, matchEveryFile);
    matchEveryFile(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

Desktop::SaveChoice SystemDesktop::saveFileName(QWidget *parent, const QString &title, const QString &filters,
                                                const QString &proposed)
{
    QFileDialog dialog(parent, title);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filters);
    if (!proposed.isEmpty()) {
        dialog.setDirectory(QFileInfo(proposed).absolutePath());
        dialog.selectFile(QFileInfo(proposed).fileName());
    }
    // The suffix goes on before the dialog asks whether to replace a file of that name; a name that has
    // another filter's suffix takes this one's.
    const auto takeSuffixOf = [&dialog](const QString &filter) {
        static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
        const QString suffix = pattern.match(filter).captured(1);
        const QFileInfo named(dialog.selectedFiles().value(0));
        if (!dialog.defaultSuffix().isEmpty() && named.suffix() == dialog.defaultSuffix())
            dialog.selectFile(named.completeBaseName() + QLatin1Char('.') + suffix);
        dialog.setDefaultSuffix(suffix);
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffixOf);
    takeSuffixOf(dialog.selectedNameFilter());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return {dialog.selectedFiles().constFirst(), dialog.selectedNameFilter()};
}

void SystemDesktop::showMessage(QWidget *parent, Icon icon, const QString &text)
{
    QMessageBox box(parent);
    box.setWindowTitle(QApplication::applicationName());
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
    return QSettings(QStringLiteral("Verindel"), QStringLiteral("Verindel")).value(choice, fallback).toBool();
}

void SystemDesktop::remember(const QString &choice, bool value)
{
    QSettings(QStringLiteral("Verindel"), QStringLiteral("Verindel")).setValue(choice, value);
}

void SystemDesktop::endProgram()
{
    QApplication::closeAllWindows();
    QApplication::exit(0);
}

void savePicture(Desktop &desktop, QWidget *parent, const QString &title, const QImage &picture,
                 const QString &proposed)
{
    const QString path =
        desktop.saveFileName(parent, title, QStringLiteral("PNG images (*.png)"), proposed).path;
    if (!path.isEmpty() && !picture.save(path, "PNG"))
        desktop.showMessage(parent, Desktop::Icon::Critical,
                            QStringLiteral("Could not save the picture to %1.").arg(path));
}

QString besideImage(const QString &image, const QString &ending)
{
    if (image.isEmpty())
        return {};
    const QFileInfo file(image);
    return file.dir().filePath(file.completeBaseName() + ending);
}
