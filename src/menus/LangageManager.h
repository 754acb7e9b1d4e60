#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/ResourceFile.h"
#include "runtime/Resources.h"
#include "runtime/ui/Font.h"

namespace MAINCONTROLLER {

class TextLocalise;

// The scene's current language. Every localised label registers with it when
// it first runs; choosing a language re-labels all of them at once, in the
// order they registered. The choice itself lives in the stored "langage".
class LangageManager : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::LangageManager";
    enum class langages { Arabic = 0, English = 1, French = 2, Spanish = 3, Chinese = 4 };

    // The most recently created language manager.
    static runtime::Ref<LangageManager> instance;

    runtime::Resource<runtime::Font> arabicfont;
    runtime::Resource<runtime::Font> otherfont;
    langages langagechoice = langages::English;
    std::vector<runtime::Ref<TextLocalise>> textlist;

    static void describe(runtime::TypeBuilder<LangageManager>& t);

    void onCreate() override;
    void onStart() override;

    // One of "English", "Arabic", "French", "Spanish", "Chinese"; any other
    // string keeps the current language. Then every registered label shows it.
    void SwitchToLangage(const std::string& langage);

    // The language of a name, or nothing for a name that is not one of the five.
    static std::optional<langages> from_name(std::string_view name);
    static const char* name_of(langages langage);
    // The stored "langage" (default "English"; a value that is not one of the
    // five reads as the default with one warning).
    static langages stored();

    // The current language's words for a text the game writes itself (a
    // connection status, a rank, a level line), from the phrase book
    // "Language/Phrases"; the English text itself in English, without a
    // language manager, or when the book has no such entry (one warning per
    // text).
    static std::string phrase(const std::string& english);

  private:
    const nlohmann::json& phrase_book();
    nlohmann::json phrases_;
    bool phrases_read_ = false;
    std::set<std::string> unknown_phrases_;
};

}  // namespace MAINCONTROLLER
