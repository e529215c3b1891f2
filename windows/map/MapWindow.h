#pragma once

#include "FieldRules.h"
#include "MapDrawing.h"
#include "MapNote.h"
#include "MapReader.h"

#include <QWidget>

#include <memory>
#include <optional>

class Desktop;
class Document;
class MapPicker;
class MapView;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// The Map window: the start map drawn from the image as the game shows it at the chosen hour, with its people
// and the player, the start step framed on it, and what the game does there in words, or from every step at
// once. It follows the location boxes, and offers a step (a click, an arrow key, the nearest start that
// works) or a map (the picker) back to them.
class MapWindow : public QWidget {
    Q_OBJECT

public:
    MapWindow(QWidget *owner, Desktop &desktop);

    // Shows the document and follows it: its image, the start judged from its values at its hour, its player
    // and the game's word; a step, a map or an hour chosen here goes to it.
    void follow(Document &document);

    // The loaded image's maps, or null and the sentence that says why there are none, its release, and its
    // path, beside which pictures are proposed; shown with the next location. Shared, so that a load
    // replacing them never leaves this window drawing from freed ones.
    void setMaps(std::shared_ptr<const maps::MapReader> reader, const QString &whyNoMaps,
                 const maps::Release &release, const QString &imagePath);
    // The boxes' texts, what a new game does with the start they hold (none without a step of the map), and
    // the nearest start that works where it does not.
    void showLocation(const fields::FieldTexts &texts,
                      const std::optional<maps::MapResult<maps::StartView>> &start,
                      const std::optional<doc::NearestStart> &nearest);
    maps::TimeOfDay timeOfDay() const;
    // Whom the game puts at the start, where it offers a choice: the picture and the first screen show him or
    // her.
    void setPlayer(maps::Player player);
    // Shows the window; the first time beside its owner, never over it and never over keepClear.
    void open(const QRect &keepClear);
    // Whether Play and Check in the Game can start, and why not.
    void setPlayable(bool playable, const QString &why);
    // What the game said of the start in the boxes, or how far it has come; empty for nothing.
    void showGameWord(const QString &word);

signals:
    void stepChosen(int x, int y);
    void mapChosen(int group, int number);
    void timeOfDayChanged();
    void playRequested();
    void checkRequested();

private:
    void makeControls();
    void layOut();
    void connectControls();
    void drawMap();
    void showStart();
    void showStatus();
    void showStepUnder(std::optional<maps::Step> step);
    QString eventAt(maps::Step step) const;
    void place(const QRect &keepClear);
    QSize sizeAround(QSize view) const;
    void savePicture();
    void saveFirstScreen();
    QString proposedPicture() const;
    std::optional<maps::Step> startStep() const;
    bool startOnMap() const;

    Desktop &m_desktop;
    std::shared_ptr<const maps::MapReader> m_reader;
    const maps::Release *m_release = &maps::Release::goldSilver();
    QString m_imagePath;
    maps::Player m_player = maps::Player::Boy;
    fields::FieldTexts m_texts;
    std::optional<doc::NamedMap> m_map;
    std::optional<maps::MapResult<maps::StartView>> m_start;
    std::optional<doc::NearestStart> m_nearest;
    MapDrawing m_drawing;
    QString m_underMouse;
    QString m_gameWord;
    bool m_placed = false;

    QLabel *m_unreadable;
    MapPicker *m_picker;
    QComboBox *m_zoom;
    QPushButton *m_save;
    QCheckBox *m_people;
    QCheckBox *m_marks;
    QLabel *m_legend;
    QCheckBox *m_firstScreen;
    QCheckBox *m_reach;
    QCheckBox *m_starts;
    QLabel *m_startsLegend;
    QPushButton *m_useNearest;
    QComboBox *m_time;
    QPushButton *m_saveFirstScreen;
    QPushButton *m_play;
    QPushButton *m_check;
    MapView *m_view;
    QLabel *m_status;
};
