#pragma once

#include <optional>
#include <string_view>

namespace runtime {

// Keys of the keyboard as the game names them. Scripts and data use the
// names key_name() gives ("Q", "Space", "LeftArrow", "Alpha1", "F5").
// clang-format off
enum class KeyCode : int {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Return, Escape, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    KeypadEnter, Minus, Equals, Comma, Period, Slash,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on

// Case-insensitive; a digit alone ("1") names the number-row key Alpha1.
std::optional<KeyCode> key_from_name(std::string_view name);
std::string_view key_name(KeyCode key);

}  // namespace runtime
