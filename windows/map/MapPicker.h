#pragma once

#include <QComboBox>

namespace maps {
class MapCatalogue;
class MapReader;
} // namespace maps

// Every map of the image's game's list by name, with the location name the image gives it; typing finds a map
// by any part of its name, case ignored, the best match first, and Enter takes the first.
class MapPicker final : public QComboBox {
    Q_OBJECT

public:
    explicit MapPicker(QWidget *parent);

    // The maps of this image's game, named as this image names their places; none without the image's maps.
    void fill(const maps::MapReader *reader, const maps::MapCatalogue &catalogue);
    void select(int group, int number);

signals:
    void mapChosen(int group, int number);

private:
    class Matches;

    void takeBestMatch();

    Matches *m_matches;
};
