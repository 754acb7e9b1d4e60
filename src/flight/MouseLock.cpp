/*
 * One static flag holds the lock state, and the setter carries each change over to the cursor.
 */
#include "flight/MouseLock.h"

#include "runtime/Cursor.h"

namespace Stratoform {

bool MouseLock::mouseLocked = false;

bool MouseLock::MouseLocked() {
    return mouseLocked;
}

void MouseLock::SetMouseLocked(bool locked) {
    mouseLocked = locked;
    runtime::Cursor::set_visible(!locked);
    // Reads the visibility back, so it has to follow set_visible.
    runtime::Cursor::set_locked(!runtime::Cursor::visible());
}

}  // namespace Stratoform
