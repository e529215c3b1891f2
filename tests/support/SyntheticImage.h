#pragma once

#include "RomLayout.h"
#include "RomPatcher.h"
#include "SyntheticStartData.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// Small stand-ins for game images: the right length, a tag, and known bytes where the tests look.
namespace synthetic {

inline constexpr qsizetype kImageSize = 2 * 1024 * 1024;

// Where the US releases keep the start data, and the Japanese ones.
inline constexpr qsizetype kUsLocation = start::kUsLocation;
inline constexpr qsizetype kUsMoneyCode = start::kUsMoneyCode;
inline constexpr qsizetype kUsMoneyHigh = kUsMoneyCode + rom::layout::kMoneyHighInCode;
inline constexpr qsizetype kUsMoneyLow = kUsMoneyCode + rom::layout::kMoneyLowInCode;
inline constexpr qsizetype kUsSpawnCode = start::kUsSpawnCode;
inline constexpr qsizetype kFixedMoneyCode = start::kFixedMoneyCode;
inline constexpr qsizetype kJapaneseLocation = start::kJapaneseLocation;
inline constexpr qsizetype kJapaneseSpawnCode = start::kJapaneseSpawnCode;
inline constexpr qsizetype kJapaneseMoneyCode = start::kJapaneseMoneyCode;
inline constexpr qsizetype kCrystalLocation = start::kCrystalLocation;
inline constexpr qsizetype kCrystalMoneyCode = start::kCrystalMoneyCode;

using start::putCrystalHeader;
using start::putGameCode;
using start::putLocation;
using start::putMoneyCode;
using start::putSpawnCode;
using start::putSpawnTable;

inline QByteArray randomImage(const char *tag, qsizetype size = kImageSize, quint32 seed = 1)
{
    QByteArray image(size, '\0');
    QRandomGenerator random(seed);
    for (char &byte : image)
        byte = static_cast<char>(random.bounded(256));
    image.replace(rom::layout::kTagOffset, 3, QByteArray(tag, 3));
    return image;
}

// An image laid out as a release is, with random bytes elsewhere.
inline QByteArray releaseImage(const char *tag, const char *goldCode, const char *silverCode, qsizetype table,
                               qsizetype spawnCode, qsizetype moneyCode, rom::StartLocation location)
{
    QByteArray image = randomImage(tag);
    start::putReleaseLayout(image, tag, QByteArray(tag) == "SLV" ? silverCode : goldCode, table, spawnCode,
                            moneyCode, location);
    return image;
}

inline QByteArray usImage(const char *tag, rom::StartLocation location = {24, 7, 3, 3})
{
    return releaseImage(tag, "AAUE", "AAXE", kUsLocation, kUsSpawnCode, kUsMoneyCode, location);
}

inline QByteArray japaneseImage(const char *tag, rom::StartLocation location = {24, 7, 3, 3})
{
    return releaseImage(tag, "AAUJ", "AAXJ", kJapaneseLocation, kJapaneseSpawnCode, kJapaneseMoneyCode,
                        location);
}

// A Crystal image: its header, its own code in the first bank, and the start data where it keeps them.
inline QByteArray crystalImage(rom::StartLocation location = {24, 7, 3, 3})
{
    QByteArray image = randomImage("AL");
    start::putCrystalLayout(image, location);
    return image;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Offsets where two images of equal length differ.
inline QList<qsizetype> differences(const QByteArray &before, const QByteArray &after)
{
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i) {
        if (before[i] != after[i])
            offsets.append(i);
    }
    return offsets;
}

inline quint8 byteAt(const QByteArray &image, qsizetype offset)
{
    return static_cast<quint8>(image[offset]);
}

} // namespace synthetic
