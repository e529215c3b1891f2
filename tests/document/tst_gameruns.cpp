#include "Document.h"
#include "GamePlaces.h"
#include "GameRuns.h"
#include "PlaySession.h"
#include "PreparationLifter.h"
#include "StandInPlayer.h"
#include "SyntheticGame.h"
#include "SyntheticImage.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// The longest a test waits for a preparation, which runs at the lowest priority on what a busy machine
// leaves.
constexpr int kPreparingTime = 300'000; // ms
constexpr int kGameTime = 120'000;      // ms
// The play program keeps a state of the intro every so many frames; one that gives way keeps the last of
// them.
constexpr int kKeptEvery = 32;

class Places final : public GamePlaces {
public:
    QString program, folder;

    QString playProgram() override { return program; }
    QString stateFolder() override { return folder; }
};

} // namespace

// The document's runs of the game, without a window: the preparation of the state the next game starts from
// holds back while the values change, goes on once they stand still, and gives way to a check, which goes on
// from where it got to.
class TestGameRuns : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    Places m_places;

    void open(Document &document, const synthetic::game::Bytes &image)
    {
        const QString path = m_dir.filePath(QStringLiteral("game.gbc"));
        QVERIFY(synthetic::writeFile(path, QByteArray(reinterpret_cast<const char *>(image.data()),
                                                      static_cast<qsizetype>(image.size()))));
        auto opening = OpenedImage::open(path);
        QVERIFY(opening.document);
        document.setImage(std::move(*opening.document));
    }

    QStringList sentToTheGame(play::Kind kind) const
    {
        return standin::received(m_dir.filePath(QStringLiteral("received")))
            .filter(QRegularExpression(QStringLiteral("^%1 ").arg(QChar(char(kind)))));
    }

    int keptStates() const { return QDir(m_places.folder).entryList({QStringLiteral("*.state")}).size(); }

    void setX(Document &document, const QString &x)
    {
        EditedValues values = document.values();
        values.texts.x = x;
        document.setValues(values);
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_places.folder = m_dir.filePath(QStringLiteral("states"));
        QVERIFY(QDir(m_places.folder).removeRecursively() && QDir().mkpath(m_places.folder));
        QFile::remove(m_dir.filePath(QStringLiteral("received")));
    }

    // Each change pauses it; once the values have stood still for a moment it goes on.
    void thePreparationWaitsWhileTheValuesChange()
    {
        qputenv("VERINDEL_STANDIN_SCRIPT", "listen");
        qputenv("VERINDEL_STANDIN_RECORD", m_dir.filePath(QStringLiteral("received")).toLocal8Bit());
        m_places.program = QStringLiteral(VERINDEL_STANDIN_PLAYER);
        Document document(m_places);
        open(document, synthetic::game::cartridge());
        QTRY_COMPARE(sentToTheGame(play::Kind::Start).size(), 1);
        QTRY_COMPARE(sentToTheGame(play::Kind::Pause), QStringList{QStringLiteral("P 0")});

        setX(document, QString());
        setX(document, QStringLiteral("3"));

        QTRY_COMPARE(sentToTheGame(play::Kind::Pause),
                     (QStringList{QStringLiteral("P 0"), QStringLiteral("P 1"), QStringLiteral("P 1"),
                                  QStringLiteral("P 0")}));
        QCOMPARE(sentToTheGame(play::Kind::Start).size(), 1);
    }

#ifdef VERINDEL_PLAY_PROGRAM
    // Unasked and unseen, the state is prepared once an image opens and again for another hour; no word is
    // said of it.
    void anImageAndAnotherHourArePrepared()
    {
        m_places.program = QStringLiteral(VERINDEL_PLAY_PROGRAM);
        Document document(m_places);
        const PreparationLifter lifter(*document.findChild<PlaySession *>(QStringLiteral("preparation")));
        QSignalSpy words(&document, &Document::gameWordChanged);

        open(document, synthetic::game::cartridge());
        QTRY_COMPARE_WITH_TIMEOUT(keptStates(), 1, kPreparingTime);
        document.setTimeOfDay(maps::TimeOfDay::Night);
        QTRY_COMPARE_WITH_TIMEOUT(keptStates(), 2, kPreparingTime);

        QVERIFY(words.isEmpty());
    }

    // Check in the Game asked while the state is prepared takes over: the preparation keeps how far it got
    // and the check goes on from there. This game never reaches the spawn, so the preparation is still
    // running.
    void aCheckTakesOverFromThePreparation()
    {
        m_places.program = QStringLiteral(VERINDEL_PLAY_PROGRAM);
        Document document(m_places);
        auto *preparation = document.findChild<PlaySession *>(QStringLiteral("preparation"));
        const PreparationLifter lifter(*preparation);
        open(document, synthetic::game::cartridge(synthetic::game::Scene::NoSpawn));
        QSignalSpy progress(preparation, &PlaySession::progressed);
        QTRY_VERIFY_WITH_TIMEOUT(!progress.isEmpty() && progress.constLast().constFirst().toInt() >= 500,
                                 kPreparingTime);
        QSignalSpy words(&document, &Document::gameWordChanged);
        // The preparation may run on a little before it hears the check; never less far than this.
        const int reached = progress.constLast().constFirst().toInt();

        QVERIFY(!document.runs().checkInGame());

        const QStringList kept = QDir(m_places.folder).entryList({QStringLiteral("*.state")});
        QCOMPARE(kept.size(), 1);
        QFile state(QDir(m_places.folder).filePath(kept.constFirst()));
        QVERIFY(state.open(QIODevice::ReadOnly));
        const int frame = qFromLittleEndian<qint32>(state.read(4).constData());
        QVERIFY2(frame > reached - kKeptEvery,
                 qPrintable(QStringLiteral("%1 after %2").arg(frame).arg(reached)));
        QTRY_VERIFY_WITH_TIMEOUT(words.size() >= 2, kGameTime);
        QCOMPARE(
            words.at(1).constFirst().toString(),
            QStringLiteral("Checking in the game… frame %1").arg(QLocale(QLocale::English).toString(frame)));
    }
#endif
};

QTEST_GUILESS_MAIN(TestGameRuns)
#include "tst_gameruns.moc"
