#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Routine.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

class GAME_MANAGER;

// Wave survival's mode manager: shows the wave objects one after another,
// a banner at the start and the end of each wave and the wave counter, and
// ends the battle after the last wave. `isbattleship` makes the warship
// variant (read by the battle manager; the waves run the same).
class wave_manager : public runtime::Component {
  public:
    static constexpr int kLastWave = 20;

    bool isbattleship = false;  // the warship variant; read in every mode
    runtime::Ref<GAME_MANAGER> gamemanager;
    runtime::Ref<runtime::GameObject> wavestarting;       // banner at a wave's start
    runtime::Ref<runtime::GameObject> waveending;         // banner at a wave's end
    std::vector<runtime::Ref<runtime::GameObject>> wave;  // wave k is entry k - 1
    runtime::Ref<runtime::Text> wavenumber;
    int wavenumbertester = 0;  // the wave in progress, for the results
    int tester = 0;            // the next wave; k + 1 while wave k runs

    static constexpr const char* type_name = "MAINCONTROLLER::wave_manager";
    static void describe(runtime::TypeBuilder<wave_manager>& t);

    void onStart() override;
    void onUpdate() override;

    // Called by the running wave's spawner once its enemies are gone.
    void waveended();
    void wavstart();

    runtime::Routine wavstarter();
    runtime::Routine waveendeder();

  private:
    void show_wave(int index, bool shown);
};

}  // namespace MAINCONTROLLER
