#pragma once

// A scratch engine with the 3D drawing types registered, for the graphics
// model's tests.

#include "runtime/RuntimeTestSupport.h"
#include "runtime/RuntimeTypes.h"

namespace rt_test {

class GraphicsTest : public RuntimeTest {
  protected:
    GraphicsTest() { register_runtime_types(registry); }
    // Loads `scene` (the text of a scene file) as the running scene "Scene".
    Engine& load(const std::string& scene) {
        assets.write("scenes/Scene.json", scene);
        return start({"Scene"});
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->step(dt);
    }
};

}  // namespace rt_test
