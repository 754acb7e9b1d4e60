#pragma once

#include <string>

#include "render/FrameTimer.h"

namespace runtime {
class Engine;
}

namespace render {

// The F3 panel: frames per second and the update / physics / render split
// (averaged over half a second), object, component, body and renderer
// counts, and what the renderer drew.
class DebugOverlay {
  public:
    bool visible = false;

    void record(const FrameTimes& t);
    void draw(runtime::Engine& engine, const std::string& renderer, const std::string& draw_summary,
              int voices);

  private:
    FrameTimes sum_, shown_;
    int frames_ = 0;
    double window_ms_ = 0.0;
    double fps_ = 0.0;
};

}  // namespace render
