/*
 * Holds the current language and passes it on to labels and to text built in code. onCreate
 * publishes the instance and reads the stored choice, then onStart runs a full switch.
 * SwitchToLangage updates langagechoice in memory and asks the registered labels to refresh; it
 * does not itself write the stored key. phrase() is the static route for other code: it goes
 * through the instance, loads the phrase book on first need and falls back to the English text.
 */
#include "menus/LangageManager.h"

#include "menus/TextLocalise.h"
#include "profile/StoredKeys.h"
#include "runtime/DataError.h"
#include "runtime/Engine.h"
#include "runtime/Log.h"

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

// The match is exact and case-sensitive, so "english" gives nothing. The same spellings come back
// from name_of, which phrase() uses as the language keys inside a book entry, so the two lists
// must change together.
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
    // Reached only by a value outside the five enumerators. Leaving out a default case lets
    // compilers warn when a new language is not handled above.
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
    // If the stored string is no known name, the switch keeps the value onCreate set and still
    // refreshes the labels.
    SwitchToLangage(Stored::get(keys::langage));
}

void LangageManager::SwitchToLangage(const std::string& langage) {
    // Set before the loop, so a label that reads langagechoice while refreshing sees the new
    // language.
    if (auto chosen = from_name(langage)) langagechoice = *chosen;
    for (const auto& label : textlist)
        if (label) label->switchtolangage();
}

const nlohmann::json& LangageManager::phrase_book() {
    if (phrases_read_) return phrases_;
    // Marked as read before the attempt, so a missing or malformed book is tried and logged once,
    // not at each phrase.
    phrases_read_ = true;
    constexpr const char* kBook = "Language/Phrases";
    if (!engine().resources().exists(kBook)) {
        runtime::Log::warning(std::string("No phrase book \"") + kBook +
                              "\": the texts the game writes itself stay in English");
        return phrases_;
    }
    try {
        const runtime::ResourceFile file = engine().resources().read(kBook);
        auto it = file.content.find("phrases");
        if (it == file.content.end() || !it->is_object())
            throw runtime::DataError(file.file, "", "phrases",
                                     "expected {\"English text\": {\"Arabic\": ..., ...}, ...}");
        // Copied, because `file` is destroyed at the end of the try block.
        phrases_ = *it;
    } catch (const std::exception& e) {
        runtime::Log::error(std::string("The phrase book could not be read: ") + e.what());
    }
    // After a failure phrases_ is still a null JSON value; find() on it returns end(), so lookups
    // fall through to English.
    return phrases_;
}

std::string LangageManager::phrase(const std::string& english) {
    LangageManager* manager = instance.get();
    if (!manager || manager->langagechoice == langages::English) return english;
    const nlohmann::json& book = manager->phrase_book();
    const char* language = name_of(manager->langagechoice);
    auto entry = book.find(english);
    if (entry != book.end() && entry->is_object()) {
        auto words = entry->find(language);
        if (words != entry->end() && words->is_string() && !words->get<std::string>().empty())
            return words->get<std::string>();
    }
    // insert() reports true only for a new text. The set is keyed by the English text alone, so a
    // text already reported for French is not reported again after a switch to Spanish.
    if (manager->unknown_phrases_.insert(english).second)
        runtime::Log::warning(std::string("The phrase book has no ") + language + " for \"" +
                              english + "\"");
    return english;
}

}  // namespace MAINCONTROLLER
