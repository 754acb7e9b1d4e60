#include "modes/wave_manager.h"

#include "battle/GAME_MANAGER.h"

namespace MAINCONTROLLER {

void wave_manager::describe(runtime::TypeBuilder<wave_manager>& t) {
    t.field("isbattleship", &wave_manager::isbattleship);
    t.field("gamemanager", &wave_manager::gamemanager);
    t.field("wavestarting", &wave_manager::wavestarting);
    t.field("waveending", &wave_manager::waveending);
    t.field("wave", &wave_manager::wave);
    t.field("wavenumber", &wave_manager::wavenumber);
}

}  // namespace MAINCONTROLLER
