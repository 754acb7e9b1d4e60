#pragma once

#include <vector>

#include "menus/ItemType.h"
#include "runtime/Ref.h"

namespace runtime {
class GameObject;
}

namespace MAINCONTROLLER::fitting {

// What the six fitting components (`T_Agm` … `T_Reactor`) share: their item
// models, the aircraft their stored keys are read with, and ownership.

// Hides every item model, then shows item `id` (if it exists) as `state` says.
void show_only(std::vector<runtime::Ref<runtime::GameObject>>& items, int id, bool state);

// `carID` when the scene set it; otherwise the aircraft this model is: the
// hangar's aircraft table entry holding it, or the aircraft the battle flies.
int aircraft_of(const runtime::GameObject& model, int carID);

// The item of `type` stored for `aircraft` (default 0), and whether the
// account owns it.
int stored_choice(ItemType type, int aircraft);
bool owned(ItemType type, int index);

// Calls Set<Kind>(id, state) on the fitting component of `type` on `model` or
// below it; false when the model carries none.
bool set_item(runtime::GameObject& model, ItemType type, int id, bool state);

}  // namespace MAINCONTROLLER::fitting
