#pragma once

#include "runtime/Component.h"
#include "runtime/Registry.h"

namespace Stratoform {

// A contact component on ground and naval targets: it recognises an
// air-to-ground missile by its tag "AGMEnemy" and takes no action; the
// missile's own damage does the work.
class Agm_Detector : public runtime::Component {
  public:
    static constexpr const char* type_name = "Stratoform::Agm_Detector";
    static void describe(runtime::TypeBuilder<Agm_Detector>& t);

    void onCollisionEnter(const runtime::Collision& collision) override;

    // True when the last contact was with an object tagged "AGMEnemy".
    bool agm_contact() const { return agm_contact_; }

  private:
    bool agm_contact_ = false;
};

}  // namespace Stratoform
