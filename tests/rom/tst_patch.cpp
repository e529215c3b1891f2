/*
 * Checks that a patch made by rom::makePatch, applied by patching::applyIps or applyBps, yields
 * exactly the file that writeStartData saves. Each row writes a synthetic image to a temporary
 * folder and finds its start data with readStartData. It then builds the patch from
 * startDataWrites over those places and checks that making it left the file alone. Finally it
 * saves directly and compares that file with the patched copy of the original bytes. Other tests
 * show that BPS refuses an image with another checksum, and where an IPS patch must refuse rather
 * than cut a change short.
 */
#include "Patch.h"
#include "PatchApplier.h"
#include "RomPatcher.h"
#include "SyntheticImage.h"

#include <QTemporaryDir>
#include <QTest>

using namespace synthetic;
using patching::Bytes;
using rom::PatchFormat;
using rom::StartLocation;

// QTest data columns can carry only types declared to the meta-type system.
Q_DECLARE_METATYPE(PatchFormat)
Q_DECLARE_METATYPE(StartLocation)

namespace {

Bytes bytesOf(const QByteArray &bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Sends each format to its own applier, so a row needs only the format to pick one.
patching::Applied apply(PatchFormat format, std::span<const std::uint8_t> image, const Bytes &patch)
{
    return format == PatchFormat::Ips ? patching::applyIps(image, patch) : patching::applyBps(image, patch);
}

} // namespace

class PatchTest : public QObject {
    Q_OBJECT

private slots:
    void appliedAsAnyPatcherDoesItMakesWhatSaveWrites_data();
    void appliedAsAnyPatcherDoesItMakesWhatSaveWrites();
    void bpsFitsOnlyTheImageItWasMadeFrom();
    void anIpsRecordAtTheEndMarkersOffsetStartsABytesEarlier();
    void ipsRefusesWhatItCannotCarry_data();
    void ipsRefusesWhatItCannotCarry();
};

void PatchTest::appliedAsAnyPatcherDoesItMakesWhatSaveWrites_data()
{
    QTest::addColumn<PatchFormat>("format");
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<StartLocation>("location");
    QTest::addColumn<int>("amount");
    const struct {
        const char *name;
        QByteArray image;
    } images[] = {{"US Gold", usImage("GLD")}, {"Japanese Silver", japaneseImage("SLV")}};
    const struct {
        const char *name;
        StartLocation location;
        int amount;
    } values[] = {{"new values", {26, 7, 255, 12}, 12345},
                  {"the image's own values", {24, 7, 3, 3}, 3000},
                  {"the limits", {0, 0, 0, 0}, 65535}};
    // Two formats, two images and three value sets make twelve rows.
    for (const auto &[formatName, format] :
         {std::pair("IPS", PatchFormat::Ips), std::pair("BPS", PatchFormat::Bps)}) {
        for (const auto &image : images) {
            for (const auto &value : values)
                QTest::addRow("%s, %s, %s", formatName, image.name, value.name)
                    << format << image.image << value.location << value.amount;
        }
    }
}

void PatchTest::appliedAsAnyPatcherDoesItMakesWhatSaveWrites()
{
    QFETCH(PatchFormat, format);
    QFETCH(QByteArray, image);
    QFETCH(StartLocation, location);
    QFETCH(int, amount);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("image.gbc"));
    QVERIFY(writeFile(path, image));
    const std::string local = QFile::encodeName(path).toStdString();
    const rom::ReadResult opened = rom::readStartData(local);
    QCOMPARE(opened.outcome, rom::Outcome::Ok);

    const Bytes patch =
        rom::makePatch(format, opened.image.all(),
                       rom::startDataWrites(opened.places, location, static_cast<std::uint16_t>(amount)))
            .value();
    // Making a patch must not touch the file: the image must still be byte for byte what was
    // written.
    QCOMPARE(readFile(path), image);
    QCOMPARE(rom::writeStartData(local, location, static_cast<std::uint16_t>(amount)).outcome,
             rom::Outcome::Ok);
    // The patch goes onto the original bytes in memory and must equal the file after the direct
    // save.
    const patching::Applied applied = apply(format, bytesOf(image), patch);
    QCOMPARE(applied.refusal, std::string());
    QCOMPARE(applied.image, bytesOf(readFile(path)));
}

// The image it fits is known by its checksum: another one is refused, not changed.
void PatchTest::bpsFitsOnlyTheImageItWasMadeFrom()
{
    const Bytes image = bytesOf(usImage("GLD"));
    const Bytes patch =
        rom::makePatch(PatchFormat::Bps, image,
                       rom::startDataWrites({kUsLocation, kUsMoneyHigh, kUsMoneyLow}, {1, 2, 3, 4}, 500))
            .value();
    Bytes another = image;
    // Flipping one bit changes the source checksum the BPS patch was made against.
    another[0x4000] ^= 1;
    QCOMPARE(patching::applyBps(another, patch).refusal, std::string("the source checksum is wrong"));
    QCOMPARE(patching::applyBps(image, patch).refusal, std::string());
}

void PatchTest::anIpsRecordAtTheEndMarkersOffsetStartsABytesEarlier()
{
    constexpr std::uint64_t kEndMarker = 0x454F46;
    // The image reaches 16 bytes past the marker, so both writes lie inside it.
    const Bytes image(kEndMarker + 16, 0x11);
    // The marker's own offset is the place that must be moved a byte earlier. The second write, 8
    // bytes on, tests a separate record after it.
    const std::vector<rom::StartDataWrite> writes{{kEndMarker, {1, 2, 3, 4}}, {kEndMarker + 8, {5}}};
    const Bytes patch = rom::makePatch(PatchFormat::Ips, image, writes).value();

    const patching::Applied applied = patching::applyIps(image, patch);
    QCOMPARE(applied.refusal, std::string());
    Bytes expected = image;
    std::ranges::copy(writes[0].bytes, expected.begin() + kEndMarker);
    expected[kEndMarker + 8] = 5;
    QVERIFY(applied.image == expected);
}

// An IPS record says where in 3 bytes and how much in 2: a change it cannot say is refused, not cut short;
// BPS carries it.
void PatchTest::ipsRefusesWhatItCannotCarry_data()
{
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("refused");
    // An offset in three bytes reaches at most 0xFFFFFF. Four bytes from 0xFFFFFE end at
    // 0x1000001, past that limit. A size in two bytes reaches at most 0xFFFF.
    QTest::newRow("the last byte below 16 MiB") << quint64(0xFFFFFF) << 1 << false;
    QTest::newRow("at 16 MiB") << quint64(0x1000000) << 1 << true;
    QTest::newRow("across 16 MiB") << quint64(0xFFFFFE) << 4 << true;
    QTest::newRow("65535 bytes together") << quint64(0x10) << 0xFFFF << false;
    QTest::newRow("65536 bytes together") << quint64(0x10) << 0x10000 << true;
}

void PatchTest::ipsRefusesWhatItCannotCarry()
{
    QFETCH(quint64, offset);
    QFETCH(int, size);
    QFETCH(bool, refused);
    // 16 MiB plus 16 bytes, so every row's offset and size fit inside the image.
    const Bytes image(0x1000010, 0x11);
    const std::vector<rom::StartDataWrite> writes{{offset, Bytes(static_cast<std::size_t>(size), 0x22)}};

    const rom::PatchResult ips = rom::makePatch(PatchFormat::Ips, image, writes);
    const rom::PatchResult bps = rom::makePatch(PatchFormat::Bps, image, writes);

    QCOMPARE(!ips.ok(), refused);
    // BPS has to carry every row, including the ones IPS refuses.
    QVERIFY(bps.ok());
    Bytes expected = image;
    std::ranges::copy(writes[0].bytes, expected.begin() + static_cast<std::ptrdiff_t>(offset));
    QVERIFY(patching::applyBps(image, bps.value()).image == expected);
    // An IPS patch exists only when it was not refused.
    if (!refused)
        QVERIFY(patching::applyIps(image, ips.value()).image == expected);
}

QTEST_GUILESS_MAIN(PatchTest)
#include "tst_patch.moc"
