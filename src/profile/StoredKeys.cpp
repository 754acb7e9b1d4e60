/*
 * Gives typed, range-checked access to the game's stored settings. A KeyForm says what a key may
 * hold; forms come from the declared table or from the patterns of keys built at run time. Stored
 * reads a value, tests it against the form and returns the fallback with a warning when it does
 * not fit, while its setters write without a check. Text from outside takes another path:
 * find_key_form, then parse_stored_value, then write_stored_value. Stored can only be used while
 * the engine has a store.
 */
#include "profile/StoredKeys.h"

#include <charconv>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

#include "runtime/Engine.h"
#include "runtime/Log.h"
#include "runtime/services/KeyValueStore.h"

namespace MAINCONTROLLER {

namespace keys {

namespace {
// is_number_part below recognizes exactly this decimal form, so padding the number here would make
// find_key_form miss the key.
std::string numbered(int aircraft, std::string_view kind) {
    return std::to_string(aircraft) + std::string(kind);
}
}  // namespace

std::string CurrentBodyColor(std::string_view aircraft_name) {
    return "CurrentBodyColor" + std::string(aircraft_name);
}
std::string CurrentRim(std::string_view aircraft_name) {
    return "CurrentRim" + std::string(aircraft_name);
}
std::string CanonID(int aircraft) {
    return numbered(aircraft, "CanonID");
}
std::string MissileID(int aircraft) {
    return numbered(aircraft, "MissileID");
}
std::string AgmID(int aircraft) {
    return numbered(aircraft, "AgmID");
}
std::string WingID(int aircraft) {
    return numbered(aircraft, "WingID");
}
std::string ArmorID(int aircraft) {
    return numbered(aircraft, "ArmorID");
}
std::string ReactorID(int aircraft) {
    return numbered(aircraft, "ReactorID");
}
std::string achievementunlocked(int index) {
    return "achievementunlocked" + std::to_string(index);
}

}  // namespace keys

/* KEY FORMS */

namespace {

// The limits widen to double without loss, so one KeyForm can serve both int and float keys.
KeyForm form_of(const StoredKey<int>& key) {
    return {key.name,
            KeyForm::Type::Int,
            static_cast<double>(key.min),
            static_cast<double>(key.max),
            {}};
}
KeyForm form_of(const StoredKey<float>& key) {
    return {key.name,
            KeyForm::Type::Float,
            static_cast<double>(key.min),
            static_cast<double>(key.max),
            {}};
}
// The numeric limits are unused for strings. `choices` is a view, so the array behind it must
// outlive the form, as the constexpr arrays in the header do.
KeyForm form_of(const StoredKey<std::string_view>& key) {
    return {key.name, KeyForm::Type::String, 0.0, 0.0, key.choices};
}

// Every key of the table in keys:: above, once.
const std::vector<KeyForm>& declared_forms() {
    using namespace keys;
    // A new key in the header must be added here as well. Without that, typed Stored::get still
    // works, since it builds its own form, but find_key_form and key_form_names do not know the
    // key.
    static const std::vector<KeyForm> forms = {
        form_of(LoginMethod),
        form_of(playername),
        form_of(playerpicture),
        form_of(firstplay),
        form_of(firsttime),
        form_of(langage),
        form_of(Selectedaircraft),
        form_of(Playeraircraft),
        form_of(mode),
        form_of(canoneffect),
        form_of(rocketeffect),
        form_of(agmeffect),
        form_of(controlchoice),
        form_of(invert),
        form_of(MusicVolume),
        form_of(UiVolume),
        form_of(GameplayVolume),
        form_of(volume),
        form_of(GraphicLevel),
        form_of(controlshint),
        form_of(maxwaves),
        form_of(win),
        form_of(rated),
        form_of(disablerate),
        form_of(LastReward),
        form_of(LastRewardTime),
        form_of(DebugTime),
        form_of(MY_REWARD_KEY),
    };
    return forms;
}

// The families of keys built at run time: a fixed prefix or suffix around an
// aircraft's name, an aircraft number or an achievement index.
struct Family {
    // Name accepts any non-empty text between prefix and suffix; Number accepts only plain decimal
    // digits.
    enum class Part { Name, Number };
    std::string_view prefix, suffix;
    Part part;
    KeyForm form;
};

// A double holds the largest int exactly, so the upper bound is not rounded.
constexpr double kIndexMax = kMaxInt;

const std::vector<Family>& families() {
    using Part = Family::Part;
    using Type = KeyForm::Type;
    // form.name is the pattern shown to people, not a key that can be read. Lookup uses prefix,
    // suffix and part.
    static const std::vector<Family> list = {
        {"CurrentBodyColor",
         "",
         Part::Name,
         {"CurrentBodyColor<aircraft name>", Type::Int, 0, kIndexMax, {}}},
        {"CurrentRim", "", Part::Name, {"CurrentRim<aircraft name>", Type::Int, 0, kIndexMax, {}}},
        {"", "CanonID", Part::Number, {"<aircraft number>CanonID", Type::Int, 0, kIndexMax, {}}},
        {"",
         "MissileID",
         Part::Number,
         {"<aircraft number>MissileID", Type::Int, 0, kIndexMax, {}}},
        {"", "AgmID", Part::Number, {"<aircraft number>AgmID", Type::Int, 0, kIndexMax, {}}},
        {"", "WingID", Part::Number, {"<aircraft number>WingID", Type::Int, 0, kIndexMax, {}}},
        {"", "ArmorID", Part::Number, {"<aircraft number>ArmorID", Type::Int, 0, kIndexMax, {}}},
        {"",
         "ReactorID",
         Part::Number,
         {"<aircraft number>ReactorID", Type::Int, 0, kIndexMax, {}}},
        {"achievementunlocked",
         "",
         Part::Number,
         {"achievementunlocked<index>", Type::Int, 1, 1, {}}},
    };
    return list;
}

// Decimal without leading zeros, as the key builders write numbers.
bool is_number_part(std::string_view s) {
    // "0" passes but "012" does not, so each number has one spelling and one key.
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool matches(const Family& f, std::string_view key) {
    // Requires at least one character in the middle and keeps the subtraction below from wrapping
    // around. "12MissileID" has 11 characters against 9 for the suffix, which leaves "12".
    if (key.size() <= f.prefix.size() + f.suffix.size()) return false;
    if (!key.starts_with(f.prefix) || !key.ends_with(f.suffix)) return false;
    std::string_view middle =
        key.substr(f.prefix.size(), key.size() - f.prefix.size() - f.suffix.size());
    return f.part == Family::Part::Name || is_number_part(middle);
}

std::string number_text(double v) {
    // Whole values print without a decimal point, 20 rather than 20.000000. The size limit keeps
    // the cast to long long in range.
    if (v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::string text = std::to_string(v);
    while (!text.empty() && text.back() == '0') text.pop_back();
    return text;
}

}  // namespace

// A string form refuses every number, and NaN and infinities fail for both numeric types. An Int
// form also refuses fractions: `mode`, with range 0 to 3, allows 3 but neither 2.5 nor 4.
bool KeyForm::allows(double number) const {
    if (type == Type::String || !std::isfinite(number)) return false;
    if (type == Type::Int && number != std::floor(number)) return false;
    return number >= min && number <= max;
}

// The comparison is exact and case-sensitive. An empty `choices` means any text, the empty one
// included.
bool KeyForm::allows(std::string_view text) const {
    if (type != Type::String) return false;
    if (choices.empty()) return true;
    for (std::string_view c : choices)
        if (c == text) return true;
    return false;
}

std::string KeyForm::expected() const {
    if (type == Type::String) {
        if (choices.empty()) return "any text";
        if (choices.size() == 1) return "\"" + std::string(choices[0]) + "\"";
        std::string list = "one of ";
        for (std::size_t i = 0; i < choices.size(); ++i)
            list += (i == 0 ? "\"" : ", \"") + std::string(choices[i]) + "\"";
        return list;
    }
    const bool whole = type == Type::Int;
    // The type's own limits stand for "no bound", because StoredKey uses them when a key names no
    // range. The text then leaves that side out.
    const double lowest = whole ? static_cast<double>(std::numeric_limits<int>::lowest())
                                : static_cast<double>(std::numeric_limits<float>::lowest());
    const double highest = whole ? static_cast<double>(std::numeric_limits<int>::max())
                                 : static_cast<double>(std::numeric_limits<float>::max());
    std::string what = whole ? "a whole number" : "a number";
    // The order of these tests matters, from the most special case to the general one. An
    // achievement key with range 1 to 1 gives "the whole number 1", DebugTime without bounds gives
    // "a whole number", a range from 0 to the largest int gives "a whole number, 0 or more", and
    // `mode` gives "a whole number from 0 to 3".
    if (min == max) return (whole ? "the whole number " : "the number ") + number_text(min);
    if (min <= lowest && max >= highest) return what;
    if (max >= highest) return what + ", " + number_text(min) + " or more";
    if (min <= lowest) return what + ", " + number_text(max) + " or less";
    return what + " from " + number_text(min) + " to " + number_text(max);
}

// Exact names are tried before patterns. The pointer refers into a static list that is never
// changed after it is built, so callers may keep it.
const KeyForm* find_key_form(std::string_view key) {
    for (const KeyForm& f : declared_forms())
        if (f.name == key) return &f;
    for (const Family& f : families())
        if (matches(f, key)) return &f.form;
    return nullptr;
}

std::vector<std::string_view> key_form_names() {
    std::vector<std::string_view> names;
    for (const KeyForm& f : declared_forms()) names.push_back(f.name);
    for (const Family& f : families()) names.push_back(f.form.name);
    return names;
}

std::optional<StoredValue> parse_stored_value(const KeyForm& form, std::string_view text) {
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    switch (form.type) {
        case KeyForm::Type::Int: {
            int value = 0;
            auto [at, error] = std::from_chars(begin, end, value);
            // from_chars stops at the first character it cannot use, so `at != end` is what
            // rejects "3x" or "2.5". It takes no leading space or plus sign, and a number too
            // large for int comes back as an error.
            if (text.empty() || error != std::errc() || at != end || !form.allows(value))
                return std::nullopt;
            return StoredValue{value};
        }
        case KeyForm::Type::Float: {
            float value = 0.0f;
            auto [at, error] = std::from_chars(begin, end, value);
            // from_chars also accepts "inf" and "nan" as floats; the finite test in allows() turns
            // them away.
            if (text.empty() || error != std::errc() || at != end || !form.allows(value))
                return std::nullopt;
            return StoredValue{value};
        }
        case KeyForm::Type::String:
            if (!form.allows(text)) return std::nullopt;
            return StoredValue{std::string(text)};
    }
    return std::nullopt;
}

// Writes whichever type the variant holds, so just one of the three branches runs. The value is
// not checked against the key's form here; that must happen before, as parse_stored_value does.
void write_stored_value(runtime::KeyValueStore& store, std::string_view key,
                        const StoredValue& value) {
    if (const int* i = std::get_if<int>(&value)) store.set_int(key, *i);
    if (const float* f = std::get_if<float>(&value)) store.set_float(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) store.set_string(key, *s);
}

/* STORED */

namespace {

// Once per key and store file: the game reads some keys every frame.
void warn_out_of_range(std::string_view key, const std::string& held, const KeyForm& form,
                       const std::string& used) {
    // Once per store, key and value: an edited folder is reported, not every read of it.
    static std::set<std::string> warned;
    // The held value is part of the id, so a second, different bad value under the same key is
    // reported too. Newlines separate the parts.
    auto id = Stored::store().file().string() + '\n' + std::string(key) + '\n' + held;
    if (!warned.insert(std::move(id)).second) return;
    runtime::Log::warning("Stored key \"" + std::string(key) + "\" holds " + held +
                          ", which is not " + form.expected() + "; using " + used);
}

int checked(std::string_view key, const KeyForm* form, int value, int fallback) {
    // The fallback is accepted before the range is tested, because it is also what a missing key
    // reads as. `firstplay` has fallback 0 but allows only 1, and its absence must not cause a
    // warning. A null form means an unknown key, whose value passes unchecked.
    if (value == fallback || !form || form->allows(static_cast<double>(value))) return value;
    warn_out_of_range(key, std::to_string(value), *form, std::to_string(fallback));
    return fallback;
}

}  // namespace

// Throws rather than returning null, so the other methods can use the reference directly.
runtime::KeyValueStore& Stored::store() {
    runtime::KeyValueStore* s = runtime::Engine::current().store();
    if (!s) throw std::logic_error("the game runs without a key-value store");
    return *s;
}

bool Stored::has(std::string_view key) {
    return store().has_key(key);
}
void Stored::remove(std::string_view key) {
    store().delete_key(key);
}

int Stored::get(const StoredKey<int>& key) {
    return get(key, key.fallback);
}
// The caller's fallback replaces the table's both for a missing key and for a value out of range;
// the range itself still comes from the table.
int Stored::get(const StoredKey<int>& key, int fallback) {
    const KeyForm form = form_of(key);
    return checked(key.name, &form, store().get_int(key.name, fallback), fallback);
}
float Stored::get(const StoredKey<float>& key) {
    return get(key, key.fallback);
}
float Stored::get(const StoredKey<float>& key, float fallback) {
    float value = store().get_float(key.name, fallback);
    // Skips building the form for the common case. NaN equals nothing, so it goes on to the check
    // and is refused there.
    if (value == fallback) return value;
    const KeyForm form = form_of(key);
    if (form.allows(static_cast<double>(value))) return value;
    // Non-finite values are put into words here, as number_text is meant for ordinary numbers.
    std::string held = std::isnan(value)   ? "NaN"
                       : std::isinf(value) ? "an infinite number"
                                           : number_text(value);
    warn_out_of_range(key.name, held, form, number_text(fallback));
    return fallback;
}
std::string Stored::get(const StoredKey<std::string_view>& key) {
    return get(key, key.fallback);
}
std::string Stored::get(const StoredKey<std::string_view>& key, std::string_view fallback) {
    std::string value = store().get_string(key.name, fallback);
    // As with numbers, the fallback need not be among the choices: `invert` falls back to empty
    // text although its only choice is "true".
    if (value == fallback) return value;
    const KeyForm form = form_of(key);
    if (form.allows(value)) return value;
    warn_out_of_range(key.name, "\"" + value + "\"", form, "\"" + std::string(fallback) + "\"");
    return std::string(fallback);
}
// Stores the value as given. One outside the key's range is noticed only when it is read back, and
// then reads as the fallback.
void Stored::set(const StoredKey<int>& key, int value) {
    store().set_int(key.name, value);
}
void Stored::set(const StoredKey<float>& key, float value) {
    store().set_float(key.name, value);
}
void Stored::set(const StoredKey<std::string_view>& key, std::string_view value) {
    store().set_string(key.name, value);
}
int Stored::get_int(std::string_view key, int fallback) {
    // The key is only a name here, so its form has to be looked up. "12MissileID" finds its family
    // and must be 0 or more: a stored -1 reads as the fallback.
    return checked(key, find_key_form(key), store().get_int(key, fallback), fallback);
}
void Stored::set_int(std::string_view key, int value) {
    store().set_int(key, value);
}

}  // namespace MAINCONTROLLER
