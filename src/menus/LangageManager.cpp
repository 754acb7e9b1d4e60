#include "menus/LangageManager.h"

#include "menus/TextLocalise.h"
#include "profile/StoredKeys.h"

namespace MAINCONTROLLER {

runtime::Ref<LangageManager> LangageManager::instance;

void LangageManager::describe(runtime::TypeBuilder<LangageManager>& t) {
    t.field("arabicfont", &LangageManager::arabicfont);
    t.field("otherfont", &LangageManager::otherfont);
    t.field("langagechoice", &LangageManager::langagechoice,
            {langages::Arabic, langages::English, langages::French, langages::Spanish,
             langages::Chinese});
    t.field("textlist", &LangageManager::textlist);
    t.operation<const std::string&>("SwitchToLangage", &LangageManager::SwitchToLangage);
}

std::optional<LangageManager::langages> LangageManager::from_name(std::string_view name) {
    if (name == "Arabic") return langages::Arabic;
    if (name == "English") return langages::English;
    if (name == "French") return langages::French;
    if (name == "Spanish") return langages::Spanish;
    if (name == "Chinese") return langages::Chinese;
    return std::nullopt;
}

const char* LangageManager::name_of(langages langage) {
    switch (langage) {
        case langages::Arabic:
            return "Arabic";
        case langages::English:
            return "English";
        case langages::French:
            return "French";
        case langages::Spanish:
            return "Spanish";
        case langages::Chinese:
            return "Chinese";
    }
    return "";
}

LangageManager::langages LangageManager::stored() {
    return from_name(Stored::get(keys::langage)).value_or(langages::English);
}

void LangageManager::onCreate() {
    instance = this;
    // Labels that run before the manager's first run already read the
    // player's language from here.
    langagechoice = stored();
}

void LangageManager::onStart() {
    SwitchToLangage(Stored::get(keys::langage));
}

void LangageManager::SwitchToLangage(const std::string& langage) {
    if (auto chosen = from_name(langage)) langagechoice = *chosen;
    for (const auto& label : textlist)
        if (label) label->switchtolangage();
}

}  // namespace MAINCONTROLLER
