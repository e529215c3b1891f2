#pragma once

#include "ProjectSources.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// A disassembly's project folder reduced to the few text files Verindel reads: the spawn table, the money
// constant and the map constants, in the public disassemblies' form. Its maps are numbered as the synthetic
// images number theirs: group 1 holds Olivine's Pokémon Center and Gym.
namespace synthetic::project {

const QByteArray kSpawnPoints = "DEF NUM_SPAWNS EQU 2\n"
                                "\n"
                                "SpawnPoints:\n"
                                "; entries correspond to SPAWN_* constants\n"
                                "\ttable_width 4\n"
                                "\n"
                                "\tspawn PLAYERS_HOUSE_2F,            3,  3 ; the new game\n"
                                "\tspawn OLIVINE_POKECENTER_1F,       5,  3\n"
                                "\tassert_table_length NUM_SPAWNS\n";
const QByteArray kMoney = "; significant money values\n"
                          "DEF START_MONEY EQU 3000\n"
                          "DEF MOM_MONEY   EQU 2300\n";
const QByteArray kMaps = "MACRO newgroup\n"
                         ";\\1: group id\n"
                         "\tconst_skip\n"
                         "ENDM\n"
                         "\n"
                         "MACRO map_const\n"
                         "\tDEF GROUP_\\1 EQU const_value\n"
                         "ENDM\n"
                         "\n"
                         "\tnewgroup OLIVINE                  ;  1\n"
                         "\tmap_const OLIVINE_POKECENTER_1F,  5,  4 ;  1\n"
                         "\tmap_const OLIVINE_GYM,            5,  8 ;  2\n"
                         "\tendgroup\n"
                         "\n"
                         "\tnewgroup NEW_BARK                 ;  2\n"
                         "\tmap_const PLAYERS_HOUSE_1F,       5,  4 ;  1\n"
                         "\tmap_const PLAYERS_HOUSE_2F,       4,  3 ;  2\n"
                         "\tmap_const A_ROUTE_WITH_A_VERY_LONG_CONSTANT_NAME, 10, 9 ;  3\n"
                         "\tendgroup\n";

// Writes the three files into folder; false where one cannot be written.
inline bool write(const QString &folder, const QByteArray &spawnPoints = kSpawnPoints,
                  const QByteArray &money = kMoney, const QByteArray &maps = kMaps)
{
    for (const auto &[name, text] :
         {std::pair{sources::kSpawnPointsFile, spawnPoints}, std::pair{sources::kMoneyFile, money},
          std::pair{sources::kMapConstantsFile, maps}}) {
        const QString path = QDir(folder).filePath(name);
        QFile out(path);
        if (!QDir().mkpath(QFileInfo(path).path()) || !out.open(QIODevice::WriteOnly)
            || out.write(text) != text.size())
            return false;
    }
    return true;
}

} // namespace synthetic::project
