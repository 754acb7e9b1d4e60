/*
 * Plays a self-running demonstration flight and then leaves for scene 0. onCreate keeps one map
 * and picks captions and speech by the stored language; onStart begins the fade-in, spawns the
 * jet, stores references to its controllers and starts Sequence. Sequence is the clock: it steps
 * through captions, pointers and panels with timed waits and calls the same handlers the buttons
 * use, which act on the jet through the stored references. The handlers test those references, so
 * the script runs to its end even without a jet.
 */
#include "modes/TutorialManager.h"

#include "profile/StoredKeys.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/Random.h"
#include "runtime/Time.h"

namespace MAINCONTROLLER {

using runtime::GameObject;
using runtime::Ref;
using runtime::Routine;

namespace {
// The aircraft's part of type T: on the aircraft itself, else the first one below it.
template <class T>
T* part_of(GameObject& aircraft) {
    if (T* c = aircraft.get_component<T>()) return c;
    return aircraft.get_component_in_children<T>(true);
}
}  // namespace

void TutorialManager::describe(runtime::TypeBuilder<TutorialManager>& t) {
    t.field("audioSource", &TutorialManager::audioSource);
    t.field("player", &TutorialManager::player);
    t.field("speedparticle", &TutorialManager::speedparticle);
    t.field("playercontroller", &TutorialManager::playercontroller);
    t.field("controllerwp", &TutorialManager::controllerwp);
    t.field("rotatingscript", &TutorialManager::rotatingscript);
    t.field("tutorial_words", &TutorialManager::tutorial_words);
    t.field("tutorial_en", &TutorialManager::tutorial_en);
    t.field("tutorial_sp", &TutorialManager::tutorial_sp);
    t.field("tutorial_ar", &TutorialManager::tutorial_ar);
    t.field("speechs", &TutorialManager::speechs);
    t.field("UI_tutorial", &TutorialManager::UI_tutorial);
    t.field("TutorialPanel", &TutorialManager::TutorialPanel);
    t.field("ControlPanel", &TutorialManager::ControlPanel);
    t.field("AnalogPanel", &TutorialManager::AnalogPanel);
    t.field("ShootPanel", &TutorialManager::ShootPanel);
    t.field("SwitchPanel", &TutorialManager::SwitchPanel);
    t.field("monolog", &TutorialManager::monolog);
    t.field("FadeObject", &TutorialManager::FadeObject);
    t.field("ResourceFolder", &TutorialManager::ResourceFolder);
    t.field("spawnpoint", &TutorialManager::spawnpoint);
    t.field("maps", &TutorialManager::maps);
    t.field("playeraircraft", &TutorialManager::playeraircraft);
    t.field("index_speech", &TutorialManager::index_speech);
    t.operation("speedup", &TutorialManager::speedup);
    t.operation("simplespeedactivate", &TutorialManager::simplespeedactivate);
    t.operation("shootminigun", &TutorialManager::shootminigun);
    t.operation("shootinginvoke", &TutorialManager::shootinginvoke);
    t.operation("shootrocket", &TutorialManager::shootrocket);
    t.operation("shootnapalm", &TutorialManager::shootnapalm);
    t.operation("flares", &TutorialManager::flares);
    t.operation("rotation", &TutorialManager::rotation);
    t.operation("Exit", &TutorialManager::Exit);
    t.operation<bool>("Fade", &TutorialManager::Fade);
    // start_routine and invoke_repeating use the same strings that are registered here for the
    // routines and for shootinginvoke, so a rename must change both places. FadeImage takes an
    // argument and is started from its Routine object, so it has no entry.
    t.routine("Sequence", &TutorialManager::Sequence);
    t.routine("SpeedRoutine", &TutorialManager::SpeedRoutine);
    t.routine("FlareRoutine", &TutorialManager::FlareRoutine);
}

/* LIFECYCLE */

void TutorialManager::onCreate() {
    if (!maps.empty()) {
        // One index is drawn for the whole list: with three maps and 1 drawn, map 1 is switched on
        // and maps 0 and 2 are destroyed. Null entries are skipped.
        const int chosen = runtime::Random::range(0, static_cast<int>(maps.size()));
        for (std::size_t i = 0; i < maps.size(); ++i) {
            if (!maps[i]) continue;
            if (static_cast<int>(i) == chosen) {
                maps[i]->set_active(true);
            } else {
                engine().destroy(maps[i].get());
            }
        }
    }
    audioSource = get_component<runtime::AudioSource>();
    // French and Chinese players, and a first run with no language yet, hear
    // and read the English tutorial.
    const std::string langage = Stored::get(keys::langage, "");
    // Each branch sets the caption list and index_speech together, which keeps the text on screen
    // and the spoken clip in the same language.
    if (langage == "Arabic") {
        tutorial_words = tutorial_ar;
        index_speech = 2;
    } else if (langage == "Spanish") {
        tutorial_words = tutorial_sp;
        index_speech = 1;
    } else {
        tutorial_words = tutorial_en;
        index_speech = 0;
    }
    const auto chosen = static_cast<std::size_t>(index_speech);
    // Without a matching clip the source keeps the one it already had; if that is null too,
    // Sequence falls back on kSilentIntroduction.
    if (audioSource && chosen < speechs.size() && speechs[chosen]) {
        audioSource->clip = speechs[chosen];
    } else {
        runtime::Log::warning("Tutorial on " + game_object().path() +
                              " has no spoken introduction " + std::to_string(index_speech));
    }
}

void TutorialManager::onStart() {
    if (monolog) monolog->text.clear();
    Fade(true);
    const std::string path = ResourceFolder + "/AircraftJet_8";
    // Catching a failed load here lets onStart go on to Sequence, so the scene still shows its
    // captions and still ends.
    try {
        playeraircraft = runtime::Resource<runtime::Template>(
            path, engine().resources().load<runtime::Template>(path));
    } catch (const std::exception& e) {
        runtime::Log::error(std::string("The tutorial's aircraft cannot be loaded: ") + e.what());
    }
    if (playeraircraft) {
        runtime::Vector3 at;
        runtime::Quaternion facing;
        if (spawnpoint) {
            at = spawnpoint->position();
            facing = spawnpoint->rotation();
        }
        if (GameObject* jet = engine().instantiate(*playeraircraft, at, facing)) {
            engine().emit("spawn", {{"name", jet->name()}, {"tag", jet->tag()}});
            playercontroller = part_of<Stratoform::AeroplaneController>(*jet);
            controllerwp = part_of<Armament::WeaponController>(*jet);
            rotatingscript = part_of<Rotateneg>(*jet);
        }
    }
    // Hidden before Sequence starts, which brings ControlPanel and ShootPanel back at their own
    // steps.
    show(ControlPanel, false);
    show(AnalogPanel, false);
    show(ShootPanel, false);
    start_routine("Sequence");
}

/* THE SCRIPTED SEQUENCE */

Routine TutorialManager::Sequence() {
    // The waits after the introduction add up to 28 seconds (4 + 6 + 5 + 5 + 4 + 2 + 2). With the
    // opening 0.2 and a silent introduction of 4, the closing fade starts about 32.2 seconds in.
    for (std::size_t i = 0; i < UI_tutorial.size(); ++i) pointer(i, false);
    show(TutorialPanel, true);
    co_await runtime::wait_seconds(0.2);

    caption(0);
    double introduction = kSilentIntroduction;
    if (audioSource && audioSource->clip) {
        audioSource->play();
        introduction = audioSource->clip->length();
    }
    co_await runtime::wait_seconds(introduction);

    pointer(0, true);
    caption(1);
    show(ControlPanel, true);
    // Runs as a separate routine, so its two-second burst fits inside this four-second step
    // without delaying the script.
    start_routine("SpeedRoutine");
    co_await runtime::wait_seconds(4.0);

    pointer(0, false);
    pointer(1, true);
    caption(2);
    shootrocket();
    show(ShootPanel, true);
    co_await runtime::wait_seconds(6.0);

    pointer(1, false);
    caption(3);
    show(SwitchPanel, true);
    pointer(2, true);
    co_await runtime::wait_seconds(5.0);

    pointer(2, false);
    caption(4);
    co_await runtime::wait_seconds(5.0);

    show(SwitchPanel, false);
    pointer(3, true);
    caption(5);
    // Twelve launches 0.3 seconds apart take about 3.6 seconds, so they finish within this
    // four-second step, before the turn-around begins.
    flares();
    co_await runtime::wait_seconds(4.0);

    pointer(3, false);
    pointer(4, true);
    caption(6);
    rotation();
    co_await runtime::wait_seconds(2.0);

    pointer(4, false);
    caption(7);
    co_await runtime::wait_seconds(2.0);

    Fade(false);
}

Routine TutorialManager::SpeedRoutine() {
    speedup();
    co_await runtime::wait_seconds(2.0);
    simplespeedactivate();
}

Routine TutorialManager::FlareRoutine() {
    for (int i = 0; i < 12; ++i) {
        // The wait comes first, so the first flare leaves 0.3 seconds after the start. The
        // reference is tested again on each pass because the jet could be gone after a wait.
        co_await runtime::wait_seconds(0.3);
        if (controllerwp) controllerwp->LaunchWeapon();
    }
}

/* BUTTON HANDLERS */

void TutorialManager::speedup() {
    // The particles are left in speedparticle, where simplespeedactivate finds them to switch them
    // off. Without a controller the field's own value is used.
    if (playercontroller) speedparticle = playercontroller->speedparticles;
    show(speedparticle, true);
    if (playercontroller) playercontroller->m_MaxEnginePower = 110.0f;
}

void TutorialManager::simplespeedactivate() {
    show(speedparticle, false);
    if (playercontroller) playercontroller->m_MaxEnginePower = 40.0f;
}

void TutorialManager::shootminigun() {
    if (controllerwp) controllerwp->CurrentWeapon = 0;
    // The first shot comes after 0.2 seconds, then one every 0.1 seconds, about ten a second.
    invoke_repeating("shootinginvoke", 0.2, 0.1);
}

void TutorialManager::shootinginvoke() {
    if (controllerwp) controllerwp->LaunchWeapon();
}

void TutorialManager::shootrocket() {
    launch(1);
}

void TutorialManager::shootnapalm() {
    launch(2);
}

void TutorialManager::flares() {
    // The slot is selected once for the whole burst, since FlareRoutine only launches. A call to
    // launch() during the burst would change the slot for the flares still to come.
    if (controllerwp) controllerwp->CurrentWeapon = 4;
    start_routine("FlareRoutine");
}

void TutorialManager::rotation() {
    if (rotatingscript) rotatingscript->rotation();
}

void TutorialManager::Exit() {
    Fade(false);
}

/* FADES */

void TutorialManager::Fade(bool fadeAway) {
    // Switched on first, so the fade is visible even if the scene starts with the image inactive.
    if (FadeObject) FadeObject->game_object().set_active(true);
    start_routine(FadeImage(fadeAway));
}

Routine TutorialManager::FadeImage(bool fadeAway) {
    // True runs alpha from 1 down to 0 and reveals the scene; false runs it from 0 up to 1 and
    // covers it.
    float alpha = fadeAway ? 1.0f : 0.0f;
    if (FadeObject) FadeObject->color = runtime::Color(1, 1, 1, alpha);
    while (true) {
        co_await runtime::next_frame();
        // Alpha moves by one per second at any frame rate. With 0.25-second frames a fade-in
        // writes 0.75, 0.5, 0.25 and 0, then breaks at -0.25. The count does not depend on
        // FadeObject, so a fade-out without an image still reaches the scene change.
        alpha += (fadeAway ? -1.0f : 1.0f) * runtime::Time::delta_time();
        if (fadeAway ? alpha < 0.0f : alpha > 1.0f) break;
        if (FadeObject) FadeObject->color = runtime::Color(1, 1, 1, alpha);
    }
    // Both the end of Sequence and Exit leave the tutorial through this line, once the fade-out
    // has finished.
    if (!fadeAway) engine().load_scene(0);
}

/* HELPERS */

void TutorialManager::show(const Ref<GameObject>& o, bool shown) {
    if (o) o->set_active(shown);
}

void TutorialManager::pointer(std::size_t index, bool shown) {
    // An index past the list is ignored without a warning, unlike in caption(), so a scene may
    // wire fewer pointers.
    if (index < UI_tutorial.size()) show(UI_tutorial[index], shown);
}

void TutorialManager::caption(std::size_t index) {
    if (!monolog) return;
    // A missing caption leaves the previous text on screen.
    if (index < tutorial_words.size()) {
        monolog->text = tutorial_words[index];
    } else {
        runtime::Log::warning("Tutorial on " + game_object().path() + " has no caption " +
                              std::to_string(index));
    }
}

void TutorialManager::launch(int slot) {
    if (!controllerwp) return;
    // LaunchWeapon takes no argument, so the slot has to be set before the call.
    controllerwp->CurrentWeapon = slot;
    controllerwp->LaunchWeapon();
}

}  // namespace MAINCONTROLLER
