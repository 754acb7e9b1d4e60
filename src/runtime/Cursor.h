#pragma once

namespace runtime {

// The desktop cursor as the game wants it; the window applies it each frame.
class Cursor {
  public:
    static bool visible();
    static void set_visible(bool visible);
    static bool locked();
    static void set_locked(bool locked);
};

}  // namespace runtime
