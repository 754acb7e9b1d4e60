/*
 * Keeps the wanted cursor state in two flags shared by the whole program; setting them does not
 * itself touch a window.
 */
#include "runtime/Cursor.h"

namespace runtime {

namespace {
bool g_visible = true;
bool g_locked = false;
}  // namespace

bool Cursor::visible() {
    return g_visible;
}
void Cursor::set_visible(bool visible) {
    g_visible = visible;
}
bool Cursor::locked() {
    return g_locked;
}
void Cursor::set_locked(bool locked) {
    g_locked = locked;
}

}  // namespace runtime
