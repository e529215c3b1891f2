#pragma once

#include "MapReader.h"

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

// A map as the Map window shows it, at an hour: with its people and the player where they can be read, and
// without them, saying why, where they cannot.
struct MapDrawing {
    QImage picture; // null where the map cannot be drawn
    int margin = 0;
    QImage player;                         // null without people
    std::optional<maps::MapEvents> events; // of a map drawn
    std::vector<maps::Connection> brokenConnections;
    QString failure;       // why it cannot be drawn
    QString peopleFailure; // why its people cannot
};

MapDrawing drawMap(const maps::MapReader &reader, int group, int number, maps::TimeOfDay time, bool people,
                   maps::Player player = maps::Player::Boy);
