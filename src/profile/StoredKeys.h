#pragma once

#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace runtime {
class KeyValueStore;
}

namespace MAINCONTROLLER {

// A key of the device's key-value store with the type it is always written
// and read with, the default its table gives and the values it may hold.
// Readers whose own default differs pass it explicitly. A stored value
// outside the range reads as the default, with one warning.
template <class T>
struct StoredKey {
    std::string_view name;
    T fallback;
    T min = std::numeric_limits<T>::lowest();
    T max = std::numeric_limits<T>::max();
};

// A string key holds any text, or one of `choices` when they are given.
template <>
struct StoredKey<std::string_view> {
    std::string_view name;
    std::string_view fallback;
    std::span<const std::string_view> choices = {};
};

inline constexpr std::string_view kTrueOnly[] = {"true"};
inline constexpr std::string_view kLanguages[] = {"English", "Arabic", "French", "Spanish",
                                                  "Chinese"};
inline constexpr std::string_view kControlChoices[] = {"tilted", "normal"};
inline constexpr int kMaxInt = std::numeric_limits<int>::max();

// The game's stored keys. Keys built at run time come from the functions at
// the end. Credentials ("EMAIL", "PASSWORD") are not here: they live in the
// protected credential storage (CredentialKeys below).
namespace keys {

/* ACCOUNT */
inline constexpr StoredKey<std::string_view> LoginMethod{"LoginMethod",
                                                         ""};  // "guest" | "facebook"

/* PLAYER IDENTITY AND FIRST START */
inline constexpr StoredKey<std::string_view> playername{"playername", "No Name"};
inline constexpr StoredKey<int> playerpicture{"playerpicture", 0, 0, kMaxInt};
inline constexpr StoredKey<int> firstplay{"firstplay", 0, 1, 1};  // presence tested
inline constexpr StoredKey<std::string_view> firsttime{"firsttime", "",
                                                       kTrueOnly};  // presence tested
inline constexpr StoredKey<std::string_view> langage{"langage", "English", kLanguages};

/* HANGAR CHOICES AND CUSTOMIZATION */
inline constexpr StoredKey<int> Selectedaircraft{"Selectedaircraft", 0, 0, kMaxInt};
inline constexpr StoredKey<std::string_view> Playeraircraft{"Playeraircraft", ""};
inline constexpr StoredKey<int> mode{"mode", 0, 0, 3};  // 0 waves, 1 1v1, 2 2v2, 3 mission
inline constexpr StoredKey<int> canoneffect{"canoneffect", 0, 0, kMaxInt};
inline constexpr StoredKey<int> rocketeffect{"rocketeffect", 0, 0, kMaxInt};
inline constexpr StoredKey<int> agmeffect{"agmeffect", 0, 0, kMaxInt};

/* SETTINGS */
inline constexpr StoredKey<std::string_view> controlchoice{"controlchoice", "tilted",
                                                           kControlChoices};
inline constexpr StoredKey<std::string_view> invert{"invert", "", kTrueOnly};  // or absent
inline constexpr StoredKey<float> MusicVolume{"MusicVolume", 1.0f, 0.0f, 1.0f};
inline constexpr StoredKey<float> UiVolume{"UiVolume", 1.0f, 0.0f, 1.0f};
inline constexpr StoredKey<float> GameplayVolume{"GameplayVolume", 1.0f, 0.0f, 1.0f};
inline constexpr StoredKey<float> volume{"volume", 1.0f, 0.0f, 1.0f};
inline constexpr StoredKey<int> GraphicLevel{"GraphicLevel", 0, 0, kMaxInt};
// Set once the first battle's controls hint has been shown.
inline constexpr StoredKey<int> controlshint{"controlshint", 0, 1, 1};  // presence tested

/* PROGRESS */
// The best wave reached of the twenty; the menu reads it with default 1.
inline constexpr StoredKey<float> maxwaves{"maxwaves", 0.0f, 0.0f, 20.0f};
inline constexpr StoredKey<int> win{"win", 0, 0, 1};

/* RATING PROMPT */
inline constexpr StoredKey<std::string_view> rated{"rated", "", kTrueOnly};
inline constexpr StoredKey<std::string_view> disablerate{"disablerate", "", kTrueOnly};

/* DAILY REWARD CALENDAR */
inline constexpr StoredKey<int> LastReward{"LastReward", 0, 0, kMaxInt};
inline constexpr StoredKey<std::string_view> LastRewardTime{"LastRewardTime", ""};
inline constexpr StoredKey<int> DebugTime{"DebugTime", 0};
inline constexpr StoredKey<int> MY_REWARD_KEY{"MY_REWARD_KEY", 0, 0, kMaxInt};

/* KEYS BUILT AT RUN TIME (integers from 0, default 0; an achievement's key holds 1) */
// "CurrentBodyColor" / "CurrentRim" followed directly by the menu aircraft's name.
std::string CurrentBodyColor(std::string_view aircraft_name);
std::string CurrentRim(std::string_view aircraft_name);
// The aircraft number in decimal, no leading zeros, then the equipment kind:
// aircraft 12 keeps its missile under "12MissileID".
std::string CanonID(int aircraft);
std::string MissileID(int aircraft);
std::string AgmID(int aircraft);
std::string WingID(int aircraft);
std::string ArmorID(int aircraft);
std::string ReactorID(int aircraft);
std::string achievementunlocked(int index);

}  // namespace keys

// Names in the protected credential storage.
namespace CredentialKeys {
inline constexpr std::string_view EMAIL = "EMAIL";
inline constexpr std::string_view PASSWORD = "PASSWORD";
}  // namespace CredentialKeys

// What a stored key may hold, for writers outside the game: the command
// line's `--set key=value` and a script's "set" action check a value against
// it before anything is written.
struct KeyForm {
    enum class Type { Int, Float, String };
    std::string_view name;  // the key, or its family: "<aircraft number>CanonID"
    Type type = Type::Int;
    double min = 0.0, max = 0.0;                // numbers, both included
    std::span<const std::string_view> choices;  // strings; empty: any text

    bool allows(double number) const;
    bool allows(std::string_view text) const;
    // What a value must look like: "a whole number from 0 to 3".
    std::string expected() const;
};

using StoredValue = std::variant<int, float, std::string>;

// The form of a declared key or of a key built at run time ("12MissileID",
// "CurrentRimMig"); null for a name the game does not use.
const KeyForm* find_key_form(std::string_view key);
// Every declared key's name, in table order, then the run-time families.
std::vector<std::string_view> key_form_names();
// Command-line text as the value `form` takes: a whole number or a finite
// number in range, or text that is one of the choices; nothing otherwise.
std::optional<StoredValue> parse_stored_value(const KeyForm& form, std::string_view text);
void write_stored_value(runtime::KeyValueStore& store, std::string_view key,
                        const StoredValue& value);

// Typed access to the running game's key-value store. Every key is read and
// written with its table's type; a missing key reads as the default given,
// and so does a stored value outside the key's range (with one warning per
// key and store, since an old or edited data folder may hold one).
class Stored {
  public:
    static runtime::KeyValueStore& store();

    static bool has(std::string_view key);
    static void remove(std::string_view key);

    static int get(const StoredKey<int>& key);
    static int get(const StoredKey<int>& key, int fallback);
    static float get(const StoredKey<float>& key);
    static float get(const StoredKey<float>& key, float fallback);
    static std::string get(const StoredKey<std::string_view>& key);
    static std::string get(const StoredKey<std::string_view>& key, std::string_view fallback);
    static void set(const StoredKey<int>& key, int value);
    static void set(const StoredKey<float>& key, float value);
    static void set(const StoredKey<std::string_view>& key, std::string_view value);
    template <class T>
    static bool has(const StoredKey<T>& key) {
        return has(key.name);
    }
    template <class T>
    static void remove(const StoredKey<T>& key) {
        remove(key.name);
    }

    // Keys built at run time are integers (from 0, see find_key_form).
    static int get_int(std::string_view key, int fallback = 0);
    static void set_int(std::string_view key, int value);
};

}  // namespace MAINCONTROLLER
