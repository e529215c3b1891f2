#pragma once

#include "RomLayout.h"
#include "RomPatcher.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>

// Small stand-ins for game images: the right length, a tag, and known bytes where the tests look.
namespace synthetic {

inline constexpr qsizetype kImageSize = 2 * 1024 * 1024;

// Where the US releases keep the start data.
inline constexpr qsizetype kUsLocation = 0x15319;
inline constexpr qsizetype kUsMoneyCode = 0x5CE6;
inline constexpr qsizetype kUsMoneyHigh = 0x5CEA;
inline constexpr qsizetype kUsMoneyLow = 0x5CEF;
inline constexpr qsizetype kUsSpawnCode = 0x15440;
inline constexpr qsizetype kFixedMoneyCode = 0x5CFD;
inline constexpr qsizetype kJapaneseLocation = 0x15286;
inline constexpr qsizetype kJapaneseSpawnCode = 0x153AD;
inline constexpr qsizetype kJapaneseMoneyCode = 0x5CE2;

inline QByteArray randomImage(const char *tag, qsizetype size = kImageSize, quint32 seed = 1)
{
    QByteArray image(size, '\0');
    QRandomGenerator random(seed);
    for (char &byte : image)
        byte = static_cast<char>(random.bounded(256));
    image.replace(rom::layout::kTagOffset, 3, QByteArray(tag, 3));
    return image;
}

inline void putLocation(QByteArray &image, qsizetype offset, rom::StartLocation location)
{
    image[offset] = static_cast<char>(location.bank);
    image[offset + 1] = static_cast<char>(location.number);
    image[offset + 2] = static_cast<char>(location.x);
    image[offset + 3] = static_cast<char>(location.y);
}

// Entry 0 at offset, followed by the spawn entries that identify the table.
inline void putSpawnTable(QByteArray &image, qsizetype offset, rom::StartLocation location)
{
    putLocation(image, offset, location);
    const auto &tail = rom::layout::kSpawnTail;
    for (std::size_t i = 0; i < tail.size(); ++i)
        image[offset + 4 + static_cast<qsizetype>(i)] = static_cast<char>(tail[i]);
}

// The code that loads a spawn point at offset, naming the table at tableOffset in bank 5.
inline void putSpawnCode(QByteArray &image, qsizetype offset, qsizetype tableOffset)
{
    const auto &code = rom::layout::kSpawnCode;
    for (std::size_t i = 0; i < code.size(); ++i)
        image[offset + static_cast<qsizetype>(i)] =
            static_cast<char>(code[i] == rom::layout::kAny ? 0 : code[i]);
    const std::uint16_t address = image::addressOf(static_cast<std::uint64_t>(tableOffset));
    image[offset + rom::layout::kSpawnTableOperand] = static_cast<char>(address & 0xFF);
    image[offset + rom::layout::kSpawnTableOperand + 1] = static_cast<char>(address >> 8);
}

inline void putGameCode(QByteArray &image, const char *code)
{
    image.replace(rom::layout::kGameCodeOffset, rom::layout::kGameCodeSize, QByteArray(code, 4));
}

// The new-game money code at offset, storing to RAM address 0xD573 as the US releases do.
inline void putMoneyCode(QByteArray &image, qsizetype offset, quint8 high = 0x0B, quint8 low = 0xB8)
{
    const quint8 code[] = {0xEA, 0x73, 0xD5, 0x3E, high, 0xEA, 0x74, 0xD5, 0x3E, low,
                           0xEA, 0x75, 0xD5, 0xAF, 0xEA, 0x10, 0xD2, 0x21, 0x20, 0xD2,
                           0x36, 0x00, 0x23, 0x36, 0x08, 0x23, 0x36, 0xFC};
    for (std::size_t i = 0; i < std::size(code); ++i)
        image[offset + static_cast<qsizetype>(i)] = static_cast<char>(code[i]);
}

// An image laid out as a release is: the header's game code, the spawn table, the code that reads it, and
// the money code.
inline QByteArray releaseImage(const char *tag, const char *goldCode, const char *silverCode, qsizetype table,
                               qsizetype spawnCode, qsizetype moneyCode, rom::StartLocation location)
{
    QByteArray image = randomImage(tag);
    putGameCode(image, QByteArray(tag) == "SLV" ? silverCode : goldCode);
    putSpawnTable(image, table, location);
    putSpawnCode(image, spawnCode, table);
    putMoneyCode(image, moneyCode);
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
