/*
 * Turns JSON into checked particle settings and samples their curves over a particle's life. Both
 * readers lay down the preset first, if one is named, then let the record reader overlay the keys
 * written beside it, and end with the same check on the combined result. try_read() works on a
 * copy and answers false on failure, while read() fills its target directly and reports through
 * the load context. Reading and writing share the field table that describe() supplies.
 */
#include "runtime/graphics/ParticleSettings.h"

#include <algorithm>
#include <cmath>

#include "runtime/FieldTraits.h"

namespace runtime {

namespace {

// Takes 0xRRGGBB and maps each byte to 0..1: hex(0xFFC250) gives red 255/255 = 1, green 194/255 =
// 0.76 and blue 80/255 = 0.31. Alpha is passed separately and is not packed into rgb.
Color hex(unsigned rgb, float a = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
            static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f,
            a};
}

// Returns the first problem as a string literal, or null when the settings pass, so callers can
// test the pointer itself.
const char* check(const ParticleSettings& s) {
    if (!s.preset.empty() && !ParticleSettings::known_preset(s.preset))
        return "unknown preset (explosion, smoke, fire, muzzleFlash, flare, vapourTrail)";
    if (s.shape != "cone" && s.shape != "sphere" && s.shape != "hemisphere" && s.shape != "point")
        return "shape must be cone, sphere, hemisphere or point";
    if (s.blend != "alpha" && s.blend != "additive") return "blend must be alpha or additive";
    if (s.sprite != "soft" && s.sprite != "glow" && s.sprite != "disc" && s.sprite != "spark")
        return "sprite must be soft, glow, disc or spark";
    if (s.maxParticles < 0 || s.maxParticles > 100000) return "maxParticles must be 0 to 100000";
    // The minimum must be above zero because a particle's age is divided by its lifetime to find
    // its place on the curves. [0.5, 0.5] passes as a fixed lifetime, [2, 1] does not.
    if (s.startLifetime.x <= 0.0f || s.startLifetime.y < s.startLifetime.x)
        return "startLifetime must be a positive [min, max]";
    return nullptr;
}

}  // namespace

bool ParticleSettings::known_preset(std::string_view name) {
    // Keep this list in step with the branches of from_preset(): a name added there alone would
    // load its values and then be turned down by check().
    return name == "explosion" || name == "smoke" || name == "fire" || name == "muzzleFlash" ||
           name == "flare" || name == "vapourTrail";
}

std::optional<ParticleSettings> ParticleSettings::from_preset(std::string_view name) {
    // Starts from the struct's defaults, so a branch sets just what differs. Smoke, for example,
    // keeps looping, the cone shape and alpha blending.
    ParticleSettings s;
    s.preset = std::string(name);
    if (name == "explosion") {
        s.duration = 0.5f;
        s.looping = false;
        s.emissionRate = 0.0f;
        s.burstCount = 36;
        s.startLifetime = {0.7f, 1.6f};
        s.startSpeed = {4.0f, 16.0f};
        s.startSize = {3.0f, 6.5f};
        s.sizeOverLifetime = {0.4f, 1.2f, 1.7f, 2.1f};
        // Each curve spreads its own keys over the whole life, so the counts need not match: the
        // five colours sit at 0, 0.25, 0.5, 0.75 and 1, the four sizes at 0, 1/3, 2/3 and 1.
        s.colorOverLifetime = {hex(0xFFF8D8), hex(0xFFC250), hex(0xF06A1C, 0.95f),
                               hex(0x5A4A40, 0.75f), hex(0x3A3634, 0.0f)};
        s.angularVelocity = {-40.0f, 40.0f};
        s.gravityModifier = -0.08f;
        s.drag = 2.5f;
        s.shape = "sphere";
        s.radius = 1.5f;
        s.sprite = "soft";
    } else if (name == "smoke") {
        s.emissionRate = 10.0f;
        s.startLifetime = {2.5f, 4.0f};
        s.startSpeed = {1.0f, 3.0f};
        s.startSize = {2.0f, 3.5f};
        s.sizeOverLifetime = {0.6f, 1.6f, 2.6f};
        s.colorOverLifetime = {hex(0x6A6866, 0.0f), hex(0x5A5856, 0.55f), hex(0x7A7876, 0.0f)};
        s.gravityModifier = -0.06f;
        s.drag = 0.4f;
        s.angle = 12.0f;
    } else if (name == "fire") {
        s.emissionRate = 36.0f;
        s.startLifetime = {0.4f, 0.9f};
        s.startSpeed = {2.0f, 5.0f};
        s.startSize = {1.0f, 2.2f};
        s.sizeOverLifetime = {1.0f, 0.8f, 0.3f};
        s.colorOverLifetime = {hex(0xFFE9A0), hex(0xFF8A20, 0.85f), hex(0xA02810, 0.0f)};
        s.gravityModifier = -0.3f;
        s.blend = "additive";
        s.sprite = "glow";
        s.angle = 10.0f;
        s.radius = 0.4f;
    } else if (name == "muzzleFlash") {
        s.duration = 0.06f;
        s.looping = false;
        s.emissionRate = 0.0f;
        s.burstCount = 6;
        s.startLifetime = {0.04f, 0.08f};
        s.startSpeed = {15.0f, 35.0f};
        s.startSize = {0.5f, 1.1f};
        s.colorOverLifetime = {hex(0xFFF6D0), hex(0xFFB040, 0.0f)};
        s.blend = "additive";
        s.sprite = "spark";
        s.velocityStretch = 0.03f;
        s.angle = 8.0f;
    } else if (name == "flare") {
        s.emissionRate = 50.0f;
        s.startLifetime = {0.5f, 1.1f};
        s.startSpeed = {0.3f, 1.5f};
        s.startSize = {0.8f, 1.6f};
        s.sizeOverLifetime = {1.0f, 0.2f};
        s.colorOverLifetime = {hex(0xFFFFFF), hex(0xFFD880, 0.8f), hex(0xFF7A30, 0.0f)};
        s.blend = "additive";
        s.sprite = "glow";
        s.shape = "sphere";
        s.radius = 0.2f;
    } else if (name == "vapourTrail") {
        s.emissionRate = 0.0f;
        s.emissionRateOverDistance = 3.0f;
        s.startLifetime = {0.6f, 0.9f};
        s.startSpeed = {0.0f, 0.3f};
        s.startSize = {0.9f, 1.3f};
        s.sizeOverLifetime = {0.5f, 1.4f, 2.2f};
        s.colorOverLifetime = {hex(0xFFFFFF, 0.45f), hex(0xF8FBFF, 0.25f), hex(0xF4F8FF, 0.0f)};
        s.shape = "point";
        s.maxParticles = 800;
    } else {
        return std::nullopt;
    }
    return s;
}

Color ParticleSettings::evaluate(const std::vector<Color>& keys, float t) {
    if (keys.empty()) return Color::white();
    if (keys.size() == 1) return keys.front();
    // Scales t to a position counted in gaps between keys: three keys and t = 0.75 give f = 1.5,
    // hence i = 1 and a blend halfway from key 1 to key 2.
    float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    // At t = 1, f equals the last key's index. The cap at size - 2 keeps keys[i + 1] inside the
    // vector, and the blend factor becomes 1, so the last key comes out.
    std::size_t i = std::min(static_cast<std::size_t>(f), keys.size() - 2);
    return Color::lerp(keys[i], keys[i + 1], f - static_cast<float>(i));
}

float ParticleSettings::evaluate(const std::vector<float>& keys, float t) {
    // A factor of 1 leaves the start size unchanged, as white does for colour in the overload
    // above.
    if (keys.empty()) return 1.0f;
    if (keys.size() == 1) return keys.front();
    float f = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(keys.size() - 1);
    std::size_t i = std::min(static_cast<std::size_t>(f), keys.size() - 2);
    return keys[i] + (keys[i + 1] - keys[i]) * (f - static_cast<float>(i));
}

// The strings are the JSON keys, so changing one breaks existing data even if the member keeps its
// name.
void ParticleSettings::describe(ValueTypeBuilder<ParticleSettings>& t) {
    t.field("preset", &ParticleSettings::preset);
    t.field("duration", &ParticleSettings::duration);
    t.field("looping", &ParticleSettings::looping);
    t.field("prewarm", &ParticleSettings::prewarm);
    t.field("startDelay", &ParticleSettings::startDelay);
    t.field("startLifetime", &ParticleSettings::startLifetime);
    t.field("startSpeed", &ParticleSettings::startSpeed);
    t.field("startSize", &ParticleSettings::startSize);
    t.field("startRotation", &ParticleSettings::startRotation);
    t.field("angularVelocity", &ParticleSettings::angularVelocity);
    t.field("startColor", &ParticleSettings::startColor);
    t.field("colorOverLifetime", &ParticleSettings::colorOverLifetime);
    t.field("sizeOverLifetime", &ParticleSettings::sizeOverLifetime);
    t.field("gravityModifier", &ParticleSettings::gravityModifier);
    t.field("drag", &ParticleSettings::drag);
    t.field("worldSpace", &ParticleSettings::worldSpace);
    t.field("emissionRate", &ParticleSettings::emissionRate);
    t.field("emissionRateOverDistance", &ParticleSettings::emissionRateOverDistance);
    t.field("burstCount", &ParticleSettings::burstCount);
    t.field("shape", &ParticleSettings::shape);
    t.field("radius", &ParticleSettings::radius);
    t.field("angle", &ParticleSettings::angle);
    t.field("inheritVelocity", &ParticleSettings::inheritVelocity);
    t.field("maxParticles", &ParticleSettings::maxParticles);
    t.field("blend", &ParticleSettings::blend);
    t.field("sprite", &ParticleSettings::sprite);
    t.field("velocityStretch", &ParticleSettings::velocityStretch);
}

bool FieldTraits<ParticleSettings>::try_read(const json& v, ParticleSettings& out) {
    if (!v.is_object()) return false;
    // A copy, so that out stays untouched when a later step fails. Without a preset key, the
    // values already in out are the base for the overlay.
    ParticleSettings s = out;
    if (auto p = v.find("preset"); p != v.end()) {
        if (!p->is_string()) return false;
        auto preset = ParticleSettings::from_preset(p->get<std::string>());
        if (!preset) return false;
        // Replaces the whole copy, so it has to come before read_record(), whose overrides it
        // would otherwise wipe out.
        s = *preset;
    }
    LoadContext ctx;
    try {
        detail::read_record(detail::record_info_of<ParticleSettings>(), v, &s, ctx);
    } catch (const DataError&) {
        return false;
    }
    // ctx is local to this call, so a reference still pending could not be resolved later and
    // counts as a failure, as does a message from check().
    if (!ctx.pending_references().empty() || check(s)) return false;
    out = s;
    return true;
}

void FieldTraits<ParticleSettings>::read(const json& v, ParticleSettings& out, LoadContext& ctx) {
    if (!v.is_object()) ctx.fail("expected particle settings {\"preset\", ...}");
    if (auto p = v.find("preset"); p != v.end()) {
        LoadContext::Scope scope(ctx, ".preset");
        if (!p->is_string()) ctx.fail("expected a preset name");
        auto preset = ParticleSettings::from_preset(p->get<std::string>());
        // The dereference below relies on fail() not returning.
        if (!preset)
            ctx.fail("unknown preset (explosion, smoke, fire, muzzleFlash, flare, vapourTrail)");
        out = *preset;
    }
    detail::read_record(detail::record_info_of<ParticleSettings>(), v, &out, ctx);
    // Checked after the overlay because a key can spoil a valid preset: smoke with a startLifetime
    // of [5, 4] fails here.
    if (const char* problem = check(out)) ctx.fail(problem);
}

json FieldTraits<ParticleSettings>::write(const ParticleSettings& value) {
    return detail::write_record(detail::record_info_of<ParticleSettings>(), &value);
}

const FieldType& FieldTypeOf<ParticleSettings>::get() {
    // Built on the first call and shared by later ones; C++ runs the initialiser once even if
    // first calls overlap.
    static const FieldType type = [] {
        FieldType t = custom_field_type<ParticleSettings>(ParticleSettings::type_name);
        t.record = &detail::record_info_of<ParticleSettings>();
        return t;
    }();
    return type;
}

}  // namespace runtime
