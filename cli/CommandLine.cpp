/*
 * Runs the program from its arguments. run parses them and answers help, version and usage errors
 * itself. Where only a file or nothing is given, it returns no exit code, so the caller opens the
 * window. Otherwise it hands the Request that requestOf builds to runOn, which sends a folder to
 * runOnProject and an image file through OpenedImage::open, then on to print, check, or a save or
 * patch whose sentence report writes. print and checkJson build their JSON from placeOf and
 * orNull. check runs a GameCheck inside the application's event loop until it finishes.
 */
#include "CommandLine.h"

#include "FileOperations.h"
#include "GameCheck.h"
#include "KeptStates.h"
#include "MapNote.h"
#include "Messages.h"
#include "OpenedImage.h"
#include "ProjectSources.h"
#include "Request.h"
#include "StartSentences.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>
#include <variant>

namespace cli {

namespace {

// Appended after Qt's generated help, both for --help and under every usage error, so the examples
// and the exit codes appear wherever the options are listed.
const QString kUses = QStringLiteral(R"(
Uses:
  verindel [file]                  the window, with the image or project folder open
  verindel --print [--json] FILE   the release, the start, the money and what a new game does there
      verindel --print --json gold.gbc
  verindel --start BANK,MAP,X,Y [--money N|default|max] FILE
                                   saves as Save ROM does; --money alone changes only the money
      verindel --start 26,1,5,25 --money 1234 gold.gbc
  verindel (--start ...|--money ...) --patch OUT.ips|OUT.bps FILE
                                   writes what that save would change as a patch; the image stays
      verindel --start 26,1,5,25 --patch start.bps gold.gbc
  verindel --check [--json] [--hour H] [--start ...] [--money ...] FILE
                                   runs the game unseen, as Check in the Game, at hour H (0-23, default
                                   10), and prints its word beside the prediction
      verindel --check --start 24,4,13,6 gold.gbc
A disassembly's project folder stands wherever FILE does: its sources hold the start and the money, which
--start and --money write there; its built image, newer than the sources, gives the maps and the game.
      verindel --start 26,1,5,25 --money 1234 pokegold/ && make -C pokegold && verindel --check pokegold/
Every option and value is checked before any file is opened.
Exit codes: 0 done, 1 refused or failed (the file as it was), 2 usage.
For --check, as cmp and diff: 0 the game agrees, 1 it disagrees, 2 it could not be checked (usage, a value
refused, a file that cannot be read or is refused), 3 the game gives no word.
)");

// Each call writes one line, converted by qPrintable to the local encoding; the caller chooses
// standard output for data and standard error for reasons.
void say(std::FILE *stream, const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stream);
}

// The boxes' texts: the image's own values where the request gives none.
fields::FieldTexts textsOf(const Request &request, const OpenedImage &document)
{
    // A value given on the command line wins over the held one: with --money 1234 alone, the four
    // start boxes get the image's own start and the money box gets 1234.
    const rom::StartLocation location = request.start.value_or(document.held().location);
    return {QString::number(location.bank), QString::number(location.number), QString::number(location.x),
            QString::number(location.y), QString::number(request.money.value_or(document.held().amount))};
}

// The sentence of the main window's note that judges the start: what it says below the map's name, or,
// where it says nothing more, where the player reaches on foot; nothing where the start cannot be judged.
QString verdictOf(const fields::FieldTexts &texts, const OpenedImage &document,
                  const std::optional<maps::MapResult<maps::StartView>> &start)
{
    // The judgement is always made for daytime, whatever --hour says; the hour reaches only the
    // game run by check.
    const maps::TimeOfDay time = maps::TimeOfDay::Day;
    const auto nearest = doc::nearestStart(texts, document.maps().get(), time, start);
    const QStringList lines =
        doc::mapNote(texts, document.release().catalogue, document.maps().get(), start, nearest)
            .split(QLatin1Char('\n'));
    // The note's first line is the map's name, so the sentences after it are joined with spaces
    // into one line; a note of one line falls back to the last start sentence, or to nothing where
    // the start was not judged.
    if (lines.size() > 1)
        return lines.mid(1).join(QLatin1Char(' '));
    return start ? doc::startSentences(*start, document.release().catalogue).constLast() : QString();
}

// One shape of place object, used for the start in --print and for both the prediction and the
// game in --check, so all three read alike.
QJsonObject placeOf(int bank, int map, int x, int y, const QString &name)
{
    return {{QStringLiteral("bank"), bank},
            {QStringLiteral("map"), map},
            {QStringLiteral("x"), x},
            {QStringLiteral("y"), y},
            {QStringLiteral("name"), name}};
}

// Empty sentences become JSON null rather than an empty string.
QJsonValue orNull(const QString &sentence)
{
    return sentence.isEmpty() ? QJsonValue() : QJsonValue(sentence);
}

// What --print shows of an image or a project's sources: its release, the start and the money held, judged
// on the image's maps where there is an image; without one, no release, and the map named as the sources
// name it.
struct Held {
    // Empty where there is no built image; printed as not built, and as null in JSON.
    QString release;
    rom::StartLocation start;
    std::uint32_t money = 0;
    // Borrowed and may be null; only with an image is the start judged, a verdict given and the
    // map named from the image.
    const OpenedImage *image = nullptr;
    // The map as the sources name it; print uses it only when image is null.
    QString mapName;
};

int print(const Request &request, const Held &held)
{
    // The texts come from the held values alone, because requestOf refuses --start and --money
    // with --print, so there is nothing to override.
    const fields::FieldTexts texts{QString::number(held.start.bank), QString::number(held.start.number),
                                   QString::number(held.start.x), QString::number(held.start.y),
                                   QString::number(held.money)};
    std::optional<maps::MapResult<maps::StartView>> start;
    QString name = held.mapName, verdict;
    if (held.image) {
        start = doc::judgedStart(texts, held.image->maps().get(), maps::TimeOfDay::Day);
        const auto map = doc::namedMap(texts, held.image->release().catalogue, held.image->maps().get());
        // Where the image names no map, the name is left empty rather than falling back to
        // mapName.
        name = map ? map->name : QString();
        verdict = verdictOf(texts, *held.image, start);
    }
    const rom::StartLocation &at = held.start;
    QTextStream out(stdout);
    if (request.json) {
        // Null where the start was not judged or was judged with an error, so the key is present
        // in every case.
        const QJsonValue walksAway =
            start && start->ok() ? QJsonValue(start->value().walk.leaves()) : QJsonValue();
        // The money is widened to qint64 so the whole unsigned 32-bit range fits the JSON number.
        const QJsonObject printed{{QStringLiteral("file"), request.file},
                                  {QStringLiteral("release"), orNull(held.release)},
                                  {QStringLiteral("start"), placeOf(at.bank, at.number, at.x, at.y, name)},
                                  {QStringLiteral("money"), static_cast<qint64>(held.money)},
                                  {QStringLiteral("verdict"), verdict},
                                  {QStringLiteral("walksAway"), walksAway}};
        out << QJsonDocument(printed).toJson(QJsonDocument::Indented);
        // Printing returns Done whatever the verdict says.
        return Done;
    }
    out << "release: " << (held.release.isEmpty() ? QStringLiteral("not built") : held.release) << '\n'
        << "bank: " << at.bank << '\n'
        << "map: " << at.number << '\n'
        << "x: " << at.x << '\n'
        << "y: " << at.y << '\n'
        << "name: " << name << '\n'
        << "money: " << held.money << '\n'
        << "verdict: " << verdict << '\n';
    return Done;
}

// The operation's sentence, on standard output where it was done, else on standard error.
int report(const doc::Said &said)
{
    // Success and failure differ only in the stream and in exit code 0 against 1.
    say(said.done ? stdout : stderr, said.sentence);
    return said.done ? Done : Refused;
}

// The game's word and the prediction as one JSON object; "agrees" null where the game gave no word (verdict
// none), with the sentence that says why.
QString checkJson(const Request &request, const doc::Prediction &predicted, const QString &sentence,
                  const doc::GameVerdict *verdict, bool agrees)
{
    // The prediction is null when it is not known, so a reader must test it before reading its
    // place.
    QJsonObject word{
        {QStringLiteral("file"), request.file},
        {QStringLiteral("sentence"), sentence},
        {QStringLiteral("prediction"),
         predicted.known
             ? QJsonObject{{QStringLiteral("place"), placeOf(predicted.group, predicted.number, predicted.x,
                                                             predicted.y, predicted.name)},
                           {QStringLiteral("money"), predicted.money},
                           {QStringLiteral("reached"), QJsonArray::fromStringList(predicted.reaches)},
                           {QStringLiteral("scene"), orNull(predicted.scene)}}
             : QJsonValue()}};
    // Without a verdict, both agrees and game are null and the sentence is repeated as the reason;
    // a false agrees means only that the game answered differently.
    if (!verdict) {
        word.insert(QStringLiteral("agrees"), QJsonValue());
        word.insert(QStringLiteral("reason"), sentence);
        word.insert(QStringLiteral("game"), QJsonValue());
    } else {
        const play::Arrival &arrival = verdict->arrival;
        word.insert(QStringLiteral("agrees"), agrees);
        word.insert(QStringLiteral("game"),
                    QJsonObject{{QStringLiteral("place"), placeOf(arrival.group, arrival.number, arrival.x,
                                                                  arrival.y, verdict->mapName)},
                                {QStringLiteral("money"), static_cast<int>(arrival.money)},
                                {QStringLiteral("reached"), QJsonArray::fromStringList(verdict->reaches)},
                                {QStringLiteral("scene"), orNull(doc::sceneSentence(*verdict, predicted))}});
    }
    return QString::fromUtf8(QJsonDocument(word).toJson(QJsonDocument::Indented));
}

// The game's word, unseen: 0 where it agrees with the prediction, 1 where not, 3 where it gives none.
int check(const Request &request, const OpenedImage &document, const fields::FieldTexts &texts)
{
    // A failure here comes before any game is run, so it counts as could not be checked, exit 2,
    // not as no word.
    auto start = document.prepareGame(texts, request.hour, maps::Player::Boy, doc::keptStatesFolder());
    if (!start.ok()) {
        say(stderr, doc::cannotBePlayedMessage(start.error()));
        return Usage;
    }
    // With no play program installed, a JSON reader still gets an object carrying the prediction
    // and the missing-program sentence, the sentence also goes to standard error, and the exit
    // code is 3.
    const QString program = doc::installedPlayProgram();
    if (program.isEmpty()) {
        const QString missing = doc::noPlayProgramMessage(QCoreApplication::applicationDirPath());
        if (request.json)
            std::fputs(qPrintable(checkJson(request, start.value().prediction, missing, nullptr, false)),
                       stdout);
        say(stderr, missing);
        return NoWord;
    }
    GameCheck check;
    // Stays NoWord unless the handler hears an agreement or a disagreement.
    int code = NoWord;
    // Set by the handler, so a finish that happens inside start() skips the event loop; exit()
    // called before exec() would leave the later exec with nothing to end it.
    bool finished = false;
    QObject::connect(&check, &GameCheck::finished, [&](GameCheck::Outcome outcome, const QString &arrival) {
        // With --json the object is printed for every outcome, with the verdict passed only when
        // the game answered.
        if (request.json)
            std::fputs(
                qPrintable(checkJson(request, check.prediction(), check.sentence(),
                                     outcome == GameCheck::Outcome::NoWord ? nullptr : &*check.verdict(),
                                     outcome == GameCheck::Outcome::Agrees)),
                stdout);
        if (outcome == GameCheck::Outcome::NoWord) {
            say(stderr, check.sentence());
        } else {
            // Without --json, the arrival and the sentence go to standard output only when the
            // game answered; no word goes to standard error.
            if (!request.json) {
                say(stdout, arrival);
                say(stdout, check.sentence());
            }
            code = outcome == GameCheck::Outcome::Agrees ? Done : Refused;
        }
        finished = true;
        // Ends the event loop entered below, so check can return its code.
        QCoreApplication::exit();
    });
    // The prepared start is moved into the check; start is not read after this.
    check.start(program, std::move(start.value()));
    // An image the game cannot be asked of has said so already.
    if (!finished)
        QCoreApplication::exec();
    return code;
}

// A disassembly's folder: the start and the money read from and written into its sources; its maps and its
// game from its built image, where that is newer than the sources.
int runOnProject(const Request &request)
{
    const QString folder = QFileInfo(request.file).absoluteFilePath();
    auto project = sources::readProject(folder);
    if (!project.ok()) {
        // A folder whose sources cannot be read is refused with the exit code the request gives
        // for refusals.
        say(stderr, doc::loadFailure(request.file, project.error().toStdString()));
        return request.refused();
    }
    // Patches are made only from images, so a project is refused before any built image is looked
    // for.
    if (request.action == Request::Patch) {
        say(stderr, doc::projectPatchRefusal(request.file));
        return Refused;
    }
    const rom::StartLocation start = project.value().start;
    const std::uint32_t money = project.value().money;
    // The first of the folder's current images is tried, or an empty name where there is none;
    // when it cannot be opened, image is empty and noImage says why.
    auto [image, noImage] = doc::openBuiltImage(project.value(), sources::currentImages(folder).value(0));
    switch (request.action) {
    case Request::Print:
        // --print still goes on from the sources alone: no release, no verdict, and the map under
        // the sources' own name.
        if (!image)
            say(stderr, noImage);
        return print(request, {image ? doc::kindName(image->kind()) : QString(), start, money,
                               image ? &*image : nullptr, project.value().mapConstant});
    case Request::Check:
        // --check needs the built image for its maps and its game, so without one the folder could
        // not be checked: exit 2.
        if (!image) {
            say(stderr, noImage);
            return Usage;
        }
        // The warning about the sources' money is shown only where --money does not replace that
        // money.
        if (const QString warning = doc::moneyOverTheBox(project.value());
            !warning.isEmpty() && !request.money)
            say(stderr, warning);
        return check(request, *image, textsOf(request, *image));
    case Request::Save:
    case Request::Patch:
        break;
    }
    // Values that are not given keep the sources' own; the 16-bit --money is widened to the 32-bit
    // amount the project holds.
    return report(doc::saveProject(project.value(), request.start.value_or(start),
                                   request.money ? std::uint32_t{*request.money} : money));
}

int runOn(const Request &request)
{
    // A folder is taken as a disassembly project, anything else as an image file.
    if (QFileInfo(request.file).isDir())
        return runOnProject(request);
    // The system's own bytes of the name travel with the text, so a name that is not valid text
    // can still be opened.
    OpenedImage::Opening opening =
        OpenedImage::open(QFileInfo(request.file).absoluteFilePath(), request.localFile);
    if (opening.outcome != rom::Outcome::Ok) {
        // An unsupported image gets its own sentence with the reason; every other failure gets the
        // load-failure message.
        say(stderr, opening.outcome == rom::Outcome::Unsupported
                        ? QStringLiteral("You are using a ROM that is unsupported by this program: %1.")
                              .arg(QString::fromStdString(opening.reason))
                        : doc::loadFailure(request.file, opening.reason));
        return request.refused();
    }
    OpenedImage &document = *opening.document;
    // A short image is warned about but still used.
    if (const QString warning = document.shortImageWarning(); !warning.isEmpty())
        say(stderr, warning);
    // Only here, with the image open, is the map number held to this image's last map; requestOf
    // checked it only against the largest number any image takes.
    if (request.start && request.start->number > document.lastMap()) {
        say(stderr, doc::invalidValueMessage(fields::Field::Number, document.lastMap()));
        return request.refused();
    }
    const fields::FieldTexts texts = textsOf(request, document);
    switch (request.action) {
    case Request::Print:
        // The image names the map itself, so no sources' name is passed.
        return print(request, {doc::kindName(document.kind()),
                               document.held().location,
                               document.held().amount,
                               &document,
                               {}});
    case Request::Check:
        return check(request, document, texts);
    case Request::Save:
    case Request::Patch:
        break;
    }
    // Each value that is not given on the command line is the image's own, so --money alone keeps
    // the start as it was.
    const fields::StartValues values{request.start.value_or(document.held().location),
                                     request.money.value_or(document.held().amount)};
    return report(request.action == Request::Save ? doc::saveImage(document, values)
                                                  : doc::savePatch(document, values, request.patchPath));
}

} // namespace

Outcome run(const QStringList &arguments, const std::vector<std::string> &localArguments)
{
    QCommandLineParser parser;
    // Answers --help, --version and usage errors before anything is opened; an Outcome with no
    // exit code tells the caller to open the window.
    parser.setApplicationDescription(QStringLiteral(PROJECT_DESCRIPTION "."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const Options options;
    parser.addOptions({options.print, options.json, options.start, options.money, options.patch,
                       options.check, options.hour});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("The image to open, as Open ROM would."),
                                 QStringLiteral("[file]"));
    // Every usage error prints the error, a blank line, the help and the uses on standard error,
    // and gives exit code 2.
    const auto usageError = [&](const QString &error) {
        say(stderr, error + QStringLiteral("\n\n") + parser.helpText() + kUses);
        return Outcome{Usage, {}, {}};
    };
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    // Qt's own options need a display: --help-all says what --help says.
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        std::fputs(qPrintable(parser.helpText() + kUses), stdout);
        return {Done, {}, {}};
    }
    if (parser.isSet(version)) {
        say(stdout,
            QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion());
        return {Done, {}, {}};
    }
    const QStringList files = parser.positionalArguments();
    // A second file is refused rather than ignored.
    if (files.size() > 1)
        return usageError(QStringLiteral("Unexpected argument '%1': one file at most.").arg(files.at(1)));
    // The window, with a file or none.
    if (parser.optionNames().isEmpty())
        return {std::nullopt, files.value(0), localFileOf(arguments, localArguments, files.value(0))};

    auto request = requestOf(parser, options, files);
    // Refusals of how the options are combined get the help text; a refused value gives only its
    // sentence and its own exit code.
    if (const auto *refusal = std::get_if<Refusal>(&request)) {
        if (refusal->usage)
            return usageError(refusal->sentence);
        say(stderr, refusal->sentence);
        return {refusal->exitCode, {}, {}};
    }
    Request &asked = std::get<Request>(request);
    // The local name can be found only now, once requestOf has chosen the file.
    asked.localFile = localFileOf(arguments, localArguments, asked.file);
    return {runOn(asked), {}, {}};
}

} // namespace cli
