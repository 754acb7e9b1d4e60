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

// Set-up of the dogfight wingman's jet (on every friend template): the
// paint, health and speed of the versus record's friend.
class friendvsmanager : public runtime::Component {
  public:
    runtime::Material mainbody;
    std::vector<runtime::Resource<runtime::Texture>> textures;
    int textureindex = 0;
    runtime::Ref<Stratoform::FlightSystem> flightsystem;

    static constexpr const char* type_name = "MAINCONTROLLER::friendvsmanager";
    static void describe(runtime::TypeBuilder<friendvsmanager>& t);

    void onStart() override;

    // Paints the friend with textures[number].
    void switchtexture(int number);

  private:
    std::vector<runtime::Ref<runtime::MeshRenderer>> painted_;
};

}  // namespace MAINCONTROLLER
