#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace runtime {
struct JetShape;
class GameObject;
}  // namespace runtime

namespace MAINCONTROLLER {

// Puts the item models of the fitting components on the aircraft's own shape.
// It sits on the object that holds them ("Fittings"), beside the aircraft's
// "Model", whose place and scale it takes. Below it, one group per kind —
// "Agms", "Missiles", "Canons", "Armors", "Wings", "Reactors" — holds one
// object per item index, each with a mesh whose parts are written for the
// right-hand mount of the kind: the inner wing pylon (air-to-ground weapon),
// the outer pylon (missile), beside the nose (cannon), the upper flank
// (armour), the wing tip (wings) and the nozzle (reactor, in units of the
// nozzle's radius). When created, it moves each part to its mount on the
// jet and adds the mirror image on the left (one copy per nozzle).
class FittingMounts : public runtime::Component {
  public:
    static constexpr const char* type_name = "MAINCONTROLLER::FittingMounts";

    static void describe(runtime::TypeBuilder<FittingMounts>& t);

    void onCreate() override;

  private:
    void place(runtime::GameObject& group, const runtime::JetShape& jet);
};

}  // namespace MAINCONTROLLER
