#pragma once

#include "FieldRules.h"
#include "MapReader.h"
#include "RomPatcher.h"
#include "TownMapPlaces.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class Desktop;
class Document;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;
class QTreeWidget;
class TownMapView;

// The Town Map window: the Pokégear's map of the region of the start in the boxes, drawn from the image, with
// the player's icon on the start's landmark. It follows the boxes, and offers back a map of a landmark
// picked on it (shown in the Map window) or one of the game's spawn points.
class TownMapWindow : public QWidget {
    Q_OBJECT

public:
    TownMapWindow(QWidget *owner, Desktop &desktop);

    // Shows the document and follows it: its image and spawn points, its values, hour and player; a map or a
    // spawn point chosen here goes to it.
    void follow(Document &document);
    // Shows the window; the first time beside its owner, never over keepClear.
    void open(const QRect &keepClear);

signals:
    void mapChosen(int group, int number);
    void spawnPointChosen(const rom::StartLocation &point);

private:
    // The loaded image's maps, or null and the sentence that says why there are none, its release, its path,
    // beside which pictures are proposed, and its spawn points; shown with the next location.
    void setMaps(std::shared_ptr<const maps::MapReader> reader, const QString &whyNoMaps,
                 const maps::Release &release, const QString &imagePath,
                 std::vector<rom::StartLocation> spawnPoints);
    // The values' texts, and the hour at which the spawn points are judged.
    void showLocation(const fields::FieldTexts &texts, maps::TimeOfDay time);
    void setPlayer(maps::Player player);
    // Entry 0, the start, as last saved.
    void setSpawnPoints(std::vector<rom::StartLocation> spawnPoints);
    void makeControls();
    void layOut();
    void connectControls();
    void showRegion(maps::Region region);
    maps::TownMapScreen shownScreen(int cursor) const;
    void draw();
    void pickLandmark(int id);
    void listSpawnPoints();
    void savePicture();
    const maps::TownMap *town() const;

    Desktop &m_desktop;
    std::shared_ptr<const maps::MapReader> m_reader;
    const maps::Release *m_release = &maps::Release::goldSilver();
    QString m_imagePath;
    std::vector<rom::StartLocation> m_spawnLocations;
    std::vector<doc::SpawnPoint> m_spawnPoints;
    maps::Player m_player = maps::Player::Boy;
    maps::TimeOfDay m_time = maps::TimeOfDay::Day;
    doc::TownMapStart m_start;
    maps::Region m_region = maps::Region::Johto;
    int m_cursor = 0;
    std::optional<int> m_hovered;
    std::vector<doc::LandmarkMap> m_landmarkMaps;
    bool m_placed = false;

    QLabel *m_unreadable;
    QTabBar *m_regions;
    QComboBox *m_zoom;
    QPushButton *m_save;
    TownMapView *m_view;
    QLabel *m_landmarkCaption;
    QListWidget *m_maps;
    QTreeWidget *m_spawns;
    QPushButton *m_useSpawn;
    QLabel *m_status;
};
