#include "MapWindow.h"

#include "MapView.h"
#include "StartSentences.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QLabel>

#include <algorithm>

// The Map window's status line: the map, what keeps it from being shown whole and what the game does with the
// start, and what lies under the mouse.

void MapWindow::showStatus()
{
    if (!m_reader || !m_map) {
        m_status->clear();
        return;
    }
    if (!m_map->size) {
        m_status->setText(doc::kNoSuchMap);
        return;
    }
    doc::MapFacts facts{m_underMouse,
                        m_map->name,
                        {},
                        *m_map->size,
                        m_drawing.failure,
                        m_drawing.peopleFailure,
                        m_drawing.brokenConnections,
                        startStep(),
                        {},
                        m_reader->japaneseNames()
                            && QFontDatabase::families(QFontDatabase::Japanese).isEmpty(),
                        m_gameWord,
                        m_nearest};
    if (const auto location = m_reader->locationName(m_map->group, m_map->number); location.ok())
        facts.location = QString::fromStdString(location.value());
    if (facts.start && startOnMap())
        if (const auto ground = m_reader->ground(m_map->group, m_map->number, facts.start->x, facts.start->y);
            ground.ok())
            facts.startGround = ground.value();
    m_status->setText(doc::mapStatus(facts, m_start, m_release->catalogue));
}

// The step under the mouse, in the status line and as the picture's tip: where it is and what the overlays
// shown say of it.
void MapWindow::showStepUnder(std::optional<maps::Step> step)
{
    QString under;
    if (step && m_map && m_map->size && m_map->size->contains(step->x, step->y)) {
        doc::StepMarks marks;
        if (m_marks->isChecked())
            marks.event = eventAt(*step);
        if (m_starts->isChecked())
            if (const auto starts = m_reader->starts(m_map->group, m_map->number, timeOfDay()); starts.ok())
                marks.start = starts.value().at(*step);
        if (m_reach->isChecked() && m_start && m_start->ok())
            marks.reached = m_start->value().walk.reaches(*step);
        under = doc::stepUnderMouse(*step, marks);
    }
    m_view->setStepTip(under);
    if (under != m_underMouse) {
        m_underMouse = under;
        showStatus();
    }
}

// The event the marks show on a step: where a warp leads, a sign, a coordinate event, a hidden item.
QString MapWindow::eventAt(maps::Step step) const
{
    const auto &events = m_drawing.events;
    if (!events)
        return {};
    if (const auto warp = std::ranges::find(events->warps, step, &maps::Warp::step);
        warp != events->warps.end()) {
        const auto entrance = m_reader->entrance(m_map->group, m_map->number, step);
        return QStringLiteral("%1 to %2")
            .arg(doc::entranceName(entrance.ok() ? entrance.value() : maps::Entrance::None),
                 doc::catalogueName(m_release->catalogue, warp->group, warp->number));
    }
    if (std::ranges::find(events->coordEvents, step, &maps::CoordEvent::step) != events->coordEvents.end())
        return QStringLiteral("coordinate event");
    const auto bg = std::ranges::find(events->bgEvents, step, &maps::BgEvent::step);
    if (bg != events->bgEvents.end())
        return bg->kind == maps::kHiddenItem ? QStringLiteral("hidden item") : QStringLiteral("sign");
    return {};
}
