#pragma once

#include <deque>

#include "runtime/graphics/Renderer.h"
#include "runtime/math/Color.h"

namespace runtime {

// A ribbon left behind a moving object (missile smoke, tracer streaks): the
// object's positions of the last `time` seconds, narrowing and fading from
// the object to the tail.
class TrailRenderer : public Renderer {
  public:
    struct Point {
        Vector3 position;
        double time;
    };

    float time = 1.0f;
    float startWidth = 0.6f;
    float endWidth = 0.0f;
    Color startColor{1.0f, 1.0f, 1.0f, 0.8f};
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float minVertexDistance = 0.5f;
    bool emitting = true;
    bool additive = false;

    static constexpr const char* type_name = "Graphics::TrailRenderer";
    static void describe(TypeBuilder<TrailRenderer>& t);

    Kind kind() const override { return Kind::Trail; }
    Bounds bounds() const override;

    // Oldest first.
    const std::deque<Point>& points() const { return points_; }
    void clear() { points_.clear(); }
    // Records the object's position now and drops points older than `time`.
    void record(double now);

    void onEnable() override;
    void onLateUpdate() override;

  private:
    static constexpr std::size_t kMaxPoints = 1024;
    std::deque<Point> points_;
};

}  // namespace runtime
