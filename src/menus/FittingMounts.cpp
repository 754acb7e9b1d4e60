#include "menus/FittingMounts.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/GameObject.h"
#include "runtime/Log.h"
#include "runtime/graphics/JetShape.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/math/Mathf.h"

namespace MAINCONTROLLER {

namespace {

using runtime::JetShape;
using runtime::MeshShape;
using runtime::Quaternion;
using runtime::Vector3;

// A mount on the right-hand side of the jet: where the kind's parts sit, and
// the scale they are written in. `mirrored` adds the left-hand copy at -x.
struct Mount {
    Vector3 at;
    float scale = 1.0f;
    bool mirrored = true;
};

// The jet's shape in the terms of the procedural model (runtime::MeshBuilder::jet):
// fractions along the fuselage from the nose, the origin at the fuselage's middle.
struct Shape {
    const JetShape& j;
    float L, R, H;
    explicit Shape(const JetShape& jet)
        : j(jet),
          L(std::max(jet.length, 0.5f)),
          R(std::max(jet.radius, 0.05f)),
          H(std::max(jet.height, 0.2f)) {}

    float z_at(float t) const { return L * 0.5f - t * L; }
    float wing_y() const { return std::clamp(j.wingHeight, -1.0f, 1.0f) * R * H * 0.75f; }
    // Under the wing at fraction `f` of its reach from the root, mid-chord.
    Vector3 under_wing(float f) const {
        const float root_x = R * 0.6f;
        const float reach = std::max(j.wingSpan * 0.5f - root_x, 0.0f);
        const float x = root_x + f * reach;
        const float le =
            z_at(j.wingPosition) - f * reach * std::tan(j.wingSweep * runtime::mathf::DEG2RAD);
        const float chord = j.wingRootChord + f * (j.wingTipChord - j.wingRootChord);
        const float y = wing_y() + f * reach * std::tan(j.wingDihedral * runtime::mathf::DEG2RAD);
        return {x, y - j.wingThickness * 0.5f, le - chord * 0.45f};
    }
    Vector3 wing_tip() const {
        Vector3 p = under_wing(1.0f);
        p.y += j.wingThickness * 0.5f;
        return p;
    }
    // Where the fuselage reaches its full width, low on its side.
    Vector3 nose_side() const { return {R * 0.8f, -R * H * 0.35f, z_at(j.noseLength)}; }
    // High on the fuselage's side, between the cockpit and the fin.
    Vector3 flank() const { return {R * 0.8f, R * H * 0.55f, z_at(0.55f)}; }
    float tail_r() const { return R * j.tailRadius; }
    int engines() const { return std::clamp(j.engineCount, 1, 2); }
    float nozzle_r() const {
        return tail_r() * std::clamp(j.nozzleRadius, 0.1f, 1.2f) * (engines() == 2 ? 0.55f : 1.0f);
    }
    Vector3 nozzle_end() const {
        return {engines() == 2 ? 0.5f * tail_r() : 0.0f, 0.0f,
                z_at(1.0f) - std::max(j.nozzleLength, 0.05f)};
    }
};

Mount mount_of(const std::string& group, const Shape& s) {
    if (group == "Agms") return {s.under_wing(0.3f)};
    if (group == "Missiles") return {s.under_wing(0.62f)};
    if (group == "Canons") return {s.nose_side()};
    if (group == "Armors") return {s.flank()};
    if (group == "Wings") return {s.wing_tip()};
    return {s.nozzle_end(), s.nozzle_r(), s.engines() == 2};  // "Reactors"
}

// The mirror image across the jet's centre plane.
MeshShape mirrored(MeshShape part) {
    part.center.x = -part.center.x;
    part.rotation =
        Quaternion{part.rotation.x, -part.rotation.y, -part.rotation.z, part.rotation.w};
    return part;
}

constexpr const char* kGroups[] = {"Agms", "Missiles", "Canons", "Armors", "Wings", "Reactors"};

}  // namespace

void FittingMounts::describe(runtime::TypeBuilder<FittingMounts>&) {}

void FittingMounts::onCreate() {
    runtime::GameObject& self = game_object();
    runtime::GameObject* model = self.parent() ? self.parent()->find_child("Model") : nullptr;
    auto* body = model ? model->get_component<runtime::MeshRenderer>() : nullptr;
    if (!body || body->mesh.shape != "jet") {
        runtime::Log::error(self.path() + ": no jet \"Model\" beside it to fit the items to");
        return;
    }
    self.transform().set_local_position(model->transform().local_position());
    self.transform().set_local_rotation(model->transform().local_rotation());
    self.transform().set_local_scale(model->transform().local_scale());
    for (const char* name : kGroups) {
        if (runtime::GameObject* group = self.find_child(name)) {
            place(*group, body->mesh.jet);
        } else {
            runtime::Log::error(self.path() + ": no item group \"" + name + "\"");
        }
    }
}

void FittingMounts::place(runtime::GameObject& group, const JetShape& jet) {
    const Shape shape(jet);
    const Mount m = mount_of(group.name(), shape);
    for (runtime::GameObject* item : group.children()) {
        auto* mesh = item->get_component<runtime::MeshRenderer>();
        if (!mesh) continue;
        std::vector<MeshShape> placed;
        for (MeshShape part : mesh->parts) {
            part.size = part.size * m.scale;
            part.center = m.at + part.center * m.scale;
            placed.push_back(part);
            if (m.mirrored) placed.push_back(mirrored(part));
        }
        mesh->parts = std::move(placed);
        mesh->rebuild_mesh();
    }
}

}  // namespace MAINCONTROLLER
