#pragma once

#include "runtime/Resources.h"
#include "weapons/DamageBase.h"

namespace runtime {
struct Template;
}

namespace Armament {

// Splits into follow-up carriers aimed at nearby targets in front of it.
class ChainDamage : public DamageBase {
  public:
    runtime::Resource<runtime::Template> ChainObject;
    int NumberChain = 5;
    int Distance = 100;
    float Direction = 0.5f;
    bool actived = false;

    static constexpr const char* type_name = "Armament::ChainDamage";
    static void describe(runtime::TypeBuilder<ChainDamage>& t);

    void onStart() override;
    void onEnable() override;

  private:
    void Chain();
};

}  // namespace Armament
