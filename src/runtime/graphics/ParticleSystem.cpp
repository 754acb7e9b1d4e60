/*
 * Runs one emitter's particles from birth to death. play() resets the clock and the carried
 * fractions, then onUpdate() hands the frame time to simulate(), which ages and moves the living,
 * drops the expired and spawns new ones through spawn_one(). Emission depends on the playing flags
 * but motion does not, so particles outlive stop(). Random draws come from random01(), whose state
 * belongs to the component.
 */
#include "runtime/graphics/ParticleSystem.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "runtime/Time.h"
#include "runtime/Transform.h"

namespace runtime {

namespace {
std::atomic<std::uint64_t> g_streams{1};
constexpr float kGravity = 9.81f;
}  // namespace

void ParticleSystem::describe(TypeBuilder<ParticleSystem>& t) {
    t.base<Renderer>();
    t.field("settings", &ParticleSystem::settings);
    t.field("playOnAwake", &ParticleSystem::playOnAwake);
    t.operation("Play", &ParticleSystem::play);
    t.operation("Stop", &ParticleSystem::stop);
    t.operation("Clear", &ParticleSystem::clear);
}

float ParticleSystem::random01() {
    // Zero marks a generator not yet seeded. It is also the one state an xorshift can never leave,
    // so the | 1 makes sure the seed is nonzero.
    if (rng_ == 0) rng_ = (g_streams++ * 0x9E3779B97F4A7C15ull) | 1u;
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // Keeps the top 24 bits, which a float holds exactly. The largest result is (2^24 - 1) / 2^24,
    // so 1 is never returned.
    return static_cast<float>((rng_ * 2685821657736338717ull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::play() {
    if (playing_ && emitting_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    cycle_ = -1;
    rate_carry_ = 0.0f;
    distance_carry_ = 0.0f;
    // Forgets where the emitter was, so a move made while it was disabled is not counted as
    // distance travelled.
    has_last_position_ = false;
    if (settings.prewarm && settings.looping) {
        // Run one longest lifetime in steps of a thirtieth of a second.
        const float span = std::max(settings.startLifetime.y, settings.duration);
        // A span of 4 seconds gives 120 steps. Past 20 seconds the cap holds and the steps grow
        // instead: 30 seconds runs in steps of 0.05.
        const int steps = std::min(600, static_cast<int>(std::ceil(span * 30.0f)));
        for (int i = 0; i < steps; ++i) simulate(span / static_cast<float>(steps));
    }
}

void ParticleSystem::stop() {
    emitting_ = false;
    playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) spawn_one(Vector3::zero());
}

void ParticleSystem::spawn_one(const Vector3& emitter_velocity) {
    const ParticleSettings& s = settings;
    // At the limit the new particle is dropped, not an old one, so a caller that goes on to use
    // particles_.back() must check that the size grew.
    if (static_cast<int>(particles_.size()) >= s.maxParticles) return;
    Vector3 dir{0.0f, 0.0f, 1.0f};
    Vector3 pos;
    if (s.shape == "sphere" || s.shape == "hemisphere") {
        // A uniform z with a uniform angle covers the sphere evenly; drawing two angles would
        // crowd the poles.
        float z = random01() * 2.0f - 1.0f;
        if (s.shape == "hemisphere") z = std::fabs(z);
        float a = random01() * 2.0f * mathf::PI;
        float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        dir = {r * std::cos(a), r * std::sin(a), z};
        // The cube root evens out the density inside the ball: half the radius holds an eighth of
        // the volume, and cbrt(1/8) = 0.5.
        pos = dir * (s.radius * std::cbrt(random01()));
    } else if (s.shape == "cone") {
        float half = std::clamp(s.angle, 0.0f, 90.0f) * mathf::DEG2RAD;
        // Draws the cosine rather than the angle, for an even spread over the cone's cap: 25
        // degrees gives cosines from 0.906 to 1.
        float cos_t = 1.0f - random01() * (1.0f - std::cos(half));
        float sin_t = std::sqrt(std::max(0.0f, 1.0f - cos_t * cos_t));
        float a = random01() * 2.0f * mathf::PI;
        dir = {sin_t * std::cos(a), sin_t * std::sin(a), cos_t};
        float rr = s.radius * std::sqrt(random01());
        float b = random01() * 2.0f * mathf::PI;
        pos = {rr * std::cos(b), rr * std::sin(b), 0.0f};
    }
    Particle p;
    p.lifetime = range(s.startLifetime);
    p.size = range(s.startSize);
    p.rotation = range(s.startRotation);
    p.angular_velocity = range(s.angularVelocity);
    float speed = range(s.startSpeed);
    if (s.worldSpace) {
        const Transform& t = transform();
        p.position = t.transform_point(pos);
        p.velocity = t.transform_direction(dir) * speed + emitter_velocity * s.inheritVelocity;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::simulate(float dt) {
    if (dt < 0.0f) dt = 0.0f;
    const ParticleSettings& s = settings;
    const Vector3 here = transform().position();
    Vector3 emitter_velocity;
    float moved = 0.0f;
    if (has_last_position_ && dt > 0.0f) {
        moved = Vector3::distance(here, last_position_);
        emitter_velocity = (here - last_position_) / dt;
    }

    /* AGE AND MOVE */
    const float fall = -kGravity * s.gravityModifier * dt;
    // Clamped at zero so a long step cannot reverse the velocity: a drag of 2.5 keeps 0.95 over
    // 0.02 s and nothing from 0.4 s up.
    const float keep = std::max(0.0f, 1.0f - s.drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y += fall;
        p.velocity *= keep;
        p.position += p.velocity * dt;
        p.rotation += p.angular_velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    /* EMIT */
    if (playing_ && emitting_) {
        time_ += dt;
        float t = time_ - s.startDelay;
        if (t >= 0.0f) {
            const float duration = std::max(s.duration, 1e-3f);
            int cycle = static_cast<int>(t / duration);
            if (!s.looping && t >= duration) {
                // The last burst still fires if the whole cycle passed in one step.
                if (cycle_ < 0) emit(s.burstCount);
                emitting_ = false;
                playing_ = false;
            } else {
                if (cycle != cycle_) {
                    cycle_ = cycle;
                    emit(s.burstCount);
                }
                // min(dt, t) leaves out the part of the step before startDelay ran out. Fractions
                // carry over: 10 per second at 1/60 s adds 0.167 a step, so a particle comes about
                // every sixth step.
                rate_carry_ += s.emissionRate * std::min(dt, t);
                distance_carry_ += s.emissionRateOverDistance * moved;
                int n = static_cast<int>(rate_carry_) + static_cast<int>(distance_carry_);
                rate_carry_ -= std::floor(rate_carry_);
                distance_carry_ -= std::floor(distance_carry_);
                // Spread the new particles along the path moved this frame.
                for (int i = 0; i < n; ++i) {
                    std::size_t before = particles_.size();
                    spawn_one(emitter_velocity);
                    // Without the size test, a spawn refused at the limit would shift an older
                    // particle.
                    if (particles_.size() > before && s.worldSpace && has_last_position_) {
                        // Each particle gets its own slice of the path, where f = 0 is the last
                        // position and f = 1 is here. With n = 4, i = 0 and a draw of 0.5, f is
                        // 0.125: the particle is set 87.5% of the way back and aged 0.875 dt.
                        float f = (static_cast<float>(i) + random01()) / static_cast<float>(n);
                        Particle& p = particles_.back();
                        p.position += (last_position_ - here) * (1.0f - f);
                        p.age = dt * (1.0f - f);
                    }
                }
            }
        }
    }
    last_position_ = here;
    has_last_position_ = true;
}

Color ParticleSystem::color_of(const Particle& p) const {
    Color c = ParticleSettings::evaluate(settings.colorOverLifetime, p.age / p.lifetime);
    return c * settings.startColor;
}

float ParticleSystem::size_of(const Particle& p) const {
    return p.size * ParticleSettings::evaluate(settings.sizeOverLifetime, p.age / p.lifetime);
}

Bounds ParticleSystem::bounds() const {
    const Vector3 origin = transform().position();
    if (particles_.empty()) return {origin, Vector3::zero()};
    // Starts at the first particle, because a box started at zero would pull the world origin into
    // the result.
    Bounds b{settings.worldSpace ? particles_.front().position
                                 : transform().transform_point(particles_.front().position),
             Vector3::zero()};
    float largest = 0.0f;
    for (const Particle& p : particles_) {
        b.encapsulate(settings.worldSpace ? p.position : transform().transform_point(p.position));
        largest = std::max(largest, p.size);
    }
    b.expand(largest * 2.0f);
    return b;
}

void ParticleSystem::onEnable() {
    Renderer::onEnable();
    if (playOnAwake) play();
}

// The flags must be cleared here, or play() would return at once on the next enable.
void ParticleSystem::onDisable() {
    Renderer::onDisable();
    // A hidden effect starts afresh when shown again.
    stop();
    clear();
}

void ParticleSystem::onUpdate() {
    simulate(Time::delta_time());
}

}  // namespace runtime
