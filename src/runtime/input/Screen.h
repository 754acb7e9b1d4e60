#pragma once

namespace runtime {

// The screen of the running engine in pixels, origin at the bottom-left.
// Headless runs default to 1280 x 720; the window sets its own size.
class Screen {
  public:
    static int width();
    static int height();
    static void set_size(int width, int height);
};

}  // namespace runtime
