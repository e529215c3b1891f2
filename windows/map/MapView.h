#pragma once

#include "MapEvents.h"
#include "Walk.h"

#include <QImage>
#include <QScrollArea>

#include <optional>

class QLabel;

// The Map window's picture: the map with its margin dimmed, at a zoom, centred on a dark view that scrolls
// where the map does not fit; over it the start step's frame, the player, the first screen's outline and
// the shades of the steps the player cannot reach or of the starts that fail, each moved or repainted without
// drawing the map again. With the picture focused, the arrow keys move the start.
class MapView : public QScrollArea {
    Q_OBJECT

public:
    explicit MapView(QWidget *parent);

    // The map 1 pixel a pixel with its margin, its events and the player's sprite; a null map shows nothing.
    void setMap(const QImage &drawn, int margin, const std::optional<maps::MapEvents> &events,
                const QImage &player);
    void setZoom(int zoom);
    void setMarksShown(bool shown);
    void setFirstScreenShown(bool shown);
    // The start step, and whether the player stands on it; none while the boxes hold no step.
    void setStart(std::optional<maps::Step> start, bool onMap);
    // The steps not reached are shaded; without a walk, none.
    void setReach(const std::optional<maps::Walk> &walk);
    // Every step shaded by what a start there does; none shows nothing.
    void setStarts(const std::optional<maps::Starts> &starts);
    void describe(const QString &name, const QString &description);
    // The tip over the picture: what lies under the mouse.
    void setStepTip(const QString &tip);

    bool hasMap() const { return !m_drawn.isNull(); }
    QSize pictureSize() const;
    // The map's own area, 1 pixel a pixel, with the starts' shades where shown and the player on the start.
    QImage ownArea() const;
    // The step of the map under a point of the picture; it may lie in the margin.
    maps::Step stepAt(QPoint pixel) const;

signals:
    // A click on a step, or an arrow key from the start while the picture has the focus.
    void stepClicked(maps::Step step);
    // Where the mouse is over the picture; none once it leaves.
    void stepHovered(std::optional<maps::Step> step);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPicture();
    void showOverlays();
    void showShades();
    void centreOnStart();
    QRect mapArea() const;

    QImage m_drawn;
    int m_margin = 0;
    std::optional<maps::MapEvents> m_events;
    QImage m_player;
    int m_zoom = 2;
    bool m_marks = false;
    bool m_firstScreen = false;
    std::optional<maps::Walk> m_walk; // whose unreached steps are shaded
    std::optional<maps::Starts> m_starts;
    std::optional<maps::Step> m_start;
    bool m_onMap = false;
    QRect m_frame; // the start step on the shown picture; empty when there is none

    QLabel *m_picture;
    QWidget *m_reach;
    QWidget *m_startsShade;
    QWidget *m_screenFrame;
    QLabel *m_playerView;
    QWidget *m_stepFrame;
};
