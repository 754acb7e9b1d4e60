#pragma once

#include <vector>

#include "profile/PlayerData.h"
#include "profile/PlayerStatistics.h"

namespace MAINCONTROLLER {

// The cloud profile, owned by the cloud manager: statistics, balances and the
// nine catalogs in the backend's index order. Exists, empty, from the moment
// its owner exists; filled by the start-up data load.
struct ServerLoadedData {
    PlayerStatistics playerstatistics;
    std::vector<PlayerData> aircraftdata;  // catalog "aircraft"
    std::vector<PlayerData> canondata;     // "canon"
    std::vector<PlayerData> missiledata;   // "missile"
    std::vector<PlayerData> agmdata;       // "agm"
    std::vector<PlayerData> colordata;     // "color"
    std::vector<PlayerData> flagdata;      // "flag" (insignia, the menus' rims)
    std::vector<PlayerData> reactordata;   // "reactor"
    std::vector<PlayerData> wingdata;      // "wing"
    std::vector<PlayerData> armordata;     // "armor"

    static constexpr const char* type_name = "MAINCONTROLLER::ServerLoadedData";

    // Entry `index` of a catalog list exists and the player owns it.
    static bool owns(const std::vector<PlayerData>& list, int index) {
        return index >= 0 && index < static_cast<int>(list.size()) &&
               list[static_cast<std::size_t>(index)].unlocked;
    }

    static void describe(runtime::ValueTypeBuilder<ServerLoadedData>& t) {
        t.field("playerstatistics", &ServerLoadedData::playerstatistics);
        t.field("aircraftdata", &ServerLoadedData::aircraftdata);
        t.field("canondata", &ServerLoadedData::canondata);
        t.field("missiledata", &ServerLoadedData::missiledata);
        t.field("agmdata", &ServerLoadedData::agmdata);
        t.field("colordata", &ServerLoadedData::colordata);
        t.field("flagdata", &ServerLoadedData::flagdata);
        t.field("reactordata", &ServerLoadedData::reactordata);
        t.field("wingdata", &ServerLoadedData::wingdata);
        t.field("armordata", &ServerLoadedData::armordata);
    }
};

}  // namespace MAINCONTROLLER
