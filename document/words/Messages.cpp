#include "Messages.h"

namespace doc {

namespace {

QString gameName(rom::RomKind kind)
{
    switch (kind) {
    case rom::RomKind::Gold:
        return QStringLiteral("Gold");
    case rom::RomKind::Silver:
        return QStringLiteral("Silver");
    case rom::RomKind::Crystal:
        break;
    }
    return QStringLiteral("Crystal");
}

} // namespace

QString kindName(rom::RomKind kind)
{
    return gameName(kind) + QStringLiteral(" ROM");
}

QString projectKindName(std::optional<rom::RomKind> built, const QStringList &namedImages)
{
    QStringList games;
    if (built)
        games.append(gameName(*built));
    for (const rom::RomKind kind : {rom::RomKind::Gold, rom::RomKind::Silver, rom::RomKind::Crystal}) {
        const QString game = gameName(kind);
        if (!built && !namedImages.filter(game, Qt::CaseInsensitive).isEmpty())
            games.append(game);
    }
    return games.isEmpty() ? QStringLiteral("Project")
                           : games.join(QLatin1Char('/')) + QStringLiteral(" project");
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
