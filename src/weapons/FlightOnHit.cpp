/*
 * Turns an aircraft's physics contacts into messages to its root object. A new contact with a
 * listed tag plays a sound, emits a "crash" event and sends "ApplyDamage", while lasting contact
 * with the runway tag sends "Landing".
 */
#include "weapons/FlightOnHit.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "runtime/Engine.h"
#include "runtime/Random.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/physics/Collision.h"
#include "weapons/DamageBase.h"

namespace Armament {

void FlightOnHit::describe(runtime::TypeBuilder<FlightOnHit>& t) {
    t.field("Tag", &FlightOnHit::Tag);
    t.field("AirportTag", &FlightOnHit::AirportTag);
    t.field("Damage", &FlightOnHit::Damage);
    t.field("SoundOnHit", &FlightOnHit::SoundOnHit);
}

void FlightOnHit::onCollisionEnter(const runtime::Collision& collision) {
    runtime::GameObject* other = DamageBase::ObjectHit(collision);
    if (!other) return;
    const std::string& tag = other->tag();
    // A runway is never a crash, even when its tag is also listed in Tag.
    if (tag == AirportTag) return;
    if (std::find(Tag.begin(), Tag.end(), tag) == Tag.end()) return;
    // The collider may belong to a child part, so sound, event and damage go to the top object of
    // the aircraft.
    runtime::GameObject& aircraft = game_object().root();
    if (!SoundOnHit.empty()) {
        const auto& clip = SoundOnHit[static_cast<std::size_t>(
            runtime::Random::range(0, static_cast<int>(SoundOnHit.size())))];
        auto* source = aircraft.get_component<runtime::AudioSource>();
        if (!source) source = aircraft.add_component<runtime::AudioSource>();
        if (clip) source->play_one_shot(clip);
    }
    // Emitted ahead of the damage message, so the crash is reported before anything the damage
    // sets off.
    engine().emit("crash", {{"object", aircraft.name()}, {"with", other->name()}});
    aircraft.send_message("ApplyDamage", Damage);
}

// Sends "Landing" again on every stay callback while the contact lasts, so the receiver has to
// cope with repeats.
void FlightOnHit::onCollisionStay(const runtime::Collision& collision) {
    runtime::GameObject* other = DamageBase::ObjectHit(collision);
    if (other && other->compare_tag(AirportTag)) game_object().root().send_message("Landing");
}

}  // namespace Armament
