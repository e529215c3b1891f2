// Writes the images that the end-to-end test opens, from fixed bytes: "gold image.gbc", "silver image.gbc"
// and "other game.gbc" (2 MiB each, start location 1 2 3 4 and money bytes 0 at the fixed places), and
// "image with maps.gbc" (the synthetic maps, starting on map 1/1 at X 3, Y 2) and "japanese image.gbc" (the
// same in a Japanese release, whose location name is Japanese), and "game.gbc" (a cartridge the emulator core
// plays, starting on map 1/1 at X 2, Y 2). Usage: make_test_images FOLDER
#include "SyntheticGame.h"
#include "SyntheticImage.h"
#include "SyntheticMaps.h"

#include <QDir>

#include <cstdio>

namespace {

QByteArray plainImage(const char *tag)
{
    QByteArray image = synthetic::randomImage(tag);
    synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 2, 3, 4});
    image[rom::layout::kMoneyHighOffset] = '\0';
    image[synthetic::kFixedMoneyCode + rom::layout::kMoneyLowInCode] = '\0';
    return image;
}

QByteArray imageWithMaps(const synthetic::maps::Bytes &bytes)
{
    QByteArray image(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    synthetic::putLocation(image, rom::layout::kLocationOffset, {1, 1, 3, 2});
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_test_images FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const bool written =
        synthetic::writeFile(folder.filePath(QStringLiteral("gold image.gbc")), plainImage("GLD"))
        && synthetic::writeFile(folder.filePath(QStringLiteral("silver image.gbc")), plainImage("SLV"))
        && synthetic::writeFile(folder.filePath(QStringLiteral("other game.gbc")), plainImage("RED"))
        && synthetic::writeFile(folder.filePath(QStringLiteral("image with maps.gbc")),
                                imageWithMaps(synthetic::maps::mapImage()))
        && synthetic::writeFile(folder.filePath(QStringLiteral("japanese image.gbc")),
                                imageWithMaps(synthetic::maps::japaneseMapImage()))
        && synthetic::writeFile(folder.filePath(QStringLiteral("game.gbc")), [] {
               const synthetic::game::Bytes game = synthetic::game::cartridge();
               return QByteArray(reinterpret_cast<const char *>(game.data()),
                                 static_cast<qsizetype>(game.size()));
           }());
    return written ? 0 : 1;
}
