/*
 * Adds the language manager, its labels, the sound manager and its sound objects to the global
 * registry, each as a component under an explicit name.
 */
#include "menus/SettingsTypes.h"

#include "menus/LangageManager.h"
#include "menus/SoundManager.h"
#include "menus/SoundObject.h"
#include "menus/TextLocalise.h"
#include "runtime/Registry.h"

namespace MAINCONTROLLER {

void register_settings_types() {
    auto& r = runtime::Registry::global();
    r.add<LangageManager>("MAINCONTROLLER::LangageManager");
    r.add<TextLocalise>("MAINCONTROLLER::TextLocalise");
    r.add<SoundManager>("MAINCONTROLLER::SoundManager");
    r.add<SoundObject>("MAINCONTROLLER::SoundObject");
}

}  // namespace MAINCONTROLLER
