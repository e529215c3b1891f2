#pragma once

#include <QString>

// Where the games come from and keep their states: the installed play program and the user's cache, or a
// test's.
class GamePlaces {
public:
    // The program that plays a game (verindel-play), or an empty path where it is not installed.
    virtual QString playProgram() = 0;
    // A folder where games keep states from before the spawn for the next game, or an empty path for none.
    virtual QString stateFolder() = 0;

protected:
    ~GamePlaces() = default;
};
