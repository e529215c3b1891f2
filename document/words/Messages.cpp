/*
 * Words the kind of game an image or project holds and the messages for failed loads, saves,
 * values and play; gameName gives each game its word.
 */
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
        // Crystal breaks out of the switch so that the return after it serves both Crystal and any
        // value outside the enum.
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
    const QString project = QStringLiteral(" project");
    if (built)
        return gameName(*built) + project;
    QStringList games;
    // Each game whose word appears in any named image, matched as a substring regardless of case,
    // in the order Gold, Silver, Crystal. Images "pokegold.gbc" and "pokesilver.gbc" give
    // "Gold/Silver project".
    for (const rom::RomKind kind : {rom::RomKind::Gold, rom::RomKind::Silver, rom::RomKind::Crystal}) {
        if (!namedImages.filter(gameName(kind), Qt::CaseInsensitive).isEmpty())
            games.append(gameName(kind));
    }
    return games.isEmpty() ? QStringLiteral("Project") : games.join(QLatin1Char('/')) + project;
}

QString failureMessage(const QString &action, const QString &path, const std::string &reason)
{
    return QStringLiteral("%1 %2\n\nReason: %3.").arg(action, path, QString::fromStdString(reason));
}

QString invalidValueMessage(fields::Field field, unsigned lastMap)
{
    // The upper limit comes from the field's rule as fields::ruleFor gives it for lastMap.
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
