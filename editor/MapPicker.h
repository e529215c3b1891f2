#pragma once

#include <QComboBox>

namespace maps {
class MapReader;
}

// Every map of the built-in list by name, with the location name the image gives it; typing finds a map by
// any part of its name.
class MapPicker final : public QComboBox {
    Q_OBJECT

public:
    explicit MapPicker(QWidget *parent);

    // The maps of this image, or none.
    void fill(const maps::MapReader *reader);
    void select(int group, int number);

signals:
    void mapChosen(int group, int number);
};
