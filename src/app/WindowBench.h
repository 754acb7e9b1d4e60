#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "render/FrameTimer.h"

namespace app {

// `--bench SECONDS`: the window's frame times after a short warm-up (a fifth
// of the time, at most 1 s), then frames per second and the update / physics
// / render split as text and as one JSON line.
class WindowBench {
  public:
    explicit WindowBench(double seconds);

    bool active() const { return seconds_ > 0.0; }
    // After each frame; true once the measured time is over.
    bool record(const render::FrameTimes& frame);
    void print(const std::string& scene, int width, int height, const std::string& renderer,
               std::string drawn) const;

  private:
    using Clock = std::chrono::steady_clock;
    double seconds_;
    double warm_up_;
    Clock::time_point started_ = Clock::now();
    int frames_ = 0;
    double measured_seconds_ = 0.0;
    render::FrameTimes sum_;
    std::vector<double> frame_ms_;
};

}  // namespace app
