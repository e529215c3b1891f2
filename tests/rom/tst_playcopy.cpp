/*
 * Tests rom::playCopy, which turns an image into a copy ready to play, with a start location,
 * starting money and the intro's hour applied. The first test writes the same start data to a file
 * through rom::writeStartData and sets the hour byte by hand. It then requires the copy's bytes to
 * match that file exactly, so playCopy's byte changes must equal a save plus the one hour byte.
 * Values left as nullopt keep the image's own, and an image whose clock code has been altered is
 * refused with a fixed message.
 */
#include "PlayCopy.h"
#include "SyntheticGame.h"

#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>

using synthetic::game::Bytes;

namespace {

// Reads a whole file as raw bytes. The empty braces build the end-of-stream iterator, so a file
// that cannot be opened yields an empty Bytes.
Bytes readBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), {});
}

} // namespace

// The copy that plays: the start data as a save writes it, the intro's hour, and where the game keeps the
// player's place.
class TestPlayCopy : public QObject {
    Q_OBJECT

private slots:
    void holdsWhatASaveWritesAndTheHour()
    {
        const Bytes image = synthetic::game::cartridge();
        // As the checks below read it: the first four values are the location, 1234 the money and
        // 20 the intro's hour.
        const rom::PlayStart start{24, 7, 3, 4, 1234, 20};

        const auto copy = rom::playCopy(image, start);

        // error() is only called when the copy failed; on success the message is an empty literal.
        QVERIFY2(copy.ok(), copy.ok() ? "" : copy.error().c_str());
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("saved.gbc")).toStdString();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char *>(image.data()), static_cast<std::streamsize>(image.size()));
        // The unchanged cartridge bytes are saved to a temporary file and patched with the same
        // location and money, to serve as the reference.
        QCOMPARE(rom::writeStartData(path, {24, 7, 3, 4}, 1234).outcome, rom::Outcome::Ok);
        Bytes saved = readBytes(path);
        // writeStartData sets no hour, so the one extra byte playCopy changes is set by hand
        // before the whole images are compared.
        saved[synthetic::game::kClockCode + rom::layout::kOfferedHourInCode] = 20;
        QVERIFY(copy.value().bytes == saved);
        QCOMPARE(copy.value().location, (rom::StartLocation{24, 7, 3, 4}));
        QCOMPARE(copy.value().amount, std::uint16_t(1234));
        const rom::GameAddresses &at = copy.value().addresses;
        // x and y sit in reverse order in memory: y at 0xDA02 comes before x at 0xDA03.
        QCOMPARE((std::vector<int>{at.group, at.number, at.x, at.y, at.money}),
                 (std::vector<int>{0xDA00, 0xDA01, 0xDA03, 0xDA02, 0xD573}));
    }

    void aValueLeftOutKeepsTheImagesOwn()
    {
        // Only the number, y and the hour are given. The bank, x and money are left out and must
        // come from the image itself.
        const auto copy =
            rom::playCopy(synthetic::game::cartridge(), {std::nullopt, 9, std::nullopt, 5, std::nullopt, 6});
        QVERIFY(copy.ok());
        const rom::StartLocation own = synthetic::game::kOwnStart;
        QCOMPARE(copy.value().location, (rom::StartLocation{own.bank, 9, own.x, 5}));
        QCOMPARE(copy.value().amount, synthetic::game::kOwnMoney);
        QCOMPARE(copy.value().bytes[synthetic::game::kClockCode + rom::layout::kOfferedHourInCode],
                 std::uint8_t(6));
    }

    void anImageWithoutTheIntrosClockIsRefused()
    {
        Bytes image = synthetic::game::cartridge();
        // Overwriting the byte where the hour sits in the clock code is enough to make the pattern
        // unrecognisable.
        image[synthetic::game::kClockCode + rom::layout::kOfferedHourInCode] = 11;
        const auto copy = rom::playCopy(image, {});
        QVERIFY(!copy.ok());
        QCOMPARE(copy.error(), std::string("cannot find the intro's clock in this image"));
    }
};

QTEST_GUILESS_MAIN(TestPlayCopy)
#include "tst_playcopy.moc"
