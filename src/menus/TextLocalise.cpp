/*
 * Shows a label's text in the chosen language and adapts its font, size, spacing and alignment. At
 * start it saves the label's original size and alignment, joins the language manager's list and
 * calls switchtolangage, which can be called again at each change of language. Every switch works
 * from the saved originals, so switching back and forth does not pile up changes.
 */
#include "menus/TextLocalise.h"

#include "menus/LangageManager.h"
#include "runtime/Log.h"

namespace MAINCONTROLLER {

void TextLocalise::describe(runtime::TypeBuilder<TextLocalise>& t) {
    t.field("English", &TextLocalise::English);
    t.field("Arabic", &TextLocalise::Arabic);
    t.field("French", &TextLocalise::French);
    t.field("Spanish", &TextLocalise::Spanish);
    t.field("Chinese", &TextLocalise::Chinese);
    t.field("text", &TextLocalise::text);
    t.field("startsize", &TextLocalise::startsize);
    t.operation("switchtolangage", &TextLocalise::switchtolangage);
    t.operation("specialforarabic", &TextLocalise::specialforarabic);
    t.operation("specialforother", &TextLocalise::specialforother);
}

void TextLocalise::onStart() {
    // A label of a shared template whose instance gives no translations
    // shows its own text (a symbol, a number, a name).
    if (English.empty() && Arabic.empty() && French.empty() && Spanish.empty() && Chinese.empty())
        return;
    text = get_component<runtime::Text>();
    if (!text) {
        runtime::Log::warning("Localised text on " + game_object().path() +
                              " has no text label beside it");
        return;
    }
    // Both originals must be saved before the first switch below, which overwrites them on the
    // label.
    startsize = text->fontSize;
    startalignment = text->alignment;
    if (LangageManager::instance) {
        // Labels that returned above, with no translations or no text component, never enter this
        // list.
        LangageManager::instance->textlist.push_back(this);
    } else {
        runtime::Log::warning("Localised text on " + game_object().path() +
                              " finds no language manager; it shows the stored language");
    }
    switchtolangage();
}

void TextLocalise::switchtolangage() {
    // Also covers labels for which onStart returned before finding a text component.
    if (!text) return;
    using L = LangageManager::langages;
    // Without a manager the stored language decides, and the fonts are left alone.
    const L choice = LangageManager::instance ? LangageManager::instance->langagechoice
                                              : LangageManager::stored();
    switch (choice) {
        case L::Arabic:
            show(Arabic, "Arabic");
            specialforarabic();
            return;
        case L::English:
            show(English, "English");
            specialforother();
            return;
        case L::French:
            show(French, "French");
            specialforother();
            // Must follow specialforother, which puts back the full size. The cast drops the
            // fraction: 30 × 0.85 = 25.5 becomes 25.
            text->fontSize = static_cast<int>(static_cast<float>(startsize) * 0.85f);
            return;
        case L::Spanish:
            show(Spanish, "Spanish");
            specialforother();
            return;
        case L::Chinese:
            show(Chinese, "Chinese");
            specialforother();
            return;
    }
    // Reached only by a value that matches none of the five languages; the label then stays as it
    // was.
    runtime::Log::warning("else");
}

void TextLocalise::show(const std::string& translation, const char* language) {
    // A missing translation keeps what the label shows rather than blanking it.
    if (translation.empty()) {
        runtime::Log::warning(std::string("Localised text on ") + game_object().path() +
                              " has no " + language + " text");
        // Only the text is kept: the caller still applies the language's font, size and alignment
        // afterwards.
        return;
    }
    text->text = translation;
}

namespace {

// Arabic lines start from the right: a label aligned from the left is
// aligned from the right; centred and right-aligned ones already read well.
runtime::TextAnchor from_the_right(runtime::TextAnchor a) {
    using A = runtime::TextAnchor;
    switch (a) {
        case A::UpperLeft:
            return A::UpperRight;
        case A::MiddleLeft:
            return A::MiddleRight;
        case A::LowerLeft:
            return A::LowerRight;
        default:
            return a;
    }
}

}  // namespace

void TextLocalise::specialforarabic() {
    if (!text) return;
    // Worked out from the saved alignment, not the current one, so repeated calls give the same
    // result.
    text->alignment = from_the_right(startalignment);
    if (LangageManager::instance) text->font = LangageManager::instance->arabicfont;
    text->lineSpacing = -1.0f;
    // Truncated like the French size: 30 × 0.73 = 21.9 becomes 21.
    text->fontSize = static_cast<int>(static_cast<float>(startsize) * 0.73f);
}

// Resets each property that specialforarabic changes, so a label can leave Arabic without traces;
// a new setting there needs its counterpart here. The font changes only when there is a manager to
// supply it.
void TextLocalise::specialforother() {
    if (!text) return;
    text->alignment = startalignment;
    text->fontSize = startsize;
    text->lineSpacing = 1.0f;
    if (LangageManager::instance) text->font = LangageManager::instance->otherfont;
}

}  // namespace MAINCONTROLLER
