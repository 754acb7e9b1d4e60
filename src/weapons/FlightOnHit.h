#pragma once

#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Registry.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"

namespace Armament {

// Contact handler of an aircraft: crashing into scenery costs hit points,
// rolling on a runway lands.
class FlightOnHit : public runtime::Component {
  public:
    std::vector<std::string> Tag{"Scene"};
    std::string AirportTag = "Airport";
    int Damage = 100;
    std::vector<runtime::Resource<runtime::AudioClip>> SoundOnHit;

    static constexpr const char* type_name = "Armament::FlightOnHit";
    static void describe(runtime::TypeBuilder<FlightOnHit>& t);

    void onCollisionEnter(const runtime::Collision& collision) override;
    void onCollisionStay(const runtime::Collision& collision) override;
};

}  // namespace Armament
