#pragma once

#include <string>
#include <vector>

#include "battle/Rotateneg.h"
#include "flight/AeroplaneController.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/Routine.h"
#include "runtime/Template.h"
#include "runtime/Transform.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/ui/Image.h"
#include "runtime/ui/Text.h"
#include "weapons/WeaponController.h"

namespace MAINCONTROLLER {

// The tutorial scene: one aircraft over a map picked at random, flown by the
// tutorial itself through eight captions (a speed burst, a rocket, twelve
// flares, a turn-around) while the matching controls appear; then a fade to
// white and the game's first scene (build index 0). Stores nothing, gives
// nothing.
class TutorialManager : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::TutorialManager";
    runtime::Ref<runtime::AudioSource> audioSource;  // the spoken introduction's player
    runtime::Ref<runtime::GameObject> player;
    runtime::Ref<runtime::GameObject> speedparticle;
    runtime::Ref<Stratoform::AeroplaneController> playercontroller;
    runtime::Ref<Armament::WeaponController> controllerwp;
    runtime::Ref<Rotateneg> rotatingscript;
    std::vector<std::string> tutorial_words;
    std::vector<std::string> tutorial_en, tutorial_sp, tutorial_ar;
    // The spoken introduction: 0 English, 1 Spanish, 2 Arabic.
    std::vector<runtime::Resource<runtime::AudioClip>> speechs;
    std::vector<runtime::Ref<runtime::GameObject>> UI_tutorial;  // the five pointers
    runtime::Ref<runtime::GameObject> TutorialPanel;
    runtime::Ref<runtime::GameObject> ControlPanel;
    runtime::Ref<runtime::GameObject> AnalogPanel;
    runtime::Ref<runtime::GameObject> ShootPanel;
    runtime::Ref<runtime::GameObject> SwitchPanel;
    runtime::Ref<runtime::Text> monolog;
    runtime::Ref<runtime::Image> FadeObject;
    std::string ResourceFolder = "PlayerVehicles";
    runtime::Ref<runtime::Transform> spawnpoint;
    std::vector<runtime::Ref<runtime::GameObject>> maps;
    runtime::Resource<runtime::Template> playeraircraft;
    int index_speech = 0;

    static void describe(runtime::TypeBuilder<TutorialManager>& t);

    void onCreate() override;
    void onStart() override;

    /* BUTTON HANDLERS (the scripted sequence presses some of them itself) */
    void speedup();
    void simplespeedactivate();
    void shootminigun();
    void shootinginvoke();
    void shootrocket();
    void shootnapalm();
    void flares();
    void rotation();
    void Exit();
    void Fade(bool fadeAway);

    /* TIMED ROUTINES */
    runtime::Routine Sequence();
    runtime::Routine SpeedRoutine();
    runtime::Routine FlareRoutine();
    runtime::Routine FadeImage(bool fadeAway);

    // How long caption 0 stays when the spoken introduction has no clip.
    static constexpr double kSilentIntroduction = 4.0;

  private:
    void show(const runtime::Ref<runtime::GameObject>& o, bool shown);
    void pointer(std::size_t index, bool shown);
    void caption(std::size_t index);
    void launch(int slot);
};

}  // namespace MAINCONTROLLER
