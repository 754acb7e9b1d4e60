#pragma once

namespace Stratoform {

// The process-wide cursor switch of the desktop control mapping.
class MouseLock {
  public:
    static bool MouseLocked();
    // Stores the flag; a locked mouse hides the cursor, and the cursor is
    // locked exactly when it is hidden.
    static void SetMouseLocked(bool locked);

  private:
    static bool mouseLocked;
};

}  // namespace Stratoform
