#include "CommandLine.h"

#include "Document.h"
#include "GameCheck.h"
#include "MapNote.h"
#include "StartSentences.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace cli {

namespace {

const QString kUses = QStringLiteral(R"(
Uses:
  verindel [file]                  the window, with the image open
  verindel --print [--json] FILE   the release, the start, the money and what a new game does there
      verindel --print --json gold.gbc
  verindel --start BANK,MAP,X,Y [--money N|default|max] FILE
                                   saves as Save ROM does; --money alone changes only the money
      verindel --start 26,1,5,25 --money 1234 gold.gbc
  verindel (--start ...|--money ...) --patch OUT.ips|OUT.bps FILE
                                   writes what that save would change as a patch; the image stays
      verindel --start 26,1,5,25 --patch start.bps gold.gbc
  verindel --check [--hour H] [--start ...] [--money ...] FILE
                                   runs the game unseen, as Check in the Game, at hour H (0-23, default
                                   10), and prints its word beside the prediction
      verindel --check --start 24,4,13,6 gold.gbc
Exit codes: 0 done (for --check: the game agrees), 1 refused or failed (for --check: the game disagrees),
2 usage, 3 the game gives no word.
)");

void say(std::FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

// What the options ask of an image: the values to use in place of its own, and what to do with them.
struct Request {
    enum Action { Print, Save, Patch, Check } action = Print;
    std::optional<QString> start, money;
    QString patchPath;
    int hour = 10;
    bool json = false;
    QString file;
};

// The boxes' texts: the image's own values where the request gives none.
std::optional<fields::FieldTexts> textsOf(const Request &request, const Document &document, QString &usage)
{
    const fields::StartValues &held = document.held();
    fields::FieldTexts texts{QString::number(held.location.bank), QString::number(held.location.number),
                             QString::number(held.location.x), QString::number(held.location.y),
                             QString::number(held.amount)};
    if (request.start) {
        const QStringList parts = request.start->split(QLatin1Char(','));
        if (parts.size() != 4) {
            usage = QStringLiteral("--start takes BANK,MAP,X,Y: four numbers apart by commas.");
            return std::nullopt;
        }
        texts.bank = parts[0];
        texts.number = parts[1];
        texts.x = parts[2];
        texts.y = parts[3];
    }
    if (request.money)
        texts.money = *request.money == QLatin1String("default") ? fields::kDefaultAmount.amount
                      : *request.money == QLatin1String("max")   ? fields::kMaximumAmount.amount
                                                                 : *request.money;
    return texts;
}

// The sentence of the main window's note that judges the start: what it says below the map's name, or,
// where it says nothing more, where the player reaches on foot; nothing where the start cannot be judged.
QString verdictOf(const fields::FieldTexts &texts, const Document &document,
                  const std::optional<maps::MapResult<maps::StartView>> &start)
{
    const maps::TimeOfDay time = maps::TimeOfDay::Day;
    const auto nearest = doc::nearestStart(texts, document.maps().get(), time, start);
    const QStringList lines =
        doc::mapNote(texts, document.release().catalogue, document.maps().get(), start, nearest)
            .split(QLatin1Char('\n'));
    if (lines.size() > 1)
        return lines.mid(1).join(QLatin1Char(' '));
    return start ? doc::startSentences(*start, document.release().catalogue).constLast() : QString();
}

int print(const Request &request, const Document &document, const fields::FieldTexts &texts)
{
    const auto start = doc::judgedStart(texts, document.maps().get(), maps::TimeOfDay::Day);
    const auto map = doc::namedMap(texts, document.release().catalogue, document.maps().get());
    const fields::StartValues &held = document.held();
    const QString name = map ? map->name : QString();
    const QString verdict = verdictOf(texts, document, start);
    QTextStream out(stdout);
    if (request.json) {
        const QJsonValue walksAway =
            start && start->ok() ? QJsonValue(start->value().walk.leaves()) : QJsonValue();
        const QJsonObject place{{QStringLiteral("bank"), held.location.bank},
                                {QStringLiteral("map"), held.location.number},
                                {QStringLiteral("x"), held.location.x},
                                {QStringLiteral("y"), held.location.y},
                                {QStringLiteral("name"), name}};
        const QJsonObject printed{{QStringLiteral("release"), doc::kindName(document.kind())},
                                  {QStringLiteral("start"), place},
                                  {QStringLiteral("money"), held.amount},
                                  {QStringLiteral("verdict"), verdict},
                                  {QStringLiteral("walksAway"), walksAway}};
        out << QJsonDocument(printed).toJson(QJsonDocument::Indented);
        return Done;
    }
    out << "release: " << doc::kindName(document.kind()) << '\n'
        << "bank: " << held.location.bank << '\n'
        << "map: " << held.location.number << '\n'
        << "x: " << held.location.x << '\n'
        << "y: " << held.location.y << '\n'
        << "name: " << name << '\n'
        << "money: " << held.amount << '\n'
        << "verdict: " << verdict << '\n';
    return Done;
}

// The values to write, or none after saying which box would not take its value.
std::optional<fields::StartValues> valuesToWrite(const fields::FieldTexts &texts)
{
    const auto converted = fields::convert(texts);
    if (const auto *invalid = std::get_if<fields::Field>(&converted)) {
        say(stderr, doc::invalidValueMessage(*invalid));
        return std::nullopt;
    }
    return std::get<fields::StartValues>(converted);
}

int save(Document &document, const fields::StartValues &values)
{
    const rom::WriteResult written = document.save(values);
    if (written.outcome != rom::Outcome::Ok) {
        say(stderr, doc::failureMessage(QStringLiteral("Could not save"), document.path(), written.reason));
        return Refused;
    }
    say(stdout, doc::kSavedMessage);
    return Done;
}

int patch(const Document &document, const fields::StartValues &values, const QString &patchPath)
{
    const QString suffix = QFileInfo(patchPath).suffix().toLower();
    if (suffix != QLatin1String("ips") && suffix != QLatin1String("bps")) {
        say(stderr, doc::failureMessage(QStringLiteral("Could not save the patch to"), patchPath,
                                        "a patch's name ends in .ips or .bps"));
        return Refused;
    }
    if (const auto refused = document.cannotPatch()) {
        say(stderr,
            doc::failureMessage(QStringLiteral("Could not make a patch of"), document.path(), *refused));
        return Refused;
    }
    const auto format = suffix == QLatin1String("ips") ? rom::PatchFormat::Ips : rom::PatchFormat::Bps;
    if (const auto refused = document.writePatch(values, format, patchPath)) {
        say(stderr, doc::failureMessage(QStringLiteral("Could not save the patch to"), patchPath, *refused));
        return Refused;
    }
    say(stdout, QStringLiteral("The patch was saved to %1.").arg(patchPath));
    return Done;
}

// The game's word, unseen: 0 where it agrees with the prediction, 1 where not, 3 where it gives none.
int check(const Document &document, const fields::FieldTexts &texts, int hour)
{
    const QString program = doc::installedPlayProgram();
    if (program.isEmpty()) {
        say(stderr, doc::kNoPlayProgram);
        return NoWord;
    }
    auto start = document.gameStart(texts, hour, maps::Player::Boy, doc::keptStatesFolder());
    if (!start.ok()) {
        say(stderr, doc::cannotBePlayedMessage(start.error()));
        return Refused;
    }
    GameCheck check;
    int code = NoWord;
    bool finished = false;
    QObject::connect(&check, &GameCheck::finished, [&](GameCheck::Outcome outcome, const QString &arrival) {
        if (outcome == GameCheck::Outcome::NoWord) {
            say(stderr, check.sentence());
        } else {
            say(stdout, arrival);
            say(stdout, check.sentence());
            code = outcome == GameCheck::Outcome::Agrees ? Done : Refused;
        }
        finished = true;
        QCoreApplication::exit();
    });
    check.start(program, std::move(start.value()));
    // An image the game cannot be asked of has said so already.
    if (!finished)
        QCoreApplication::exec();
    return code;
}

int runOn(const Request &request)
{
    Document::Opening opening = Document::open(QFileInfo(request.file).absoluteFilePath());
    if (opening.outcome != rom::Outcome::Ok) {
        say(stderr,
            opening.outcome == rom::Outcome::Unsupported
                ? QStringLiteral("You are using a ROM that is unsupported by this program: %1.")
                      .arg(QString::fromStdString(opening.reason))
                : doc::failureMessage(QStringLiteral("Could not load"), request.file, opening.reason));
        return Refused;
    }
    Document &document = *opening.document;
    QString usage;
    const auto texts = textsOf(request, document, usage);
    if (!texts) {
        say(stderr, usage);
        return Usage;
    }
    if (request.action == Request::Print)
        return print(request, document, *texts);
    if (request.action == Request::Check)
        return check(document, *texts, request.hour);
    const auto values = valuesToWrite(*texts);
    if (!values)
        return Refused;
    return request.action == Request::Save ? save(document, *values)
                                           : patch(document, *values, request.patchPath);
}

} // namespace

Outcome run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(PROJECT_DESCRIPTION "."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption printOption(QStringLiteral("print"), QStringLiteral("Print the image's start."));
    const QCommandLineOption jsonOption(QStringLiteral("json"),
                                        QStringLiteral("With --print: as one JSON object."));
    const QCommandLineOption startOption(QStringLiteral("start"),
                                         QStringLiteral("The start to save, patch or check."),
                                         QStringLiteral("BANK,MAP,X,Y"));
    const QCommandLineOption moneyOption(
        QStringLiteral("money"),
        QStringLiteral("The money to save, patch or check: a number, default or max."),
        QStringLiteral("N|default|max"));
    const QCommandLineOption patchOption(QStringLiteral("patch"),
                                         QStringLiteral("Write the change as a patch, not into the image."),
                                         QStringLiteral("OUT.ips|OUT.bps"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Ask the game's word, unseen."));
    const QCommandLineOption hourOption(
        QStringLiteral("hour"), QStringLiteral("With --check: the hour, 0 to 23."), QStringLiteral("H"));
    parser.addOptions(
        {printOption, jsonOption, startOption, moneyOption, patchOption, checkOption, hourOption});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The image to open, as Open ROM would."),
                                 QStringLiteral("[file]"));
    const auto usageError = [&](const QString &error) {
        say(stderr, error + QStringLiteral("\n\n") + parser.helpText() + kUses);
        return Outcome{Usage, {}};
    };
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        std::fputs(qPrintable(parser.helpText() + kUses), stdout);
        return {Done, {}};
    }
    if (parser.isSet(version)) {
        say(stdout,
            QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return {Done, {}};
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return usageError(QStringLiteral("Unexpected argument '%1': one file at most.").arg(files.at(1)));

    Request request;
    request.file = files.value(0);
    request.json = parser.isSet(jsonOption);
    if (parser.isSet(startOption))
        request.start = parser.value(startOption);
    if (parser.isSet(moneyOption))
        request.money = parser.value(moneyOption);
    request.patchPath = parser.value(patchOption);
    const bool changes = request.start || request.money;
    const int actions = parser.isSet(printOption) + parser.isSet(checkOption) + parser.isSet(patchOption);
    if (parser.isSet(printOption))
        request.action = Request::Print;
    else if (parser.isSet(checkOption))
        request.action = Request::Check;
    else if (parser.isSet(patchOption))
        request.action = Request::Patch;
    else if (changes)
        request.action = Request::Save;
    else if (request.json || parser.isSet(hourOption))
        return usageError(QStringLiteral("--json goes with --print, --hour with --check."));
    else
        return {std::nullopt, request.file};

    if (actions > 1)
        return usageError(QStringLiteral("One of --print, --patch and --check at a time."));
    if ((request.json && request.action != Request::Print)
        || (parser.isSet(hourOption) && request.action != Request::Check))
        return usageError(QStringLiteral("--json goes with --print, --hour with --check."));
    if (request.action == Request::Print && changes)
        return usageError(QStringLiteral("--print prints the image as it is: no --start or --money."));
    if (request.action == Request::Patch && !changes)
        return usageError(QStringLiteral("--patch needs --start or --money: the change to write."));
    if (parser.isSet(hourOption)) {
        bool number = false;
        request.hour = parser.value(hourOption).toInt(&number);
        if (!number || request.hour < 0 || request.hour > 23)
            return usageError(QStringLiteral("--hour takes an hour from 0 to 23."));
    }
    if (request.file.isEmpty())
        return usageError(QStringLiteral("Name the image to use."));
    return {runOn(request), {}};
}

} // namespace cli
