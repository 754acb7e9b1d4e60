// The insignia of the hangar jets: on every shipped aircraft the decals lie
// flat on the outside of the tail fin (each fin of a twin tail), inside the
// fin's outline, with the insignia material; each button shows its fin picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameTypes.h"
#include "runtime/ResourceFile.h"
#include "runtime/Resources.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/math/Mathf.h"
#include "runtime/ui/UiTestSupport.h"

namespace {

using runtime::MeshRenderer;
using runtime::MeshShape;
using runtime::Vector3;

class InsigniaDecalTest : public rt_test::UiTest {
  protected:
    InsigniaDecalTest() : UiTest(game::register_types) {}
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::remove(assets.root() / "resources");
        std::filesystem::create_directory_symlink(
            std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources", assets.root() / "resources");
    }
    // A scene of the given root objects, run as the game runs it: the jet's
    // fitting components read the store.
    void start_jet(const std::string& objects) {
        engine.reset();  // before the store it uses
        assets.scenes({"Jet"});
        assets.write("scenes/Jet.json", "{\"objects\": [" + objects + "]}");
        start_game();
        engine->load_scene_now("Jet");
    }
};

// The fin of `j` (the right one of a twin tail) as the jet's mesh builds it:
// its root leading edge, its span direction and the direction it faces.
struct Fin {
    Vector3 root, up, out;
};

Fin fin_of(const runtime::JetShape& j) {
    const float L = j.length, R = j.radius, H = j.height;
    const float tail_start = std::max(0.75f, j.noseLength + 0.05f);
    const float t = j.finPosition;
    const float r =
        t <= tail_start
            ? R
            : R * (1.0f - (t - tail_start) / (1.0f - tail_start) * (1.0f - j.tailRadius));
    const float top = r * H * 0.8f, z = L * 0.5f - t * L;
    if (j.finCount < 2) return {{0.0f, top, z}, Vector3::up(), Vector3::right()};
    const float cant = j.finCant * runtime::mathf::DEG2RAD;
    return {{r * 0.55f, top * 0.8f, z},
            {std::sin(cant), std::cos(cant), 0.0f},
            {std::cos(cant), -std::sin(cant), 0.0f}};
}

// Whether point `p` of the fin's plane lies inside its outline.
bool on_fin(const runtime::JetShape& j, const Fin& fin, const Vector3& p) {
    const float s = Vector3::dot(p - fin.root, fin.up);
    if (s < 0.0f || s > j.finHeight) return false;
    const float f = s / j.finHeight;
    const float le = fin.root.z - s * std::tan(j.finSweep * runtime::mathf::DEG2RAD);
    const float chord = j.finRootChord + (j.finTipChord - j.finRootChord) * f;
    return p.z <= le && p.z >= le - chord;
}

TEST_F(InsigniaDecalTest, EveryHangarJetWearsItsInsigniaOnEachSideOfItsFins) {
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE("jet " + std::to_string(i));
        start_jet(R"({"template": "res:Menu/HangarJet", "name": "Aircraft", "active": true,
                        "overrides": {"Model": {"template": "res:Demo/Jet_)" +
                  std::to_string(i) +
                  R"(", "transform": {"position": [0, 2, 0], "scale": 0.8}}}})");
        engine->step(1.0f / 60.0f);
        const auto* model = engine->find("Aircraft/Model")->get_component<MeshRenderer>();
        runtime::GameObject* insignia = engine->find("Aircraft/Insignia");
        const auto* decal = insignia->get_component<MeshRenderer>();
        ASSERT_NE(decal, nullptr);
        EXPECT_EQ(decal->material.main_texture_path(), "Menu/Paint/Flag_0");
        EXPECT_TRUE(decal->material.transparent());
        EXPECT_FLOAT_EQ(insignia->transform().local_scale().x, 0.8f);
        EXPECT_FLOAT_EQ(insignia->transform().local_position().y, 2.0f);

        const runtime::JetShape& j = model->mesh.jet;
        const Fin right = fin_of(j);
        std::vector<MeshShape> quads = decal->parts;
        quads.insert(quads.begin(), decal->mesh);
        ASSERT_EQ(quads.size(), j.finCount >= 2 ? 4u : 2u);
        for (const MeshShape& q : quads) {
            ASSERT_EQ(q.shape, "plane");
            const Vector3 n = q.rotation * Vector3::up();
            // Mirror a decal of the left side onto the right fin.
            const bool left = q.center.x < 0.0f;
            const Vector3 c{std::fabs(q.center.x), q.center.y, q.center.z};
            const Vector3 normal{left ? -n.x : n.x, n.y, n.z};
            EXPECT_GT(std::fabs(Vector3::dot(normal, right.out)), 0.999f);
            // Just off the skin, on the side it faces.
            const float off = Vector3::dot(c - right.root, right.out);
            EXPECT_GT(off * Vector3::dot(normal, right.out), 0.0f);
            EXPECT_LT(std::fabs(off), j.wingThickness);
            EXPECT_GT(q.size.x, 0.1f * j.finHeight);
            for (float a : {-0.5f, 0.5f}) {
                for (float b : {-0.5f, 0.5f}) {
                    const Vector3 corner =
                        q.center + q.rotation * Vector3{a * q.size.x, 0.0f, b * q.size.z};
                    const Vector3 mirrored{std::fabs(corner.x), corner.y, corner.z};
                    EXPECT_TRUE(on_fin(j, right, mirrored - right.out * off))
                        << corner.x << " " << corner.y << " " << corner.z;
                }
            }
        }
        engine.reset();
    }
}

// The paint shop's button shows each insignia as the fin wears it, and no
// two insignia look alike.
TEST(InsigniaPictures, EachButtonShowsItsFinPictureAndNoTwoAreAlike) {
    runtime::Resources resources(std::filesystem::path(SKYDUEL_ASSET_DIR) / "resources");
    std::vector<nlohmann::json> seen;
    for (int i = 0; i < 10; ++i) {
        const std::string path = "Menu/Paint/Flag_" + std::to_string(i);
        const nlohmann::json fin = resources.read(path).content.at("procedural");
        EXPECT_EQ(resources.read(path + "_Icon").content.at("procedural"), fin) << path;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), fin), 0) << path;
        seen.push_back(fin);
    }
}

}  // namespace
