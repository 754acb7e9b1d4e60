#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Registry.h"
#include "runtime/math/Color.h"
#include "runtime/math/Vector2.h"

namespace runtime {

// How a particle system emits and how its particles move and look. Ranges
// are [min, max]; the curves over a particle's life are evenly spaced keys
// (an empty curve keeps the start value). Emission leaves along the
// object's forward axis (+z).
//
// A preset fills every value first; the other keys written beside it change
// only themselves:
//   {"preset": "smoke", "startSize": [4, 6]}
// Presets: "explosion", "smoke", "fire", "muzzleFlash", "flare", "vapourTrail".
struct ParticleSettings {
    std::string preset;
    float duration = 1.0f;
    bool looping = true;
    // A looping system starts as if it had already run one full lifetime
    // (a smoke column is standing when the scene opens).
    bool prewarm = false;
    float startDelay = 0.0f;
    Vector2 startLifetime{1.0f, 1.0f};
    Vector2 startSpeed{5.0f, 5.0f};
    Vector2 startSize{1.0f, 1.0f};
    Vector2 startRotation{0.0f, 360.0f};  // degrees
    Vector2 angularVelocity{0.0f, 0.0f};  // degrees per second
    Color startColor = Color::white();
    std::vector<Color> colorOverLifetime;
    std::vector<float> sizeOverLifetime;
    float gravityModifier = 0.0f;           // 1: falls with gravity, negative rises
    float drag = 0.0f;                      // velocity lost per second, as a fraction
    bool worldSpace = true;                 // false: particles move with the object
    float emissionRate = 10.0f;             // per second
    float emissionRateOverDistance = 0.0f;  // per metre the object moves
    int burstCount = 0;                     // at the start of each cycle
    std::string shape = "cone";             // "cone", "sphere", "hemisphere", "point"
    float radius = 0.0f;
    float angle = 25.0f;           // cone half-angle, degrees
    float inheritVelocity = 0.0f;  // share of the object's own velocity
    int maxParticles = 1000;
    std::string blend = "alpha";   // "alpha" or "additive"
    std::string sprite = "soft";   // "soft" puff, "glow", "disc", "spark"
    float velocityStretch = 0.0f;  // seconds of motion drawn as a streak

    static bool known_preset(std::string_view name);
    static std::optional<ParticleSettings> from_preset(std::string_view name);
    // A key of a curve at t in 0..1.
    static Color evaluate(const std::vector<Color>& keys, float t);
    static float evaluate(const std::vector<float>& keys, float t);

    static constexpr const char* type_name = "Graphics::ParticleSettings";
    static void describe(ValueTypeBuilder<ParticleSettings>& t);
};

template <>
struct FieldTraits<ParticleSettings> {
    static bool try_read(const json& v, ParticleSettings& out);
    static void read(const json& v, ParticleSettings& out, LoadContext& ctx);
    static json write(const ParticleSettings& value);
};
template <>
struct FieldTypeOf<ParticleSettings> {
    static const FieldType& get();
};

}  // namespace runtime
