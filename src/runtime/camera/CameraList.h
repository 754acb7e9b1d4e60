#pragma once

#include <vector>

#include "runtime/Ref.h"

namespace runtime {

class Camera;
class Engine;

// The enabled cameras of an engine, in the order they were enabled (an
// engine service the cameras keep up to date).
class CameraList {
  public:
    explicit CameraList(Engine&) {}

    void add(Camera& camera);
    void remove(Camera& camera);
    std::vector<Camera*> enabled() const;

  private:
    std::vector<Ref<Camera>> cameras_;
};

}  // namespace runtime
