#pragma once

#include "MapNote.h"
#include "OpenedImage.h"
#include "ProjectSources.h"
#include "ValuesHistory.h"

#include <QObject>
#include <QString>

#include <optional>

class GamePlaces;
class GameRuns;

// What every face of the program shows and edits: the image or the project folder opened last, the values
// given for it with their history, the hour and the player the game is asked about, the start judged from
// them, and the game's runs. Each change is announced; the windows listen, and none hands another a piece of
// it.
class Document : public QObject {
    Q_OBJECT

public:
    // The games come from places and keep their states there.
    Document(GamePlaces &places, QObject *parent = nullptr);

    // None before the first image is opened; for a project, its built image, where one is current.
    const OpenedImage *image() const { return m_image ? &*m_image : nullptr; }
    OpenedImage *image() { return m_image ? &*m_image : nullptr; }
    // Another image: its start goes into the location boxes, the money and its presets stay, nothing of the
    // image before can be undone, and its games end.
    void setImage(OpenedImage image);
    // A project folder, with the built image that shows its maps and plays its game or the sentence that
    // says why there is none: as another image, with the money of its sources in the money box.
    void setProject(sources::Project project, std::optional<OpenedImage> built, const QString &noImage);
    // None unless a project was opened last.
    sources::Project *project() { return m_project ? &*m_project : nullptr; }
    bool isProject() const { return m_project.has_value(); }
    // An image or a project is open: there is something to save.
    bool isLoaded() const { return m_image || m_project; }
    // The image's path or the project's folder, and its kind as the main window names it.
    QString path() const;
    QString kindName() const;
    // The image or the project as saved: the start it now holds.
    void markSaved();

    // The loaded image's maps (none before a load or where they cannot be read) or the sentence that says
    // why there are none, release, path, spawn points (entry 0 the start as saved), and the largest number
    // the Map Number box takes. Shared maps, so that a window drawing from them keeps them past a load of
    // another image.
    std::shared_ptr<const maps::MapReader> maps() const;
    QString whyNoMaps() const;
    const maps::Release &release() const;
    QString imagePath() const;
    std::vector<rom::StartLocation> spawnPoints() const;
    unsigned lastMap() const;

    const EditedValues &values() const { return m_values; }
    // Values given as they stand in the boxes; no step of Undo by itself.
    void setValues(const EditedValues &values);
    // The values as they stand make a step of Undo; typing in one box is one step until another change.
    void record();
    void recordTyping(fields::Field box);
    void endTyping();
    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();

    // The location values set together as one step of Undo: a step of the map, a map (with a step of it from
    // which he can walk away, where it has one), or a spawn point.
    void chooseStep(int x, int y);
    void chooseMap(int group, int number);
    void chooseLocation(const rom::StartLocation &location);
    void useNearestStart();

    maps::TimeOfDay timeOfDay() const { return m_time; }
    void setTimeOfDay(maps::TimeOfDay time);
    // The one chosen where the game asks boy or girl; the boy elsewhere.
    maps::Player player() const;
    void setPlayer(maps::Player player);

    // What a new game does with the start the values hold at the hour; none without a step of a map.
    const std::optional<maps::MapResult<maps::StartView>> &judgedStart() const { return m_judged; }
    const std::optional<doc::NearestStart> &nearest() const { return m_nearest; }
    // What the note says of the start, without the game's word.
    const QString &mapNote() const { return m_mapNote; }

    GameRuns &runs() { return *m_runs; }
    const GameRuns &runs() const { return *m_runs; }

signals:
    void imageChanged();
    void saved();
    // The values, or what is judged of them: another hour, player or image.
    void valuesChanged();
    void historyChanged();
    void playerChanged(maps::Player player);
    // What the game said of the values, or how far it has come; empty for nothing.
    void gameWordChanged(const QString &word);

private:
    void setLoaded(const rom::StartLocation &location, std::optional<std::uint32_t> money);
    void setLocation(const rom::StartLocation &location);
    void setLocationTexts(std::optional<int> group, std::optional<int> number, std::optional<int> x,
                          std::optional<int> y);
    void judge();

    std::optional<OpenedImage> m_image;
    std::optional<sources::Project> m_project;
    QString m_noImage; // a project's, where it has no current built image
    EditedValues m_values;
    ValuesHistory m_history;
    maps::TimeOfDay m_time = maps::TimeOfDay::Day; // the intro's
    maps::Player m_chosenPlayer = maps::Player::Boy;
    std::optional<maps::MapResult<maps::StartView>> m_judged;
    std::optional<doc::NearestStart> m_nearest;
    QString m_mapNote;
    GameRuns *m_runs;
};
