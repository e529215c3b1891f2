/*
 * Turns the parsed options into one Request, or into the Refusal that stops it, before any file is
 * opened. The action is chosen first; then the combinations of options, the hour, the start, the
 * money and the patch name are checked in that order, and the file last. startOf and moneyOf each
 * parse one value and return a refusal in its place. localFileOf finds the file's name as the
 * system gave it.
 */
#include "Request.h"

#include "FileOperations.h"
#include "Messages.h"

#include <QCommandLineParser>
#include <QFile>

namespace cli {

namespace {

// The values of --start, each within what its box takes whatever the image; the image's own Map Number limit
// is checked once it is open.
std::variant<rom::StartLocation, Refusal> startOf(const QString &text, int refused)
{
    // Exactly four comma-separated parts are needed: 26,1,5,25 passes, while 26,1,5 is a usage
    // error.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return Refusal{QStringLiteral("--start takes BANK,MAP,X,Y: four numbers apart by commas."), Usage,
                       true};
    // Each part's position names its box, which sets its limit and the message that refuses it.
    const fields::Field order[] = {fields::Field::Bank, fields::Field::Number, fields::Field::X,
                                   fields::Field::Y};
    std::uint8_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        const auto value = fields::wholeNumber(order[i], fields::kLargestMapNumber, parts[i]);
        if (!value)
            return Refusal{doc::invalidValueMessage(order[i], fields::kLargestMapNumber), refused, false};
        values[i] = static_cast<std::uint8_t>(*value);
    }
    return rom::StartLocation{values[0], values[1], values[2], values[3]};
}

std::variant<std::uint16_t, Refusal> moneyOf(const QString &text, int refused)
{
    // The words default and max become the texts of the two named amounts and are then checked
    // like any typed number.
    const QString amount = text == QLatin1String("default") ? fields::kDefaultAmount.amount
                           : text == QLatin1String("max")   ? fields::kMaximumAmount.amount
                                                            : text;
    const auto value = fields::wholeNumber(fields::Field::Money, fields::kLargestMapNumber, amount);
    if (!value)
        return Refusal{doc::invalidValueMessage(fields::Field::Money, fields::kLargestMapNumber), refused,
                       false};
    return static_cast<std::uint16_t>(*value);
}

std::optional<Refusal> refusedPatchName(const QString &patchPath)
{
    // A refused patch name exits with Refused, whatever else was asked.
    if (const auto refused = doc::patchNameRefusal(patchPath))
        return Refusal{*refused, Refused, false};
    return std::nullopt;
}

} // namespace

std::variant<Request, Refusal> requestOf(const QCommandLineParser &parser, const Options &options,
                                         const QStringList &files)
{
    Request request;
    request.json = parser.isSet(options.json);
    const bool changes = parser.isSet(options.start) || parser.isSet(options.money);
    // Each set flag counts as one, so --print --check counts 2 and is refused.
    const int actions =
        parser.isSet(options.print) + parser.isSet(options.check) + parser.isSet(options.patch);
    if (actions > 1)
        return Refusal{QStringLiteral("One of --print, --patch and --check at a time."), Usage, true};
    if (parser.isSet(options.print))
        request.action = Request::Print;
    else if (parser.isSet(options.check))
        request.action = Request::Check;
    else if (parser.isSet(options.patch))
        request.action = Request::Patch;
    else
        request.action = Request::Save;
    if ((request.json && request.action != Request::Print && request.action != Request::Check)
        || (parser.isSet(options.hour) && request.action != Request::Check))
        return Refusal{QStringLiteral("--json goes with --print or --check, --hour with --check."), Usage,
                       true};
    if (request.action == Request::Print && changes)
        return Refusal{QStringLiteral("--print prints the image as it is: no --start or --money."), Usage,
                       true};
    if (request.action == Request::Patch && !changes)
        return Refusal{QStringLiteral("--patch needs --start or --money: the change to write."), Usage, true};
    if (parser.isSet(options.hour)) {
        bool number = false;
        request.hour = parser.value(options.hour).toInt(&number);
        // Any text that is not a whole number from 0 to 23, such as 24 or ten, is refused.
        if (!number || request.hour < 0 || request.hour > 23)
            return Refusal{QStringLiteral("--hour takes an hour from 0 to 23."), Usage, true};
    }
    if (parser.isSet(options.start)) {
        // The refusal code is asked of the request only after its action has been set.
        auto start = startOf(parser.value(options.start), request.refused());
        if (auto *refusal = std::get_if<Refusal>(&start))
            return *refusal;
        request.start = std::get<rom::StartLocation>(start);
    }
    if (parser.isSet(options.money)) {
        auto money = moneyOf(parser.value(options.money), request.refused());
        if (auto *refusal = std::get_if<Refusal>(&money))
            return *refusal;
        request.money = std::get<std::uint16_t>(money);
    }
    if (request.action == Request::Patch) {
        request.patchPath = parser.value(options.patch);
        if (auto refusal = refusedPatchName(request.patchPath))
            return *refusal;
    }
    // The file is checked last, so an error in the options is reported even when no file is named.
    if (files.isEmpty())
        return Refusal{QStringLiteral("Name the image to use."), Usage, true};
    // run has already refused a second file, so the first is the only one.
    request.file = files.constFirst();
    return request;
}

std::string localFileOf(const QStringList &arguments, const std::vector<std::string> &localArguments,
                        const QString &file)
{
    // Only when both lists have one entry per argument can an index into one be used in the other.
    if (localArguments.size() == static_cast<std::size_t>(arguments.size())) {
        // Searched from the end down to index 1, skipping the program's name: for verindel --print
        // gold.gbc, index 2 matches and its bytes as the system gave them are returned.
        for (qsizetype i = arguments.size() - 1; i > 0; --i) {
            if (arguments[i] == file)
                return localArguments[static_cast<std::size_t>(i)];
        }
    }
    // Otherwise the name is encoded back from its text.
    return QFile::encodeName(file).toStdString();
}

} // namespace cli
