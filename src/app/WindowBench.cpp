/*
 * Gathers the times of the frames drawn after a warm-up and prints their averages and percentiles.
 * The clock starts when the object is built; record() is called after each frame until it returns
 * true, and print() then reads the totals.
 */
#include "app/WindowBench.h"

#include <algorithm>
#include <cstdio>

namespace app {

// The warm-up comes on top of the measured time: 3 s gives 0.6 s and 3.6 s in all, 10 s gives 1 s
// and 11 s.
WindowBench::WindowBench(double seconds)
    : seconds_(seconds), warm_up_(seconds > 0.0 ? std::min(1.0, seconds * 0.2) : 0.0) {}

bool WindowBench::record(const render::FrameTimes& t) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - started_).count();
    if (elapsed >= warm_up_) {
        ++frames_;
        sum_.update_ms += t.update_ms;
        sum_.physics_ms += t.physics_ms;
        sum_.render_ms += t.render_ms;
        sum_.frame_ms += t.frame_ms;
        frame_ms_.push_back(t.frame_ms);
        measured_seconds_ += t.frame_ms / 1000.0;
    }
    return elapsed >= seconds_ + warm_up_;
}

void WindowBench::print(const std::string& scene, int width, int height,
                        const std::string& renderer, std::string drawn) const {
    // With no frame recorded, the divisions and the percentile lookup below would have nothing to
    // work on.
    if (frames_ == 0) return;
    std::replace(drawn.begin(), drawn.end(), '\n', ';');
    std::vector<double> sorted = frame_ms_;
    std::sort(sorted.begin(), sorted.end());
    // Picks by rank without interpolation: for 200 frames, 0.95 gives index 190. The cap keeps the
    // index inside the list.
    auto pct = [&](double p) {
        return sorted[std::min(sorted.size() - 1,
                               static_cast<std::size_t>(p * static_cast<double>(sorted.size())))];
    };
    const double n = frames_;
    std::printf("scene %s at %dx%d on %s\n", scene.c_str(), width, height, renderer.c_str());
    std::printf("%d frames in %.2f s: %.1f frames per second\n", frames_, measured_seconds_,
                n / measured_seconds_);
    std::printf(
        "per frame: update %.2f ms, physics %.2f ms, render %.2f ms (frame %.2f ms, p50 %.2f, p95 "
        "%.2f)\n",
        sum_.update_ms / n, sum_.physics_ms / n, sum_.render_ms / n, sum_.frame_ms / n, pct(0.5),
        pct(0.95));
    std::printf("last frame drew: %s\n", drawn.c_str());
    std::printf(
        "{\"bench\": \"window\", \"scene\": \"%s\", \"width\": %d, \"height\": %d, \"frames\": %d, "
        "\"fps\": %.2f, \"update_ms\": %.3f, \"physics_ms\": %.3f, \"render_ms\": %.3f, "
        "\"frame_ms\": %.3f, \"p95_ms\": %.3f}\n",
        scene.c_str(), width, height, frames_, n / measured_seconds_, sum_.update_ms / n,
        sum_.physics_ms / n, sum_.render_ms / n, sum_.frame_ms / n, pct(0.95));
    std::fflush(stdout);
}

}  // namespace app
