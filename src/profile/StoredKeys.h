#pragma once

#include <string>
#include <string_view>

namespace runtime {
class KeyValueStore;
}

namespace MAINCONTROLLER {

// A key of the device's key-value store with the type it is always written
// and read with, and the default its table gives. Readers whose own default
// differs pass it explicitly.
template <class T>
struct StoredKey {
    std::string_view name;
    T fallback;
};

// The game's stored keys. Keys built at run time come from the functions at
// the end. Credentials ("EMAIL", "PASSWORD") are not here: they live in the
// protected credential storage (CredentialKeys below).
namespace keys {

/* ACCOUNT */
inline constexpr StoredKey<std::string_view> LoginMethod{"LoginMethod",
                                                         ""};  // "guest" | "facebook"

/* PLAYER IDENTITY AND FIRST START */
inline constexpr StoredKey<std::string_view> playername{"playername", "No Name"};
inline constexpr StoredKey<int> playerpicture{"playerpicture", 0};
inline constexpr StoredKey<int> firstplay{"firstplay", 0};                // 1 once; presence tested
inline constexpr StoredKey<std::string_view> firsttime{"firsttime", ""};  // "true"; presence tested
inline constexpr StoredKey<std::string_view> langage{"langage", "English"};

/* HANGAR CHOICES AND CUSTOMIZATION */
inline constexpr StoredKey<int> Selectedaircraft{"Selectedaircraft", 0};
inline constexpr StoredKey<std::string_view> Playeraircraft{"Playeraircraft", ""};
inline constexpr StoredKey<int> mode{"mode", 0};  // 0 waves, 1 1v1, 2 2v2, 3 mission
inline constexpr StoredKey<int> canoneffect{"canoneffect", 0};
inline constexpr StoredKey<int> rocketeffect{"rocketeffect", 0};
inline constexpr StoredKey<int> agmeffect{"agmeffect", 0};

/* SETTINGS */
inline constexpr StoredKey<std::string_view> controlchoice{"controlchoice", "tilted"};
inline constexpr StoredKey<std::string_view> invert{"invert", ""};  // "true" or absent
inline constexpr StoredKey<float> MusicVolume{"MusicVolume", 1.0f};
inline constexpr StoredKey<float> UiVolume{"UiVolume", 1.0f};
inline constexpr StoredKey<float> GameplayVolume{"GameplayVolume", 1.0f};
inline constexpr StoredKey<float> volume{"volume", 1.0f};
inline constexpr StoredKey<int> GraphicLevel{"GraphicLevel", 0};

/* PROGRESS */
inline constexpr StoredKey<float> maxwaves{"maxwaves", 0.0f};  // the menu reads it with 1
inline constexpr StoredKey<int> win{"win", 0};

/* RATING PROMPT */
inline constexpr StoredKey<std::string_view> rated{"rated", ""};
inline constexpr StoredKey<std::string_view> disablerate{"disablerate", ""};

/* DAILY REWARD CALENDAR */
inline constexpr StoredKey<int> LastReward{"LastReward", 0};
inline constexpr StoredKey<std::string_view> LastRewardTime{"LastRewardTime", ""};
inline constexpr StoredKey<int> DebugTime{"DebugTime", 0};
inline constexpr StoredKey<int> MY_REWARD_KEY{"MY_REWARD_KEY", 0};

/* KEYS BUILT AT RUN TIME (all integers, default 0) */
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

// Typed access to the running game's key-value store. Every key is read and
// written with its table's type; a missing key reads as the default given.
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

    // Keys built at run time are integers.
    static int get_int(std::string_view key, int fallback = 0);
    static void set_int(std::string_view key, int value);
};

}  // namespace MAINCONTROLLER
