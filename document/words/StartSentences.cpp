/*
 * Turns judged starts and the Map window's facts into sentences. startSentences reads a
 * StartView's first frame and then its walk; startJudgement words one step of the Starts overlay
 * and is used both by stepUnderMouse here and by the spawn point list. mapStatus joins the facts
 * into one status line, then appends startSentences and the nearest-start sentence. Only strings
 * are built here; the image is read elsewhere.
 */
#include "StartSentences.h"

#include "MapCatalogue.h"
#include "MapNote.h"

#include <QLocale>

#include <algorithm>

namespace doc {

QStringList reachedNames(const maps::Walk &walk, const maps::MapCatalogue &catalogue)
{
    QStringList reached;
    // Warps are read before edges, so maps reached by warps are named first. Duplicates are
    // dropped by name, so two maps that share a catalogue name appear once.
    for (const auto *ways : {&walk.warps, &walk.edges}) {
        for (const maps::WayOut &way : *ways) {
            if (const QString name = catalogueName(catalogue, way.group, way.number); !reached.contains(name))
                reached << name;
        }
    }
    return reached;
}

QString entranceName(maps::Entrance entrance)
{
    switch (entrance) {
    case maps::Entrance::Door:
        return QStringLiteral("door");
    case maps::Entrance::Staircase:
        return QStringLiteral("staircase");
    case maps::Entrance::Cave:
        return QStringLiteral("cave entrance");
    case maps::Entrance::None:
        break;
    }
    // None, and any value outside the enum, is called a warp.
    return QStringLiteral("warp");
}

QStringList startSentences(const maps::MapResult<maps::StartView> &start, const maps::MapCatalogue &catalogue)
{
    // A start that could not be read gives a single sentence carrying the reason.
    if (!start.ok())
        return {QStringLiteral("What the game does from here cannot be read: %1.")
                    .arg(QString::fromStdString(start.error().reason))};
    const maps::FirstFrame &frame = start.value().frame;
    const maps::Walk &walk = start.value().walk;
    QStringList sentences;
    if (frame.entrance != maps::Entrance::None)
        sentences << QStringLiteral("%1 is a %2: the game walks the player down to %3.")
                         .arg(stepName(frame.start), entranceName(frame.entrance), stepName(frame.standing));
    // Finds the first figure that stands on the start step and is on the first screen.
    const auto onStart = std::ranges::find_if(frame.people, [&](const maps::Figure &figure) {
        return figure.step == frame.start && figure.onFirstScreen;
    });
    if (onStart != frame.people.end())
        sentences << (frame.events.objects[onStart->object].kind == maps::kItemBall
                          ? QStringLiteral("An item ball lies on %1.")
                          : QStringLiteral("A person stands on %1."))
                         .arg(stepName(frame.start));
    if (frame.scriptsMayMove)
        sentences << QStringLiteral("This map's scripts may change who stands where.");
    if (frame.blocksMayChange)
        sentences << QStringLiteral("This map's scripts may change some of its blocks.");
    if (frame.storyHides)
        sentences << QStringLiteral("No story flags are set: people the story hides may be here.");
    if (frame.sceneOnArrival)
        sentences << kSceneOnArrival;
    const QStringList reached = reachedNames(walk, catalogue);
    // With no map reached, the player cannot leave on foot; otherwise the names are joined with ",
    // ".
    sentences << (reached.isEmpty()
                      ? kCannotLeaveOnFoot
                      : QStringLiteral("On foot the player reaches: %1.").arg(reached.join(", ")));
    if (walk.passesCoordEvent)
        sentences << QStringLiteral("A script may stop the player on the way.");
    if (walk.seenByTrainer)
        sentences << QStringLiteral("A trainer may see the player on the way.");
    if (!frame.unusedCollisions.empty()) {
        QStringList codes;
        for (const std::uint8_t collision : frame.unusedCollisions)
            codes << QString::number(collision, 16).toUpper();
        sentences << QStringLiteral("This map has ledges or one-sided walls that no released map has (%1): "
                                    "the walk follows the game's code for them, untried in the game.")
                         .arg(codes.join(QStringLiteral(", ")));
    }
    return sentences;
}

QString startJudgement(const maps::StepStart &start)
{
    // Any kind other than WalksAway and CannotLeave is worded as a step he cannot stand on.
    QStringList said{start.kind == maps::StartKind::WalksAway ? QStringLiteral("a start here walks away")
                     : start.kind == maps::StartKind::CannotLeave
                         ? QStringLiteral("a start here cannot leave")
                         : QStringLiteral("he cannot stand here")};
    if (start.walkedOff)
        said << QStringLiteral("the game walks him off at once");
    if (start.scripted)
        said << QStringLiteral("a script may change it");
    return said.join(QStringLiteral(", "));
}

QString stepUnderMouse(maps::Step step, const StepMarks &marks)
{
    QStringList said{marks.event};
    if (marks.start)
        said << startJudgement(*marks.start);
    if (marks.reached)
        said << (*marks.reached ? QStringLiteral("he reaches it on foot")
                                : QStringLiteral("he cannot reach it on foot"));
    // An empty event text, which stepUnderMouse gets when events are not marked, is dropped. Where
    // nothing remains, only the step is named, as in "X 3, Y 4".
    said.removeAll(QString());
    return said.isEmpty() ? stepName(step)
                          : stepName(step) + QStringLiteral(": ") + said.join(QStringLiteral("; "));
}

QString startsCount(const maps::Starts &starts)
{
    // Steps of the kinds WalksAway, CannotLeave and CannotStand give "Of 2 steps where the player
    // can stand, 1 let him walk away."
    const auto standing = std::ranges::count_if(
        starts.steps, [](maps::StepStart step) { return step.kind != maps::StartKind::CannotStand; });
    const auto walking = std::ranges::count(starts.steps, maps::StartKind::WalksAway, &maps::StepStart::kind);
    return QStringLiteral("Of %1 steps where the player can stand, %2 let him walk away.")
        .arg(standing)
        .arg(walking);
}

namespace {

QString sideName(maps::Direction side)
{
    switch (side) {
    case maps::North:
        return QStringLiteral("north");
    case maps::South:
        return QStringLiteral("south");
    case maps::West:
        return QStringLiteral("west");
    case maps::East:
        break;
    }
    // East, and any value outside the enum.
    return QStringLiteral("east");
}

QString groundWarning(maps::Step step, maps::Ground ground)
{
    switch (ground) {
    case maps::Ground::Land:
        return {};
    case maps::Ground::Water:
        return stepName(step) + QStringLiteral(" is water");
    case maps::Ground::Wall:
        return stepName(step) + QStringLiteral(" is a wall");
    }
    // Reached only for a value outside the enum.
    return {};
}

} // namespace

QString mapStatus(const MapFacts &facts, const std::optional<maps::MapResult<maps::StartView>> &start,
                  const maps::MapCatalogue &catalogue)
{
    QStringList parts{facts.underMouse, facts.name};
    if (facts.location)
        parts << *facts.location;
    // The size is shown as last index plus one: lastX 19 and lastY 17 give "20 × 18 steps".
    parts << QStringLiteral("%1 × %2 steps").arg(facts.size.lastX() + 1).arg(facts.size.lastY() + 1);
    if (!facts.drawFailure.isEmpty())
        parts << QStringLiteral("cannot be drawn: %1").arg(facts.drawFailure);
    if (!facts.peopleFailure.isEmpty())
        parts << QStringLiteral("its people cannot be drawn: %1").arg(facts.peopleFailure);
    for (const maps::Connection &connection : facts.brokenConnections)
        parts << QStringLiteral(
                     "its connection %1 to map %2/%3 cannot be read, so that side shows the border")
                     .arg(sideName(connection.direction))
                     .arg(connection.group)
                     .arg(connection.number);
    if (facts.start) {
        // The ground is only worded for a step inside the map. Land gives an empty part, which is
        // removed below.
        if (!facts.size.contains(facts.start->x, facts.start->y))
            parts << QStringLiteral("%1 is outside the map").arg(stepName(*facts.start));
        else if (facts.startGround)
            parts << groundWarning(*facts.start, *facts.startGround);
    }
    // Without such a font the names show as empty boxes; the package and tools/run.sh bring one, a build
    // from source elsewhere may lack it.
    if (facts.namesWithoutFont)
        parts << QStringLiteral("no Japanese font is installed to show the names; install one, such as "
                                "fonts-vlgothic");
    // Removes empty parts, such as an empty underMouse or a land warning, so that no empty segment
    // sits between the " — " separators.
    parts.removeAll(QString());
    QString text = parts.join(QStringLiteral(" — "));
    if (start)
        text += QStringLiteral(". ") + startSentences(*start, catalogue).join(QLatin1Char(' '));
    if (facts.nearest)
        text += QLatin1Char(' ') + nearestSentence(*facts.nearest);
    // First, so that the status line's fixed height never cuts it off.
    return facts.gameWord.isEmpty() ? text : facts.gameWord + QLatin1Char(' ') + text;
}

} // namespace doc
