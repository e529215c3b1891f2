#include "Messages.h"

namespace doc {

QString kindName(rom::RomKind kind)
{
    switch (kind) {
    case rom::RomKind::Gold:
        return QStringLiteral("Gold ROM");
    case rom::RomKind::Silver:
        return QStringLiteral("Silver ROM");
    case rom::RomKind::Crystal:
        break;
    }
    return QStringLiteral("Crystal ROM");
}

QString failureMessage(const QString &action, const QString &path, const std::string &reason)
{
    return QStringLiteral("%1 %2\n\nReason: %3.").arg(action, path, QString::fromStdString(reason));
}

QString invalidValueMessage(fields::Field field, unsigned lastMap)
{
    return QStringLiteral("%1 must be a whole number from 0 to %2. Please correct it; nothing was saved.")
        .arg(fields::captionOf(field))
        .arg(fields::ruleFor(field, lastMap).upperLimit);
}

QString noPlayProgramMessage(const QString &folder)
{
    return QStringLiteral(
               "Play needs the play program verindel-play, which is missing from %1: install Verindel "
               "again, or build it with the emulator core (the package libmgba-dev).")
        .arg(folder);
}

QString cannotBePlayedMessage(const std::string &reason)
{
    return QStringLiteral("This image cannot be played: %1.").arg(QString::fromStdString(reason));
}

} // namespace doc
