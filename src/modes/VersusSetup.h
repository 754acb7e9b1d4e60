#pragma once

#include <vector>

#include "runtime/Ref.h"
#include "runtime/Resources.h"
#include "runtime/graphics/Material.h"
#include "runtime/ui/Texture.h"

namespace runtime {
class GameObject;
class MeshRenderer;
}  // namespace runtime
namespace Stratoform {
class FlightSystem;
}

namespace MAINCONTROLLER {

struct playersdata;

// What the dogfight set-up components (enemyvsmanager, friendvsmanager)
// share: a computer pilot's paint and its strength by level.

// Paints the jet's parts drawn with `body` with `textures[index]`. Each jet
// gets its own copy of the material, so two opponents flying the same model
// keep their own paint; `parts` remembers the painted parts for a repaint.
// An index outside the list is logged and leaves the paint as it is.
void PaintBody(runtime::GameObject& jet, const runtime::Material& body,
               const std::vector<runtime::Resource<runtime::Texture>>& textures, int index,
               std::vector<runtime::Ref<runtime::MeshRenderer>>& parts);

// Health level × 5 + 50 and speed level × 2 + 50: a level-10 pilot has 100
// hit points and flies at 70.
void ApplyLevel(Stratoform::FlightSystem& flight, const playersdata& pilot);

}  // namespace MAINCONTROLLER
