/*
 * Runs each file operation and returns a Said: whether it was done and the sentence shown, built
 * by failureMessage from a verb, the path and the reason. Image saves and patches go through
 * OpenedImage; project saves go through sources::writeProject. For a project, heldBySources clamps
 * the sources' money to the money box's limit, moneyOverTheBox explains that clamp, and
 * openBuiltImage hands the built image those values so its game plays the sources' start instead
 * of the one the image bytes hold.
 */
#include "FileOperations.h"

#include "Messages.h"

namespace doc {

QString loadFailure(const QString &path, const std::string &reason)
{
    return failureMessage(QStringLiteral("Could not load"), path, reason);
}

Said saveImage(OpenedImage &document, const fields::StartValues &values)
{
    const rom::WriteResult written = document.save(values);
    if (written.outcome != rom::Outcome::Ok)
        return {false, failureMessage(QStringLiteral("Could not save"), document.path(), written.reason)};
    return {true, kSavedMessage};
}

std::optional<QString> patchRefusal(const OpenedImage &document)
{
    if (const auto refused = document.cannotPatch())
        return failureMessage(QStringLiteral("Could not make a patch of"), document.path(), *refused);
    return std::nullopt;
}

namespace {

QString patchNotSaved(const QString &patchPath, const std::string &reason)
{
    return failureMessage(QStringLiteral("Could not save the patch to"), patchPath, reason);
}

} // namespace

std::optional<QString> patchNameRefusal(const QString &patchPath)
{
    // patchFormatOfName decides by the suffix alone, so a name ending in .ips or .bps passes
    // wherever it lies.
    if (patchFormatOfName(patchPath))
        return std::nullopt;
    return patchNotSaved(patchPath, kPatchNameRule);
}

Said savePatch(const OpenedImage &document, const fields::StartValues &values, const QString &patchPath)
{
    // The image is checked before the name, so an image longer than any cartridge is refused
    // whatever name was asked for.
    if (const auto refused = patchRefusal(document))
        return {false, *refused};
    // A patcher goes by the name; any other name, another cartridge image's among them, is refused.
    if (const auto refused = patchNameRefusal(patchPath))
        return {false, *refused};
    // patchNameRefusal has just returned none, so the name has a format here.
    if (const auto refused = document.writePatch(values, *patchFormatOfName(patchPath), patchPath))
        return {false, patchNotSaved(patchPath, *refused)};
    return {true, QStringLiteral("The patch was saved to %1.").arg(patchPath)};
}

namespace {

unsigned moneyLimit()
{
    // Money's rule ignores lastMap, so 0 serves; it gives 65535.
    return fields::ruleFor(fields::Field::Money, 0).upperLimit;
}

} // namespace

fields::StartValues heldBySources(const sources::Project &project)
{
    // E.g. sources money of 100000 becomes 65535 here; the uncut amount stays in the project.
    return {project.start, static_cast<std::uint16_t>(std::min(project.money, moneyLimit()))};
}

QString moneyOverTheBox(const sources::Project &project)
{
    // Money exactly at the limit, 65535, gives no sentence.
    if (project.money <= moneyLimit())
        return {};
    return QStringLiteral(
               "START_MONEY is %1 in %2, more than the money box holds: it takes %3, which the game "
               "plays and Save ROM writes.")
        .arg(project.money)
        .arg(sources::kMoneyFile)
        .arg(moneyLimit());
}

BuiltImage openBuiltImage(const sources::Project &project, const QString &imagePath)
{
    // An empty path means nothing current was built; the sentence is kBuildFirst with a full stop.
    if (imagePath.isEmpty())
        return {std::nullopt, sources::kBuildFirst + QLatin1Char('.')};
    OpenedImage::Opening opening = OpenedImage::open(imagePath);
    if (!opening.document)
        return {std::nullopt, loadFailure(imagePath, opening.reason)};
    // Replaces the start and money read from the image bytes with the sources', so the boxes and
    // the game follow the sources.
    opening.document->holdFromSources(heldBySources(project));
    return {std::move(opening.document), {}};
}

Said saveProject(sources::Project &project, const rom::StartLocation &start, std::uint32_t money)
{
    // writeProject gives a failure text, or none where the sources were written.
    if (const auto failed = sources::writeProject(project, start, money))
        return {false,
                failureMessage(QStringLiteral("Could not save"), project.folder, failed->toStdString())};
    return {true, kSavedMessage};
}

QString projectPatchRefusal(const QString &folder)
{
    return failureMessage(QStringLiteral("Could not make a patch of"), folder,
                          "a patch is made of a built image, not of a project's sources");
}

} // namespace doc
