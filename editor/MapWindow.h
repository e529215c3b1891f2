#pragma once

#include "FieldRules.h"
#include "MapEvents.h"
#include "MapNote.h"
#include "TimeOfDay.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class Desktop;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace maps {
class MapReader;
}

// The Map window: the start map drawn from the image as the game shows it at the chosen hour, with its people
// and the player, the start step framed on it. It follows the location boxes, and offers a step (a click) or
// a map (the picker) back to them.
class MapWindow : public QWidget {
    Q_OBJECT

public:
    MapWindow(QWidget *owner, Desktop &desktop);

    // The loaded image's maps, or null and why they cannot be read. Shared, so that a load replacing them
    // never leaves this window drawing from freed ones.
    void setMaps(std::shared_ptr<const maps::MapReader> reader, const QString &failure);
    void showLocation(const fields::FieldTexts &texts);
    // Shows the window beside its owner, never over it, large enough for the map where the screen allows,
    // with the start step in the middle of the view.
    void open();

signals:
    void stepChosen(int x, int y);
    void mapChosen(int group, int number);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillPicker();
    void drawMap();
    void showPicture();
    void paintMarks(QImage &shown) const;
    void dimUnreached(QImage &shown) const;
    void showFrame();
    QRect playerArea() const;
    QRect mapArea() const;
    void showStatus();
    void showWarpUnder(const QPoint &mouse);
    void savePicture();
    void saveFirstScreen();
    void placeBesideOwner();
    void growToFitMap();
    QSize sizeForMap() const;
    void centreOnStart();
    int zoom() const;
    std::optional<QPoint> startStep() const;
    maps::TimeOfDay timeOfDay() const;
    // The step the player stands on, when it lies on the drawn map.
    std::optional<QPoint> startOnMap() const;

    Desktop &m_desktop;
    std::shared_ptr<const maps::MapReader> m_reader;
    fields::FieldTexts m_texts;
    std::optional<fields::NamedMap> m_map;
    QImage m_drawn; // the map with its margin, 1 pixel a pixel, with its people when they are shown
    int m_margin = 0;
    QImage m_player; // the player's sprite, 1 pixel a pixel; null while people are not shown
    std::optional<maps::MapEvents> m_events;
    QRect m_frame; // the start step on the shown picture; empty when there is none
    QString m_drawFailure;
    QString m_peopleFailure;
    std::vector<maps::Connection> m_brokenConnections;
    QString m_warpUnderMouse;

    QLabel *m_unreadable;
    QComboBox *m_picker;
    QComboBox *m_zoom;
    QPushButton *m_save;
    QCheckBox *m_people;
    QCheckBox *m_marks;
    QLabel *m_legend;
    QCheckBox *m_firstScreen;
    QCheckBox *m_reach;
    QComboBox *m_time;
    QPushButton *m_saveFirstScreen;
    QScrollArea *m_scroll;
    QLabel *m_picture;
    QWidget *m_stepFrame;
    QWidget *m_screenFrame;
    QLabel *m_playerView;
    QLabel *m_status;
};
