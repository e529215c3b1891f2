/*
 * Tests the file commands of FileCommands against a Document and a FakeDesktop, with real files in
 * a temporary folder. Each test queues answers on the fake desktop, such as file names for the
 * open dialog and items for a choice dialog. It then calls openRom, openProject, saveRom or
 * savePatch. Afterwards it checks the messages and icons the desktop recorded and the bytes on
 * disk. The saveFaults rows change the file or its folder between the load and the save. Failing
 * saves must leave the file byte for byte as it was, and successful ones must change exactly the
 * six start bytes.
 */
#include "Document.h"
#include "FakeDesktop.h"
#include "FileCommands.h"
#include "SyntheticImage.h"
#include "SyntheticProject.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace synthetic;

namespace {

// The values the tests save, given once an image is open.
const fields::FieldTexts kTexts{"9", "8", "7", "6", "4660"};

// Turns a path into the file system's 8-bit encoding for the POSIX calls (rename, mkfifo, open),
// so paths with non-ASCII letters, like the "Gold Édition ☃" row's, reach the same file Qt opened.
std::string local(const QString &path)
{
    return QFile::encodeName(path).toStdString();
}

// The six bytes a save of kTexts writes into a US image.
QList<qsizetype> usSaveOffsets()
{
    // The money takes two bytes and the location four consecutive ones. The list is in neither
    // file order nor sorted, so each caller sorts it before comparing it with differences().
    return {kUsMoneyHigh, kUsMoneyLow, kUsLocation, kUsLocation + 1, kUsLocation + 2, kUsLocation + 3};
}

// Each value is one thing saveFaults does to the file, its folder or its lock between the load and
// saveRom; None leaves everything as loaded.
enum class Fault {
    None,
    ReadOnlyFile,
    ReadOnlyFolder,
    Deleted,
    ReplacedByShorterImage,
    ReplacedByOtherGame,
    ReplacedByOtherLayout,
    ChangedInPlace,
    SaveUnderWay,
};

} // namespace

// Lets Fault serve as a QTest data column, read back with QFETCH.
Q_DECLARE_METATYPE(Fault)

class TestFileCommands : public QObject {
    Q_OBJECT

private:
    // Made once with the test object, so it is shared by every row of every test; rows keep apart
    // by subfolders named for their data tag or by distinct file names.
    QTemporaryDir m_dir;
    // Answers the commands' dialogs from queued names and records every message, dialog and
    // request to end. It is declared before the document so that it outlives it.
    FakeDesktop m_desktop;
    std::unique_ptr<Document> m_document;
    // Declared after m_document, so it is destroyed first and never outlives the Document it holds
    // a reference to.
    std::unique_ptr<FileCommands> m_commands;

    // Returns an empty string when nothing was shown, so tests can call contains() on it without
    // checking first.
    QString lastMessage() const
    {
        return m_desktop.messages.isEmpty() ? QString() : m_desktop.messages.last().text;
    }

    // Queues the path as the open dialog's answer, then runs Open ROM. Values are set only when an
    // image was loaded, so a failed load leaves nothing to save. kTexts then gives saveRom known
    // bytes to write: 9, 8, 7, 6 for the location and 4660 for the money.
    void open(const QString &path)
    {
        m_desktop.fileNamesToChoose << path;
        m_commands->openRom();
        if (m_document->image())
            m_document->setValues({kTexts, {}});
    }

    // Writes the new bytes beside the file and renames them over it. The path then names a new
    // file while the document's image came from the old one, the way another program replaces a
    // file at once.
    static void replaceFile(const QString &path, const QByteArray &bytes)
    {
        const QString next = path + QStringLiteral(".new");
        QVERIFY(writeFile(next, bytes));
        QVERIFY(::rename(local(next).c_str(), local(path).c_str()) == 0);
    }

private slots:
    // Runs before every row. Assigning a fresh FakeDesktop drops earlier messages and queued
    // names, and the document and commands are rebuilt over it.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_desktop = FakeDesktop();
        m_document = std::make_unique<Document>(m_desktop);
        m_commands = std::make_unique<FileCommands>(*m_document, m_desktop, nullptr);
    }

    // clang-format off
    void saveFaults_data()
    {
        // Each row gives the fault, the image's file name and a fragment the last message must
        // contain.
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("spaces and non-ASCII in the path")
            << Fault::None << "Gold Édition ☃ image.gbc" << "Changes were successfully made";
        QTest::newRow("read-only file") << Fault::ReadOnlyFile << "gold.gbc" << "the file is read-only";
        // The folder loses its write permission but the file keeps its own, and the row still
        // expects success: the save writes into the existing file and makes no new one beside it.
        QTest::newRow("read-only folder, written in place")
            << Fault::ReadOnlyFolder << "gold.gbc" << "Changes were successfully made";
        QTest::newRow("deleted after the load") << Fault::Deleted << "gold.gbc" << "No such file";
        QTest::newRow("replaced by a shorter image")
            << Fault::ReplacedByShorterImage << "gold.gbc" << "changed on disk";
        QTest::newRow("replaced by another game") << Fault::ReplacedByOtherGame << "gold.gbc" << "changed on disk";
        QTest::newRow("replaced by a Gold image of another layout")
            << Fault::ReplacedByOtherLayout << "gold.gbc" << "changed on disk";
        QTest::newRow("changed in place after the load") << Fault::ChangedInPlace << "gold.gbc" << "changed on disk";
        QTest::newRow("another save under way") << Fault::SaveUnderWay << "gold.gbc" << "another save";
    }
    // clang-format on

    void saveFaults()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Each row gets its own folder, named for its data tag, so permission changes and
        // replacements stay within that row.
        const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        const QString path = QDir(folder).filePath(name);
        const QByteArray loaded = usImage("GLD");
        QVERIFY(writeFile(path, loaded));
        open(path);
        QVERIFY(m_document->image());

        // The bytes the file should hold after a refused save. It is the loaded image unless the
        // fault put other bytes on disk, and then it is those.
        QByteArray expected = loaded;
        // Stays -1 unless the SaveUnderWay row opens and locks the file; the lock is held until
        // saveRom returns.
        int lockHolder = -1;
        switch (fault) {
        case Fault::None:
            break;
        case Fault::ReadOnlyFile:
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
            break;
        case Fault::ReadOnlyFolder:
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
            break;
        case Fault::Deleted:
            QVERIFY(QFile::remove(path));
            break;
        case Fault::ReplacedByShorterImage:
            // 0x15331 bytes, the length loadFaults refuses as one byte short of the start data.
            expected = usImage("GLD").left(0x15331);
            replaceFile(path, expected);
            break;
        case Fault::ReplacedByOtherGame:
            expected = randomImage("RED");
            replaceFile(path, expected);
            break;
        case Fault::ReplacedByOtherLayout:
            expected = japaneseImage("GLD");
            replaceFile(path, expected);
            break;
        case Fault::ChangedInPlace: {
            // Inverts every bit of byte 0x100 in the expected copy and writes just that byte into
            // the file, so the size stays the same while the contents differ.
            expected[0x100] = static_cast<char>(~expected[0x100]);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(0x100) && file.write(expected.mid(0x100, 1)) == 1);
            // Moves the modification time 10 seconds past now, so the change shows in the file's
            // time as well as in its byte.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(10),
                                     QFileDevice::FileModificationTime));
            break;
        }
        case Fault::SaveUnderWay:
            // Opened read-only, since flock needs only a descriptor. O_CLOEXEC keeps the
            // descriptor, and with it the lock, out of any process started meanwhile.
            lockHolder = ::open(local(path).c_str(), O_RDONLY | O_CLOEXEC);
            QVERIFY(lockHolder >= 0 && ::flock(lockHolder, LOCK_EX) == 0);
            break;
        }

        m_commands->saveRom();

        if (lockHolder >= 0)
            ::close(lockHolder);
        // Gives the folder its write permission back in every row, before any check can return
        // early. Later rows and the temporary folder's removal need it, and rows that never
        // changed it are unaffected.
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // QVERIFY2 prints the whole message when the fragment is missing.
        QVERIFY2(lastMessage().contains(message), qPrintable(lastMessage()));
        // A deleted file must stay deleted; the save may not create it again.
        if (fault == Fault::Deleted) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        const QByteArray after = readFile(path);
        // No save may change the file's length, whatever the outcome.
        QCOMPARE(after.size(), expected.size());
        // On success, only the six start bytes may differ and the location must hold kTexts' first
        // four fields as bytes. Every refusal must show a Critical icon and leave the file exactly
        // as the fault left it.
        if (message == QStringLiteral("Changes were successfully made")) {
            QCOMPARE(m_desktop.messages.last().icon, Desktop::Icon::Information);
            auto changed = usSaveOffsets();
            std::ranges::sort(changed);
            QCOMPARE(differences(expected, after), changed);
            QCOMPARE(after.mid(kUsLocation, 4), QByteArray("\x09\x08\x07\x06", 4));
        } else {
            QCOMPARE(m_desktop.messages.last().icon, Desktop::Icon::Critical);
            QCOMPARE(after, expected);
        }
    }

    void aSymlinkIsSavedThroughToItsTarget()
    {
        const QString target = m_dir.filePath(QStringLiteral("target.gbc"));
        const QString link = m_dir.filePath(QStringLiteral("link.gbc"));
        const QByteArray before = usImage("SLV");
        QVERIFY(writeFile(target, before));
        QVERIFY(QFile::link(target, link));
        open(link);

        // The second save writes the same values again. It must still find the file through the
        // link and still succeed, so the link may not have been replaced by a regular file.
        m_commands->saveRom();
        m_commands->saveRom();

        QCOMPARE(lastMessage(), QStringLiteral("Changes were successfully made"));
        QVERIFY(QFileInfo(link).isSymLink());
        auto changed = usSaveOffsets();
        std::ranges::sort(changed);
        // The target, not a file at the link's path, holds the six changed bytes.
        QCOMPARE(differences(before, readFile(target)), changed);
    }

    void aLargeImageIsSavedInPlace()
    {
        const QString path = m_dir.filePath(QStringLiteral("large.gbc"));
        QByteArray before = usImage("GLD");
        // Pads the image with 0xFF up to exactly 64 MiB, so the save has to change six bytes in a
        // file far larger than the image itself.
        before.append(QByteArray(64 * 1024 * 1024 - before.size(), '\xFF'));
        QVERIFY(writeFile(path, before));
        open(path);

        m_commands->saveRom();

        QCOMPARE(lastMessage(), QStringLiteral("Changes were successfully made"));
        const QByteArray after = readFile(path);
        QCOMPARE(after.size(), before.size());
        // Counts the differences rather than listing them; six means the padding was left alone.
        QCOMPARE(differences(before, after).size(), 6);
    }

    // clang-format off
    void loadFaults_data()
    {
        // A null contents value means the row writes no file and opens a path that is missing or
        // made by the test itself.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("message");
        // 0x13F zero bytes with "GLD" in the last three, 0x13C to 0x13E, so the tag is present and
        // the file ends right after it.
        const QByteArray tagOnly = QByteArray(0x13F, '\0').replace(0x13C, 3, "GLD");
        QTest::newRow("missing") << "missing.gbc" << QByteArray() << "No such file";
        QTest::newRow("folder") << "folder" << QByteArray() << "not a disassembly's project folder";
        QTest::newRow("FIFO") << "fifo" << QByteArray() << "not a regular file";
        // An absolute name is opened as it stands, outside the temporary folder.
        QTest::newRow("/dev/null") << "/dev/null" << QByteArray() << "not a regular file";
        QTest::newRow("dangling symlink") << "dangling.gbc" << QByteArray() << "No such file";
        QTest::newRow("0 bytes") << "empty.gbc" << QByteArray("") << "unsupported";
        QTest::newRow("exactly 0x13F bytes, tagged") << "tag.gbc" << tagOnly << "too short";
        // One byte shorter than a file that would hold the start data, with the tag in place so
        // only its length is refused.
        QTest::newRow("one byte short of the start data")
            << "short.gbc" << QByteArray(0x15331, '\0').replace(0x13C, 3, "GLD") << "too short";
    }
    // clang-format on

    void loadFaults()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        QFETCH(QString, message);
        // Names starting with '/' are used unchanged; all others lie in the shared temporary
        // folder.
        const QString path = name.startsWith('/') ? name : m_dir.filePath(name);
        // The folder, the FIFO and the dangling link are made on the first row and kept for later
        // rows, since the temporary folder lives across rows; the guards stop mkfifo and link from
        // failing on an existing name.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
        if (!QFileInfo::exists(m_dir.filePath(QStringLiteral("fifo"))))
            QVERIFY(::mkfifo(local(m_dir.filePath(QStringLiteral("fifo"))).c_str(), 0600) == 0);
        if (!QFileInfo(m_dir.filePath(QStringLiteral("dangling.gbc"))).isSymLink())
            QVERIFY(QFile::link(m_dir.filePath(QStringLiteral("nowhere.gbc")),
                                m_dir.filePath(QStringLiteral("dangling.gbc"))));
        // Only rows with contents write a file, so the missing file and the dangling link's target
        // stay absent.
        if (!contents.isNull())
            QVERIFY(writeFile(path, contents));

        open(path);

        // A refused load shows exactly one Critical message and leaves no image in the document.
        QCOMPARE(m_desktop.messages.size(), 1);
        QCOMPARE(m_desktop.messages.first().icon, Desktop::Icon::Critical);
        QVERIFY2(lastMessage().contains(message), qPrintable(lastMessage()));
        QVERIFY(!m_document->image());
        QCOMPARE(m_desktop.endRequests, message == QStringLiteral("unsupported") ? 1 : 0);
        // Loading must not change the file it refused.
        if (!contents.isNull())
            QCOMPARE(readFile(path), contents);
    }

    // The images a project's build made, oldest first, where each is a Gold image or no image at all; the
    // one the user chooses where several are current; the one the document then holds, none, or, with
    // "not opened", nothing at all.
    void aProjectOpensWithTheImageItsBuildMade_data()
    {
        QTest::addColumn<QStringList>("built");
        QTest::addColumn<bool>("builtBeforeTheSources");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<QString>("held");
        // Image names as the Makefile below lists them; each is written in list order with a later
        // time.
        const QStringList gold{"pokegold.gbc"}, both{"pokegold.gbc", "pokesilver.gbc"};
        // Each row gives the images built, whether they predate the sources, the name chosen, the
        // list offered in the choice dialog, and what the document holds.
        QTest::newRow("not built") << QStringList() << false << "" << QStringList() << "";
        // The image is an hour older than the sources, so it is not taken as their build and no
        // image is held.
        QTest::newRow("built before the sources") << gold << true << "" << QStringList() << "";
        QTest::newRow("built") << gold << false << "" << QStringList() << "pokegold.gbc";
        // pokesilver.gbc is newer, so it comes first in the offered list; the user picks the older
        // pokegold.gbc, and that one is held.
        QTest::newRow("two built, the older chosen")
            << both << false << "pokegold.gbc" << QStringList{"pokesilver.gbc", "pokegold.gbc"}
            << "pokegold.gbc";
        // No answer is queued for the choice dialog, so it returns nothing and the project is not
        // opened.
        QTest::newRow("two built, none chosen")
            << both << false << "" << QStringList{"pokesilver.gbc", "pokegold.gbc"} << "not opened";
        // broken.gbc holds the text "no image", so it is a built file that cannot load.
        QTest::newRow("built, but no image")
            << QStringList{"broken.gbc"} << false << "" << QStringList() << "";
    }

    void aProjectOpensWithTheImageItsBuildMade()
    {
        QFETCH(QStringList, built);
        QFETCH(bool, builtBeforeTheSources);
        QFETCH(QString, chosen);
        QFETCH(QStringList, offered);
        QFETCH(QString, held);
        // A folder per row, named for its data tag, so each row's project and built files stay
        // apart.
        const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(synthetic::project::write(folder));
        // The Makefile lists three images; only those written in the loop exist.
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("Makefile")),
                          "roms := pokegold.gbc pokesilver.gbc broken.gbc\n"));
        // The reference time for the built images; a build counts only if it is newer than the
        // sources.
        const QDateTime sourcesWritten = QDateTime::currentDateTime();
        for (qsizetype i = 0; i < built.size(); ++i) {
            QFile image(QDir(folder).filePath(built[i]));
            QVERIFY(image.open(QIODevice::WriteOnly));
            const QByteArray bytes = built[i] == QStringLiteral("broken.gbc") ? "no image" : usImage("GLD");
            QVERIFY(image.write(bytes) == bytes.size());
            // With "both", pokegold.gbc is stamped 60 s and pokesilver.gbc 120 s after the
            // sources, making pokesilver the newest; builtBeforeTheSources stamps every image 3600
            // s earlier instead.
            const qint64 after = builtBeforeTheSources ? -3600 : 60 * (i + 1);
            QVERIFY(image.setFileTime(sourcesWritten.addSecs(after), QFileDevice::FileModificationTime));
        }
        // A choice is queued only when the row names one, so an empty name makes the choice dialog
        // come back with nothing.
        if (!chosen.isEmpty())
            m_desktop.itemsToChoose << chosen;
        // The folder answers openProject's folder dialog.
        m_desktop.fileNamesToChoose << folder;

        m_commands->openProject();

        // offeredItems gets one list per choice dialog shown; rows with nothing to choose between
        // must show none.
        QCOMPARE(m_desktop.offeredItems,
                 offered.isEmpty() ? QList<QStringList>() : QList<QStringList>{offered});
        if (held == QStringLiteral("not opened")) {
            QVERIFY(!m_document->isLoaded());
            QVERIFY(m_desktop.messages.isEmpty());
            return;
        }
        // The document's path is the project folder even when it also holds a built image.
        QCOMPARE(m_document->path(), folder);
        QCOMPARE(m_document->values().texts,
                 (fields::FieldTexts{"2", "2", "3", "3", "3000"})); // PLAYERS_HOUSE_2F, 3, 3
        // The held image's file name, or empty when only the sources were loaded.
        QCOMPARE(m_document->image() ? QFileInfo(m_document->image()->path()).fileName() : QString(), held);
        // Without an image, the reason for having no maps starts with "Could not load" when a
        // built image failed, and with kBuildFirst when none was built. The map note then names
        // the map by its constant.
        if (held.isEmpty()) {
            QVERIFY(m_document->whyNoMaps().startsWith(built.contains(QStringLiteral("broken.gbc"))
                                                           ? QStringLiteral("Could not load")
                                                           : sources::kBuildFirst));
            QVERIFY(m_document->mapNote().startsWith(QStringLiteral("PLAYERS_HOUSE_2F\n")));
        } else {
            // The held image's own start data must equal what the sources say.
            QCOMPARE(m_document->image()->held().location, (rom::StartLocation{2, 2, 3, 3}));
            QCOMPARE(m_document->image()->held().amount, 3000);
        }
        // A built image that would not load is said at once; a missing one in the note alone.
        QCOMPARE(m_desktop.messages.size(), built.contains(QStringLiteral("broken.gbc")) ? 1 : 0);
    }

    void aFolderThatIsNoProjectIsRefusedWithTheFileAndLine_data()
    {
        QTest::addColumn<QByteArray>("spawnPoints");
        QTest::addColumn<QString>("message");
        // An empty spawnPoints value leaves the folder empty, so it is no project at all.
        QTest::newRow("not a project") << QByteArray() << "not a disassembly's project folder";
        QTest::newRow("a start written with a macro")
            << QByteArray("SpawnPoints:\n\tspawn_macro PLAYERS_HOUSE_2F, 3, 3\n")
            << "data/maps/spawn_points.asm, line 2";
    }

    void aFolderThatIsNoProjectIsRefusedWithTheFileAndLine()
    {
        QFETCH(QByteArray, spawnPoints);
        QFETCH(QString, message);
        const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(folder));
        // Only the macro row writes a project; the other stays an empty folder.
        if (!spawnPoints.isEmpty())
            QVERIFY(synthetic::project::write(folder, spawnPoints));
        // Opened through Open ROM, not Open Project, so this also checks that a folder given to
        // Open ROM is read as a project.
        open(folder);

        QCOMPARE(m_desktop.messages.size(), 1);
        QCOMPARE(m_desktop.messages.first().icon, Desktop::Icon::Critical);
        // The message starts with "Could not load " and the folder's path before it gives the
        // reason.
        QVERIFY2(lastMessage().startsWith(QStringLiteral("Could not load ") + folder),
                 qPrintable(lastMessage()));
        QVERIFY2(lastMessage().contains(message), qPrintable(lastMessage()));
        QVERIFY(!m_document->isLoaded());
    }

    // The box's limit holds for a fork's larger amount, and the user is told before anything is saved.
    void moneyAboveTheBoxIsSaidAtOpening()
    {
        const QString folder = m_dir.filePath(QStringLiteral("rich"));
        // Writes a money constant of $186A0, which is 100000 in hexadecimal (the line's own
        // comment), above the box's limit of 65535.
        QVERIFY(synthetic::project::write(folder, synthetic::project::kSpawnPoints,
                                          "DEF START_MONEY EQU $186A0 ; 100000\n"));
        m_desktop.fileNamesToChoose << folder;

        m_commands->openProject();

        // The box takes the amount clamped to 65535, not the constant from the sources.
        QCOMPARE(m_document->values().texts.money, QStringLiteral("65535"));
        // Exactly one message, and an Information one: the project still opens.
        QCOMPARE(m_desktop.messages.size(), 1);
        QCOMPARE(m_desktop.messages.first().icon, Desktop::Icon::Information);
        QCOMPARE(lastMessage(),
                 QStringLiteral("START_MONEY is 100000 in constants/misc_constants.asm, more than "
                                "the money box holds: it takes 65535, which the game plays and "
                                "Save ROM writes."));
    }

    // Save ROM writes the two lines into the sources, and the built image plays them; the image itself, and
    // a patch of the sources, are never written.
    void saveRomOnAProjectWritesItsSources()
    {
        using namespace synthetic::project;
        const QString folder = m_dir.filePath(QStringLiteral("project"));
        QVERIFY(write(folder));
        // The only image the Makefile lists, so it is held without a choice.
        const QString image = QDir(folder).filePath(QStringLiteral("pokegold.gbc"));
        QVERIFY(writeFile(QDir(folder).filePath(QStringLiteral("Makefile")), "roms := pokegold.gbc\n"));
        const QByteArray built = usImage("GLD");
        QVERIFY(writeFile(image, built));
        const auto source = [&](const QString &name) { return readFile(QDir(folder).filePath(name)); };
        open(folder);
        QVERIFY(m_document->image());
        // Group 1, number 1, X 4, Y 5 and money 1234; the empty second part matches how open()
        // sets values.
        m_document->setValues({{"1", "1", "4", "5", "1234"}, {}});

        m_commands->saveRom();

        QCOMPARE(lastMessage(), QStringLiteral("Changes were successfully made"));
        // The test expects group 1, number 1 to be written as OLIVINE_POKECENTER_1F with X 4 and Y
        // 5, and nothing else in the file to change.
        const QByteArray spawnPoints =
            QByteArray(kSpawnPoints)
                .replace("PLAYERS_HOUSE_2F,            3,  3", "OLIVINE_POKECENTER_1F,       4,  5");
        const QByteArray money = QByteArray(kMoney).replace("EQU 3000", "EQU 1234");
        QCOMPARE(source(sources::kSpawnPointsFile), spawnPoints);
        QCOMPARE(source(sources::kMoneyFile), money);
        // The map constants file is only read and stays as written.
        QCOMPARE(source(sources::kMapConstantsFile), kMaps);
        // The built image keeps every byte; only the sources change.
        QCOMPARE(readFile(image), built);
        // held() reports the new values although the image file is unchanged.
        QCOMPARE(m_document->image()->held().location, (rom::StartLocation{1, 1, 4, 5}));
        QCOMPARE(m_document->image()->held().amount, 1234);

        // Changed on disk by another program: nothing is written over it.
        const QByteArray changedElsewhere = QByteArray(spawnPoints).append("; edited elsewhere\n");
        // Another program appends a line to the spawn points file after the first save.
        QVERIFY(writeFile(QDir(folder).filePath(sources::kSpawnPointsFile), changedElsewhere));
        // Both the location and the money differ from what is on disk, so a save would have to
        // write both files.
        m_document->setValues({{"1", "2", "4", "5", "99"}, {}});
        m_commands->saveRom();
        // The refusal must leave the money file unchanged as well, though only the spawn points
        // file changed on disk.
        QCOMPARE(m_desktop.messages.last().icon, Desktop::Icon::Critical);
        QVERIFY2(lastMessage().contains(QStringLiteral("changed on disk")), qPrintable(lastMessage()));
        QCOMPARE(source(sources::kSpawnPointsFile), changedElsewhere);
        QCOMPARE(source(sources::kMoneyFile), money);

        // A project gets no patch: the refusal starts with the folder's path and comes before any
        // save dialog.
        m_commands->savePatch();
        QVERIFY2(lastMessage().startsWith(QStringLiteral("Could not make a patch of ") + folder),
                 qPrintable(lastMessage()));
        // Still only one dialog, the folder dialog that opened the project, so the refusal came
        // before any save dialog.
        QCOMPARE(m_desktop.dialogTitles.size(), 1); // the one that opened the folder
        // No patch file of either kind was written into the temporary folder.
        QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.ips"), QStringLiteral("*.bps")}),
                 QStringList());
    }

    // A sparse image on a full tmpfs: the start location's page is there, the money's is a hole that needs a
    // page the file system no longer has, so the save fails after its first write.
    void aWriteThatFailsHalfWayIsPutBack()
    {
        const QString mount = m_dir.filePath(QStringLiteral("small"));
        QVERIFY(QDir().mkpath(mount));
        // Mounting needs privileges the test may lack, and the test is skipped where the mount
        // fails.
        if (QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mount})
            != 0)
            QSKIP("this machine does not let the test mount a small tmpfs");
        // Unmounts when the function returns by any path, including a failed QVERIFY.
        const auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {mount}); });

        const QString path = QDir(mount).filePath(QStringLiteral("sparse.gbc"));
        {
            QFile image(path);
            QVERIFY(image.open(QIODevice::WriteOnly));
            // The first 0x200 bytes carry the tag at 0x13C, so the file is recognised.
            QVERIFY(image.write(QByteArray(0x200, '\0').replace(0x13C, 3, "GLD")) == 0x200);
            // 0x400 bytes of 0x07 written at 0x15000 give the file a page holding the start
            // location.
            QVERIFY(image.seek(0x15000) && image.write(QByteArray(0x400, '\x07')) == 0x400);
            // Grows the file to 2 MiB without writing, so the rest, including the money's page,
            // reads as zeros but has no storage yet.
            QVERIFY(image.resize(2 * 1024 * 1024));
        }
        const QByteArray before = readFile(path);
        open(path);
        QVERIFY(m_document->image());
        // Fills the remaining space with 4 KiB blocks until a write or a flush fails, so a later
        // write into the file's hole cannot get a page.
        QFile filler(QDir(mount).filePath(QStringLiteral("filler")));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        while (filler.write(QByteArray(4096, 'x')) > 0 && filler.flush()) {
        }

        m_commands->saveRom();

        // The message carries the system's "No space left" text and says the bytes already written
        // were put back.
        QVERIFY2(lastMessage().contains(QStringLiteral("No space left")), qPrintable(lastMessage()));
        QVERIFY2(lastMessage().contains(QStringLiteral("put back")), qPrintable(lastMessage()));
        // The file is byte for byte as before, so the location write that did succeed was undone.
        QCOMPARE(readFile(path), before);
    }
};

// No GUI application is made: FakeDesktop answers every dialog and message box.
QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
