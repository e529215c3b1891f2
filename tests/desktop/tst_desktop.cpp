/*
 * Tests SystemDesktop's open and save file dialogs by driving the real modal QFileDialog from a
 * timer while openFileName or saveFileName waits on it. DialogDriver polls for a visible modal
 * file dialog and runs the test's lambda on it once. Each lambda records what the dialog showed
 * into locals captured by reference and then presses Open or Save. The test compares those locals
 * and the returned choice afterwards. The driver is built before the dialog call, so its timer is
 * already running when the dialog appears.
 */
#include "Desktop.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs drive on the file dialog as soon as it is up, however long that takes, then leaves the dialog to it;
// should the dialog never be driven, closes it so that the test fails instead of hanging.
class DialogDriver final : public QObject {
public:
    // The lambda is the whole test's interaction with the dialog; everything it needs must be
    // captured, since it runs inside the dialog call.
    explicit DialogDriver(std::function<void(QFileDialog *)> drive) : m_drive(std::move(drive))
    {
        // Until a file dialog is the active modal widget and is shown, each tick returns and the
        // next tick tries again.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopping before drive runs keeps it from running twice: drive may spin the event
            // loop (qWaitFor, key clicks), which would fire this timer again.
            m_timer.stop();
            m_drive(dialog);
        });
        // Polls every 10 ms, so the dialog is driven within a tick of appearing.
        m_timer.start(10);
        // Closes whatever modal widget is up after 60 s, not only a file dialog. With this as
        // context, the shot is dropped if the driver is destroyed first.
        QTimer::singleShot(60000, this, [] {
            if (QWidget *dialog = QApplication::activeModalWidget())
                dialog->close();
        });
    }

private:
    // Called once, with the dialog found by the timer.
    std::function<void(QFileDialog *)> m_drive;
    // A member, so polling ends when the driver goes out of scope at the end of the test.
    QTimer m_timer;
};

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT

private slots:
    // The dialog's second entry reads "All Files (*.*)" and, as on Windows, lists names without a dot too.
    void allFilesListsNamesWithoutADot()
    {
        // Removed with its files when the test returns.
        QTemporaryDir dir;
        // One name without a dot and one matching the first filter, so the two filters list
        // different sets.
        for (const char *name : {"image", "gold.gbc"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            // Opening for writing creates the empty file; it closes when file leaves scope each
            // pass.
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // Reads the names the dialog's own file-system model holds under folder, sorted so the
        // comparisons do not depend on the model's row order.
        const auto listed = [](QFileDialog *dialog, const QString &folder) {
            auto *model = dialog->findChild<QFileSystemModel *>();
            QStringList names;
            const QModelIndex parent = model->index(folder);
            for (int row = 0; row < model->rowCount(parent); ++row)
                names << model->index(row, 0, parent).data().toString();
            names.sort();
            return names;
        };

        QStringList filters, underGbc, underAll;
        const DialogDriver driver([&](QFileDialog *dialog) {
            filters = dialog->nameFilters();
            dialog->setDirectory(dir.path());
            // The model fills in asynchronously, so this waits up to 10 s for the one .gbc name;
            // on timeout underGbc stays empty and the comparison below fails instead of hanging.
            if (QTest::qWaitFor([&] { return listed(dialog, dir.path()).size() == 1; }, 10000))
                underGbc = listed(dialog, dir.path());

            // Found by object name, as the comparisons also find the name edit and button box.
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            // Down moves the filter box to its second entry, "All Files (*.*)", as a user's key
            // press would.
            QTest::keyClick(types, Qt::Key_Down);
            // Two names means "image" is now listed although it has no dot for "*.*" to match.
            if (QTest::qWaitFor([&] { return listed(dialog, dir.path()).size() == 2; }, 10000))
                underAll = listed(dialog, dir.path());

            // Choosing the dotless file checks that the dialog also accepts it under "*.*".
            dialog->selectFile(QStringLiteral("image"));
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Open), Qt::LeftButton);
        });

        SystemDesktop desktop;
        // Filters are separated by ";;"; the first becomes the initial one.
        const QString chosen = desktop.openFileName(nullptr, QStringLiteral("Open your favorite Pokemon ROM"),
                                                    QStringLiteral("GBC ROMs(*.gbc);;All Files (*.*)"));

        // The entries come back verbatim, including the missing space before "(*.gbc)".
        QCOMPARE(filters, (QStringList{"GBC ROMs(*.gbc)", "All Files (*.*)"}));
        QCOMPARE(underGbc, QStringList{"gold.gbc"});
        QCOMPARE(underAll, (QStringList{"gold.gbc", "image"}));
        QCOMPARE(chosen, dir.filePath(QStringLiteral("image")));
    }

    // The save dialog opens on the proposed name in its folder, and another filter gives the name its suffix.
    void saveOpensOnTheProposedName()
    {
        QTemporaryDir dir;
        QString folder, proposedName, renamed;
        const DialogDriver driver([&](QFileDialog *dialog) {
            folder = dialog->directory().absolutePath();
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            proposedName = name->text();
            auto *types = dialog->findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
            types->setFocus();
            // The suffix change is read straight after the key click, without waiting, so the
            // rename happens as the filter changes.
            QTest::keyClick(types, Qt::Key_Down);
            renamed = name->text();
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        });

        SystemDesktop desktop;
        const Desktop::SaveChoice chosen = desktop.saveFileName(
            nullptr, QStringLiteral("Save Patch"), QStringLiteral("IPS patches (*.ips);;BPS patches (*.bps)"),
            dir.filePath(QStringLiteral("gold.ips")));

        // Both sides go through absolutePath so the two spellings of the temporary folder compare
        // equal.
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QCOMPARE(proposedName, QStringLiteral("gold.ips"));
        QCOMPARE(renamed, QStringLiteral("gold.bps"));
        // SaveChoice carries both the path and the filter that was chosen.
        QCOMPARE(chosen.path, dir.filePath(QStringLiteral("gold.bps")));
        QCOMPARE(chosen.filter, QStringLiteral("BPS patches (*.bps)"));
    }

    // A name whose suffix is none of the filters' (another cartridge image's) gets the chosen filter's, and
    // the question whether to replace a file is asked of that name: never of the image.
    void saveGivesANameTheChosenFiltersSuffix_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("asked");
        // Typed names: each row gives what the save returns and whether the replace question is
        // asked.
        QTest::newRow("another cartridge image") << "other.gbc"
                                                 << "other.gbc.ips" << false;
        QTest::newRow("no suffix") << "start"
                                   << "start.ips" << false;
        // The suffix is matched without regard to case, so ".BPS" counts as the other filter's and
        // is kept.
        QTest::newRow("the other filter's suffix") << "start.BPS"
                                                   << "start.BPS" << false;
        QTest::newRow("a patch that is there") << "kept.ips"
                                               << "kept.ips" << true;
        // Only after ".ips" is added does the name match an existing file, and the question names
        // that full name.
        QTest::newRow("a patch that is there, once the suffix is on") << "kept"
                                                                      << "kept.ips" << true;
    }

    void saveGivesANameTheChosenFiltersSuffix()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        // other.gbc exists, but other.gbc.ips does not, so its row expects no question.
        for (const char *name : {"other.gbc", "kept.ips"}) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString question;
        // A second poller answers the replace question with Yes and keeps its text; it stays idle
        // in rows where no question comes.
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        answer.start(10);
        const DialogDriver driver([&](QFileDialog *dialog) {
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            name->setFocus();
            // Selecting all makes the typed text replace the proposed "gold.ips" rather than add
            // to it.
            name->selectAll();
            QTest::keyClicks(name, typed);
            auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
            QTest::mouseClick(buttons->button(QDialogButtonBox::Save), Qt::LeftButton);
        });

        SystemDesktop desktop;
        const Desktop::SaveChoice chosen = desktop.saveFileName(
            nullptr, QStringLiteral("Save Patch"), QStringLiteral("IPS patches (*.ips);;BPS patches (*.bps)"),
            dir.filePath(QStringLiteral("gold.ips")));

        QCOMPARE(chosen.path, dir.filePath(saved));
        // A row that expects no question compares against an empty string, which the untouched
        // question matches.
        QCOMPARE(question, asked ? QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(saved)
                                 : QString());
    }
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
