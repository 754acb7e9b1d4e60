#pragma once

#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/graphics/Material.h"
#include "runtime/ui/Texture.h"

namespace runtime {
class MeshRenderer;
}
namespace Stratoform {
class FlightSystem;
}

namespace MAINCONTROLLER {

// Set-up of a dogfight enemy jet (on every enemy template): the paint,
// health and speed of the versus record's enemy one or two. The mode
// manager sets `enemynumber` right after the spawn; the death handler reads
// it to pick the respawn.
class enemyvsmanager : public runtime::Component {
  public:
    int enemynumber = 0;                                        // 0 enemy one, 1 enemy two
    std::vector<runtime::Material> mainbody;                    // entry 0 is painted
    std::vector<runtime::Resource<runtime::Texture>> textures;  // by the record's texture
    int textureindex = 0;
    runtime::Ref<Stratoform::FlightSystem> flightsystem;

    static constexpr const char* type_name = "MAINCONTROLLER::enemyvsmanager";
    static void describe(runtime::TypeBuilder<enemyvsmanager>& t);

    void onStart() override;

  private:
    std::vector<runtime::Ref<runtime::MeshRenderer>> painted_;
};

}  // namespace MAINCONTROLLER
