#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ui/Text.h"

namespace MAINCONTROLLER {

class GAME_MANAGER;

// Wave survival's mode manager. Declared with its fields so battle scenes can
// carry it and the battle manager can read `isbattleship`; the waves
// themselves run once the computer pilots exist.
class wave_manager : public runtime::Component {
public:
    bool isbattleship = false;  // the warship variant; read in every mode
    runtime::Ref<GAME_MANAGER> gamemanager;
    runtime::Ref<runtime::GameObject> wavestarting;
    runtime::Ref<runtime::GameObject> waveending;
    std::vector<runtime::Ref<runtime::GameObject>> wave;
    runtime::Ref<runtime::Text> wavenumber;
    int wavenumbertester = 0;
    int tester = 0;

    static void describe(runtime::TypeBuilder<wave_manager>& t);
};

}  // namespace MAINCONTROLLER
