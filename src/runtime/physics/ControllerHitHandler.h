#pragma once

#include "runtime/physics/ControllerColliderHit.h"

namespace runtime {

// Implemented by a component that wants to hear what the character mover on
// its object runs into. The mover calls it for every hit of a move, after the
// move is done and before move() returns; the mover never pushes bodies
// itself, so pushing is the handler's job.
class ControllerHitHandler {
  public:
    virtual ~ControllerHitHandler() = default;
    virtual void onControllerColliderHit(const ControllerColliderHit& hit) = 0;
};

}  // namespace runtime
