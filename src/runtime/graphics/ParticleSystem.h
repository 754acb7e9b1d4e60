#pragma once

#include <cstdint>
#include <vector>

#include "runtime/graphics/ParticleSettings.h"
#include "runtime/graphics/Renderer.h"

namespace runtime {

// Explosions, smoke, fire, muzzle flashes, flares and vapour trails: many
// small camera-facing sprites that are born, move and fade. Simulated each
// frame, with or without a window, by a generator of its own so effects
// never change the game's random draws.
class ParticleSystem : public Renderer {
  public:
    struct Particle {
        Vector3 position;  // world, or the object's frame when not worldSpace
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
        float size = 1.0f;
        float rotation = 0.0f;          // degrees
        float angular_velocity = 0.0f;  // degrees per second
    };

    ParticleSettings settings;
    bool playOnAwake = true;

    static constexpr const char* type_name = "Graphics::ParticleSystem";
    static void describe(TypeBuilder<ParticleSystem>& t);

    Kind kind() const override { return Kind::Particles; }
    Bounds bounds() const override;

    /* CONTROL */
    void play();
    // Stops emitting; the particles in flight live out their lives.
    void stop();
    // Removes every particle (emission goes on if playing).
    void clear();
    void emit(int count);
    bool is_playing() const { return playing_; }
    bool is_emitting() const { return emitting_; }
    // Playing, or particles still in flight.
    bool is_alive() const { return playing_ || !particles_.empty(); }
    std::size_t particle_count() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    // The particle's colour and size now (start values times the curves).
    Color color_of(const Particle& p) const;
    float size_of(const Particle& p) const;

    // Advances the simulation; called each frame with the frame's time.
    void simulate(float dt);

    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

  private:
    float random01();
    float range(const Vector2& r) { return r.x + (r.y - r.x) * random01(); }
    void spawn_one(const Vector3& emitter_velocity);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0.0f;  // since play()
    int cycle_ = -1;     // the loop cycle whose burst has been fired
    float rate_carry_ = 0.0f;
    float distance_carry_ = 0.0f;
    Vector3 last_position_;
    bool has_last_position_ = false;
    std::uint64_t rng_ = 0;
};

}  // namespace runtime
