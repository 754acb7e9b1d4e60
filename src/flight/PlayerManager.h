#pragma once

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "runtime/Registry.h"

namespace Stratoform {

// On the player's jet: prepares it for play when spawned, moves the aim point
// the computer pilots shoot at, and shows the vapour trail while banked.
class PlayerManager : public runtime::Component {
  public:
    runtime::Ref<runtime::GameObject> landinggear;
    runtime::Ref<runtime::GameObject> FakePosition;
    runtime::Ref<runtime::GameObject> VaporEffect;
    bool infront = false;
    bool changeposition = true;
    bool vaporison = false;
    float angle = 15.0f;  // bank in degrees above which the trail shows
    float pos = 0.0f;

    static constexpr const char* type_name = "Stratoform::PlayerManager";
    static void describe(runtime::TypeBuilder<PlayerManager>& t);
    void onCreate() override;
    void onStart() override;
    void onFixedUpdate() override;

    void Optimizeforplay();
    void SetFakePosition();
    void SetFakeRotation();
};

}  // namespace Stratoform
