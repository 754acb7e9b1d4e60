#pragma once

#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/Template.h"

namespace runtime {
class Image;
class Text;
}  // namespace runtime

namespace MAINCONTROLLER {

// The name tag that floats over a computer jet presented as another player:
// the template's name, a bar green for a friend and red for an enemy, and
// the distance to the player's jet. It follows the jet on screen and hides
// while the jet is behind the camera, the battle is paused or it is over.
class OtherPlayerCanvas : public runtime::Component {
  public:
    runtime::Resource<runtime::Template> tagtemplate;  // the tag, spawned on the canvas
    std::string othername;
    runtime::Ref<runtime::GameObject> bar;   // the spawned tag
    runtime::Ref<runtime::Image> barFilled;  // its child "bar"
    bool Friend = false;
    runtime::Ref<runtime::Text> Name;      // its child "Name"
    runtime::Ref<runtime::Text> Distance;  // its child "Distance"
    runtime::Ref<runtime::GameObject> player;
    float dis = 0.0f;
    bool isactive = false;

    // Screen pixels between the jet and the tag's anchor.
    static constexpr float kRaise = 10.5f;

    static constexpr const char* type_name = "MAINCONTROLLER::OtherPlayerCanvas";
    static void describe(runtime::TypeBuilder<OtherPlayerCanvas>& t);

    void onStart() override;
    void onUpdate() override;
    void onDestroy() override;

  private:
    void place();
};

}  // namespace MAINCONTROLLER
