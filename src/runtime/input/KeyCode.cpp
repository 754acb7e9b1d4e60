/*
 * Converts between key codes and names through one table indexed by the code's number. key_name
 * indexes it directly, while key_from_name searches it from the front after trying a lone digit
 * and "Enter".
 */
#include "runtime/input/KeyCode.h"

#include <array>
#include <cctype>

namespace runtime {

namespace {

// The order must match KeyCode exactly. Count fixes the size, so a forgotten name would still
// compile and leave an empty entry at the end.
constexpr std::array<std::string_view, static_cast<std::size_t>(KeyCode::Count)> kNames = {
    "None",      "A",          "B",           "C",
    "D",         "E",          "F",           "G",
    "H",         "I",          "J",           "K",
    "L",         "M",          "N",           "O",
    "P",         "Q",          "R",           "S",
    "T",         "U",          "V",           "W",
    "X",         "Y",          "Z",           "Alpha0",
    "Alpha1",    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",    "Space",      "Return",      "Escape",
    "Backspace", "Tab",        "Delete",      "Insert",
    "Home",      "End",        "PageUp",      "PageDown",
    "LeftArrow", "RightArrow", "UpArrow",     "DownArrow",
    "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",   "RightAlt",   "KeypadEnter", "Minus",
    "Equals",    "Comma",      "Period",      "Slash",
    "F1",        "F2",         "F3",          "F4",
    "F5",        "F6",         "F7",          "F8",
    "F9",        "F10",        "F11",         "F12",
};

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for most negative values, which a plain char can hold for
        // non-ASCII bytes, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::optional<KeyCode> key_from_name(std::string_view name) {
    // Relies on Alpha0 to Alpha9 being consecutive: "7" is 7 past '0' and gives Alpha7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    if (same_ignoring_case(name, "Enter")) return KeyCode::Return;
    // Starting at 1 skips "None", so that name gives nullopt like an unknown one.
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (same_ignoring_case(name, kNames[i])) return static_cast<KeyCode>(i);
    }
    return std::nullopt;
}

std::string_view key_name(KeyCode key) {
    auto i = static_cast<std::size_t>(key);
    // A negative code turns into a huge unsigned index, so this one comparison covers both ends.
    return i < kNames.size() ? kNames[i] : std::string_view("None");
}

}  // namespace runtime
