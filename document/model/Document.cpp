/*
 * Holds what the editor shows and edits: an opened image, or a project with its optional built
 * image, the field texts, the time of day, the chosen player and the undo history, and announces
 * each change by signal. Loading goes through setLoaded, which fills the boxes and restarts the
 * history. Edits go through setValues, which judges the start again only when the location moved,
 * and the choose methods then record a history step. judge derives the judged start, the nearest
 * start and the map note from the texts and whatever maps are available. Playing is delegated to a
 * GameRuns object, whose word changes are passed on as gameWordChanged.
 */
#include "Document.h"

#include "FileOperations.h"
#include "GameRuns.h"
#include "Messages.h"

Document::Document(GamePlaces &places, QObject *parent) : QObject(parent), m_runs(new GameRuns(*this, places))
{
    // The money box shows the hint until a load brings a money value.
    m_values.texts.money = fields::kMoneyHint;
    connect(m_runs, &GameRuns::wordChanged, this, &Document::gameWordChanged);
}

void Document::setImage(OpenedImage image)
{
    m_image = std::move(image);
    // Opening an image leaves any project behind.
    m_project.reset();
    // An image passes no money, so the money box keeps its text.
    setLoaded(m_image->held().location, std::nullopt);
}

void Document::setProject(sources::Project project, std::optional<OpenedImage> built, const QString &noImage)
{
    m_image = std::move(built);
    m_project = std::move(project);
    m_noImage = noImage;
    setLoaded(m_project->start, m_project->money);
}

void Document::setLoaded(const rom::StartLocation &location, std::optional<std::uint32_t> money)
{
    // imageChanged is emitted first, so listeners see the new image before the values derived from
    // it.
    emit imageChanged();
    if (money) {
        const QString text = QString::number(*money);
        // Money above the box's limit shows the limit. A text that limitedText leaves alone is
        // kept as it is.
        m_values.texts.money = fields::limitedText(fields::Field::Money, lastMap(), text).value_or(text);
    }
    setLocation(location);
    // Restarting the history from the loaded values keeps undo from reaching the previous image's
    // values.
    m_history.restart(m_values);
    emit historyChanged();
}

QString Document::path() const
{
    return m_project ? m_project->folder : imagePath();
}

QString Document::kindName() const
{
    if (!m_project)
        return m_image ? doc::kindName(m_image->kind()) : QString();
    // A project's kind comes from its built image's kind, where there is one, and the images named
    // in its folder.
    return doc::projectKindName(m_image ? std::optional(m_image->kind()) : std::nullopt,
                                sources::namedImages(m_project->folder));
}

// A project's sources were read again as written: its built image plays what they hold now.
void Document::markSaved()
{
    // Only a project with a built image has anything to take from its sources.
    if (m_project && m_image)
        m_image->holdFromSources(doc::heldBySources(*m_project));
    emit saved();
}

std::shared_ptr<const maps::MapReader> Document::maps() const
{
    return m_image ? m_image->maps() : nullptr;
}

QString Document::whyNoMaps() const
{
    // Without an image, the reason comes from the project load. With maps there is no reason, and
    // otherwise the reader's failure is given.
    if (!m_image)
        return m_noImage;
    if (m_image->maps())
        return {};
    return QStringLiteral("This image's maps cannot be shown: %1.").arg(m_image->mapsFailure());
}

QString Document::imagePath() const
{
    return m_image ? m_image->path() : QString();
}

std::vector<rom::StartLocation> Document::spawnPoints() const
{
    return m_image ? m_image->spawnPoints() : std::vector<rom::StartLocation>();
}

const maps::Release &Document::release() const
{
    return m_image ? m_image->release() : maps::Release::goldSilver();
}

// A project without its image takes the maps its sources number.
unsigned Document::lastMap() const
{
    if (m_image)
        return m_image->lastMap();
    if (!m_project)
        return fields::kGoldSilverLastMap;
    // A project whose sources name no maps gives 0. Otherwise the highest number is taken, capped
    // at the largest map number.
    unsigned last = 0;
    for (const auto &[name, map] : m_project->maps)
        last = std::max(last, static_cast<unsigned>(map.number));
    return std::min(last, fields::kLargestMapNumber);
}

void Document::setValues(const EditedValues &values)
{
    // Equal values emit nothing and judge nothing.
    if (values == m_values)
        return;
    const fields::FieldTexts &before = m_values.texts, &after = values.texts;
    // Only bank, map number, x and y count as a move. A money change alone skips judge.
    const bool moved = after.bank != before.bank || after.number != before.number || after.x != before.x
                       || after.y != before.y;
    m_values = values;
    // The start's judgement walks the map; the money leaves it as it is.
    if (moved)
        judge();
    emit valuesChanged();
}

// Nothing is recorded before an image is opened: there is nothing to save yet.
void Document::record()
{
    if (!isLoaded())
        return;
    m_history.record(m_values);
    emit historyChanged();
}

void Document::recordTyping(fields::Field box)
{
    if (!isLoaded())
        return;
    m_history.recordTyping(m_values, box);
    emit historyChanged();
}

void Document::endTyping()
{
    m_history.endTyping();
}

bool Document::canUndo() const
{
    return isLoaded() && m_history.canUndo();
}

bool Document::canRedo() const
{
    return isLoaded() && m_history.canRedo();
}

void Document::undo()
{
    // historyChanged is emitted even when nothing was taken. setValues records nothing, so an undo
    // is not itself recorded.
    if (const auto taken = m_history.undo())
        setValues(*taken);
    emit historyChanged();
}

void Document::redo()
{
    if (const auto taken = m_history.redo())
        setValues(*taken);
    emit historyChanged();
}

void Document::chooseStep(int x, int y)
{
    // Only x and y change, and the choice becomes one history step.
    setLocationTexts(std::nullopt, std::nullopt, x, y);
    record();
}

// With the start on a step of it from which he can walk away, where the map has one.
void Document::chooseMap(int group, int number)
{
    // The current step, or a default step when the texts do not read as one, guides where on the
    // picked map he starts. Without a step, only group and number change and x and y keep their
    // texts.
    const auto step = doc::startOnPickedMap(maps().get(), spawnPoints(), group, number,
                                            doc::startStep(m_values.texts).value_or(maps::Step{}), m_time);
    if (step)
        setLocationTexts(group, number, step->x, step->y);
    else
        setLocationTexts(group, number, std::nullopt, std::nullopt);
    record();
}

void Document::chooseLocation(const rom::StartLocation &location)
{
    setLocation(location);
    record();
}

void Document::useNearestStart()
{
    // Nothing happens without a nearest start or one that has a step.
    if (m_nearest && m_nearest->step)
        chooseStep(m_nearest->step->x, m_nearest->step->y);
}

void Document::setTimeOfDay(maps::TimeOfDay time)
{
    if (time == m_time)
        return;
    m_time = time;
    // The judgement depends on the time of day, so it is made again.
    judge();
    emit valuesChanged();
}

maps::Player Document::player() const
{
    // A release without the girl always gives Boy. The chosen player is still kept, for a release
    // that offers her.
    return release().offersGirl() ? m_chosenPlayer : maps::Player::Boy;
}

void Document::setPlayer(maps::Player player)
{
    if (player == m_chosenPlayer)
        return;
    m_chosenPlayer = player;
    // The signal carries the effective player, which may be Boy even after Girl was chosen.
    emit playerChanged(this->player());
}

// As a load puts it into the boxes: a value above a box's limit shows the limit.
void Document::setLocation(const rom::StartLocation &location)
{
    EditedValues values = m_values;
    // A value over a box's limit shows the limit, as the load rule above says.
    const auto limited = [&](fields::Field field, unsigned value) {
        const QString text = QString::number(value);
        return fields::limitedText(field, lastMap(), text).value_or(text);
    };
    values.texts.bank = limited(fields::Field::Bank, location.bank);
    values.texts.number = limited(fields::Field::Number, location.number);
    values.texts.x = limited(fields::Field::X, location.x);
    values.texts.y = limited(fields::Field::Y, location.y);
    // Another image's maps judge the same values anew.
    m_values = values;
    judge();
    emit valuesChanged();
}

void Document::setLocationTexts(std::optional<int> group, std::optional<int> number, std::optional<int> x,
                                std::optional<int> y)
{
    EditedValues values = m_values;
    // Only given values overwrite their box. An absent one leaves its text.
    for (const auto &[value, text] :
         {std::pair{group, &values.texts.bank}, std::pair{number, &values.texts.number},
          std::pair{x, &values.texts.x}, std::pair{y, &values.texts.y}}) {
        if (value)
            *text = QString::number(*value);
    }
    // Going through setValues means unchanged texts emit nothing and money-only changes skip
    // judge.
    setValues(values);
}

void Document::judge()
{
    const fields::FieldTexts &texts = m_values.texts;
    const maps::MapReader *reader = maps().get();
    m_judged = doc::judgedStart(texts, reader, m_time);
    // The nearest start is worked out from the judgement just made, so the order of these lines
    // matters.
    m_nearest = doc::nearestStart(texts, reader, m_time, m_judged);
    // A project without its built image gets a note from its sources and the reason given for the
    // missing image. Otherwise the note comes from the release's catalogue and both judgements.
    m_mapNote = m_project && !m_image ? doc::projectNote(texts, *m_project, m_noImage)
                                      : doc::mapNote(texts, release().catalogue, reader, m_judged, m_nearest);
}
