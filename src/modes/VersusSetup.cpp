/*
 * Holds the two steps that enemyvsmanager and friendvsmanager share: painting the matching parts
 * of a jet, and deriving its strength from the pilot's level.
 */
#include "modes/VersusSetup.h"

#include <string>

#include "flight/FlightSystem.h"
#include "profile/playersdata.h"
#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/graphics/MeshRenderer.h"

namespace MAINCONTROLLER {

void PaintBody(runtime::GameObject& jet, const runtime::Material& body,
               const std::vector<runtime::Resource<runtime::Texture>>& textures, int index,
               std::vector<runtime::Ref<runtime::MeshRenderer>>& parts) {
    if (index < 0 || index >= static_cast<int>(textures.size()) || !textures[index]) {
        runtime::Log::warning(jet.name() + " has no paint " + std::to_string(index));
        return;
    }
    // The search runs only while `parts` is empty. A repaint reuses the renderers matched earlier,
    // and the loop below skips those that are gone.
    if (parts.empty()) {
        for (runtime::MeshRenderer* part :
             jet.get_components_in_children<runtime::MeshRenderer>(true)) {
            if (part->shared_material().shares_values_with(body)) parts.emplace_back(part);
        }
    }
    for (const auto& part : parts) {
        if (part) part->instance_material().set_main_texture(textures[index]);
    }
}

void ApplyLevel(Stratoform::FlightSystem& flight, const playersdata& pilot) {
    // Level 0 gives 50 for both values; level 3 gives 65 here and 56 for the speed.
    flight.HP = pilot.level * 5 + 50;
    flight.Speed = static_cast<float>(pilot.level * 2 + 50);
}

}  // namespace MAINCONTROLLER
