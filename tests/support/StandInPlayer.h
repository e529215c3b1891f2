#pragma once

#include "MessageReader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

// Words for the stand-in play program (standin_player.cpp): messages as its scripts write them, and what it
// recorded of the editor's.
namespace standin {

// A whole message, in hexadecimal, as a script's "w:" step takes it.
inline QByteArray hexOf(play::Kind kind, std::vector<std::uint8_t> bytes = {})
{
    const auto whole = play::message(kind, bytes);
    return QByteArray(reinterpret_cast<const char *>(whole.data()), static_cast<qsizetype>(whole.size())).toHex();
}

// A head of any kind and claimed length, then that many bytes, whatever the format allows.
inline QByteArray hexOfHead(char kind, std::uint32_t length, int bytes = 0)
{
    std::vector<std::uint8_t> whole = {static_cast<std::uint8_t>(kind)};
    play::appendFourBytes(whole, length);
    whole.resize(whole.size() + static_cast<std::size_t>(bytes), 0x11);
    return QByteArray(reinterpret_cast<const char *>(whole.data()), static_cast<qsizetype>(whole.size())).toHex();
}

// The messages the stand-in recorded in the file at path, as their kind and then their byte ("K 16"), or
// their length for a start ("S 32778").
inline QStringList received(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    std::span<const std::uint8_t> left(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()));
    play::MessageReader reader(play::kToPlayer);
    QStringList messages;
    while (!left.empty() && !reader.refused()) {
        left = left.subspan(reader.take(left));
        if (const auto message = reader.complete())
            messages << QStringLiteral("%1 %2").arg(QChar(char(message->kind))).arg(
                message->kind == play::Kind::Start ? qsizetype(message->bytes.size()) : message->bytes[0]);
    }
    return messages;
}

} // namespace standin
