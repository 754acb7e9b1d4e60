/*
 * Lays square pictures flat on both faces of a jet's tail fin, or of its two canted fins. place
 * copies the model's pose and scale, works the fin's position, chord and thickness out again from
 * the JetShape, and fits the largest square the outline allows. The first square becomes the
 * renderer's mesh and the others its parts, and the mesh is then rebuilt.
 */
#include "menus/InsigniaDecal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "runtime/Log.h"
#include "runtime/Transform.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/math/Mathf.h"

namespace MAINCONTROLLER {

using runtime::Quaternion;
using runtime::Vector3;

namespace {

// Clear of the fin's skin, so the decal never sinks into it.
constexpr float kStandOff = 0.015f;

// normal and up must be perpendicular, as they are for the callers below; otherwise the picture
// would be turned on the fin.
runtime::MeshShape decal(const Vector3& centre, const Vector3& normal, const Vector3& up,
                         float side) {
    runtime::MeshShape quad;
    quad.shape = "plane";
    quad.size = {side, 1.0f, side};
    quad.center = centre;
    // The plane faces its +y; its +z is the picture's up.
    quad.rotation = Quaternion::look_rotation(up, normal);
    return quad;
}

}  // namespace

void InsigniaDecal::describe(runtime::TypeBuilder<InsigniaDecal>& t) {
    t.field("model", &InsigniaDecal::model);
    t.field("height", &InsigniaDecal::height);
    t.field("fill", &InsigniaDecal::fill);
}

void InsigniaDecal::onCreate() {
    place();
}

void InsigniaDecal::place() {
    auto* renderer = game_object().get_component<runtime::MeshRenderer>();
    // An assigned model wins; otherwise the parent's child called "Model" is used.
    runtime::GameObject* jet = model.get();
    if (!jet && game_object().parent()) jet = game_object().parent()->find_child("Model");
    auto* body = jet ? jet->get_component<runtime::MeshRenderer>() : nullptr;
    if (!renderer || !body || body->mesh.shape != "jet") {
        runtime::Log::warning("The insignia of " + game_object().path() +
                              " finds no jet model with a fin; none is shown");
        return;
    }
    // The decals live in the jet's own frame.
    transform().set_local_pose(jet->transform().local_position(),
                               jet->transform().local_rotation());
    transform().set_local_scale(jet->transform().local_scale());

    // The fin as the jet's mesh builds it.
    const runtime::JetShape& j = body->mesh.jet;
    if (j.finHeight <= 0.0f || j.finRootChord <= 0.0f) {
        runtime::Log::warning("The jet of " + game_object().path() +
                              " has no fin; no insignia is shown");
        return;
    }
    // These limits have to stay equal to the ones the jet's mesh is built with, or the squares
    // would leave the fin's surface.
    const float L = std::max(j.length, 0.5f);
    const float R = std::max(j.radius, 0.05f);
    const float H = std::max(j.height, 0.2f);
    const float nose = std::clamp(j.noseLength, 0.05f, 0.8f);
    // The nose is at most 0.8, so this is at most 0.85 and the division in radius_at never meets
    // zero.
    const float tail_start = std::max(0.75f, nose + 0.05f);
    // t runs from 0 at the nose to 1 at the tail. The radius stays R up to tail_start, then
    // shrinks evenly to R times tailRadius.
    auto radius_at = [&](float t) {
        if (t <= tail_start) return R;
        const float s = (t - tail_start) / (1.0f - tail_start);
        return R * (1.0f - s * (1.0f - j.tailRadius));
    };
    const float t = std::clamp(j.finPosition, 0.0f, 1.0f);
    // The nose lies at +L/2: with a length of 10, t = 0.8 gives z = -3.
    const float z = L * 0.5f - t * L;
    const float top = radius_at(t) * H * 0.8f;
    const float sweep = std::tan(j.finSweep * runtime::mathf::DEG2RAD);
    const float h = std::clamp(height, 0.1f, 0.9f);
    const float chord = j.finRootChord + (j.finTipChord - j.finRootChord) * h;
    const float half_thickness =
        0.5f * j.wingThickness * 0.7f * (1.0f + (j.finTipChord / j.finRootChord - 1.0f) * h);
    // The largest square that stays on the fin: its upper front corner
    // behind the swept leading edge, its lower back corner ahead of the
    // trailing edge (the chord grows towards the root), its top and bottom
    // on the fin. Its centre sits where the two corners have equal room.
    const float shrink = (j.finRootChord - j.finTipChord) / j.finHeight;
    // The floor of 0.1 keeps the rear share positive, and so the centre within the chord, on
    // strongly tapering fins.
    const float front = 1.0f + std::fabs(sweep), rear = std::max(1.0f + sweep - shrink, 0.1f);
    const float at = front / (front + rear);
    // With a 45 degree sweep, root chord 2, tip chord 1, fin height 2 and h = 0.5, the chord is
    // 1.5, front 2 and rear 1.5. The centre then sits 0.857 behind the leading edge and the side
    // is at most 0.857, before fill scales it.
    const float side = fill * std::min({2.0f * at * chord / front, 2.0f * h * j.finHeight,
                                        2.0f * (1.0f - h) * j.finHeight});
    const Vector3 back{0.0f, 0.0f, -at * chord};

    std::vector<runtime::MeshShape> quads;
    if (j.finCount >= 2) {
        const float cant = j.finCant * runtime::mathf::DEG2RAD;
        const Vector3 up{std::sin(cant), std::cos(cant), 0.0f};
        // Perpendicular to up, this is the direction the fin's outer face looks; without cant it
        // is plain +x.
        const Vector3 out{std::cos(cant), -std::sin(cant), 0.0f};
        const Vector3 root{radius_at(t) * 0.55f, top * 0.8f, z};
        const Vector3 mid =
            root + Vector3{up.x * j.finHeight, up.y * j.finHeight, -j.finHeight * sweep} * h + back;
        // Negating x in the centre and in both directions gives the left fin.
        for (float mirror : {1.0f, -1.0f}) {
            const Vector3 m{mid.x * mirror, mid.y, mid.z};
            const Vector3 o{out.x * mirror, out.y, 0.0f};
            const Vector3 u{up.x * mirror, up.y, 0.0f};
            const float off = half_thickness + kStandOff;
            quads.push_back(decal(m + o * off, o, u, side));
            // The inner face: same centre line and up, with offset and normal reversed.
            quads.push_back(decal(m - o * off, o * -1.0f, u, side));
        }
    } else {
        const Vector3 mid =
            Vector3{0.0f, top + j.finHeight * h, z - j.finHeight * sweep * h} + back;
        for (float s : {1.0f, -1.0f}) {
            const Vector3 n{s, 0.0f, 0.0f};
            quads.push_back(decal(mid + n * (half_thickness + kStandOff), n, Vector3::up(), side));
        }
    }
    // Both branches add at least two squares, so front exists. assign replaces the old parts, so
    // calling place again does not pile them up.
    renderer->mesh = quads.front();
    renderer->parts.assign(quads.begin() + 1, quads.end());
    renderer->rebuild_mesh();
}

}  // namespace MAINCONTROLLER
