/*
 * Loads small scenes from JSON text and checks the mesh renderers that come out of them: which
 * material values they share, which bad fields stop a load, when a renderer or light is listed by
 * GraphicsWorld, and what bounds it reports. SetUp writes the paint resources that scenes refer to
 * by "res:" paths, so the tests can load them by name. A test then loads its scene, finds objects
 * by name, changes a component or an object and reads the result back.
 */
#include "GraphicsTestSupport.h"
#include "runtime/FieldTraits.h"
#include "runtime/graphics/GraphicsWorld.h"
#include "runtime/graphics/Light.h"
#include "runtime/graphics/MeshRenderer.h"
#include "runtime/ui/Sprite.h"

namespace rt_test {
namespace {

class MeshRendererTest : public GraphicsTest {
  protected:
    // The base SetUp runs before the first asset is written. Body refers to Camo, so its texture
    // path leads through a second resource, while Stripes is a sprite kept apart for the
    // repainting test.
    void SetUp() override {
        GraphicsTest::SetUp();
        assets.write("resources/Paint/Camo.json", R"({"kind": "texture", "procedural":
            {"type": "camouflage", "colors": ["#445533", "#223311"], "width": 8, "height": 8}})");
        assets.write("resources/Paint/Stripes.json", R"({"kind": "sprite", "procedural":
            {"type": "stripes", "colors": ["#FFFFFF", "#FF0000"], "width": 8, "height": 8}})");
        assets.write(
            "resources/Paint/Body.json",
            R"({"kind": "material", "color": "#808080", "texture": "res:Paint/Camo", "specular": 0.5})");
    }
};

TEST_F(MeshRendererTest, ModelsNamingOneMaterialResourceSharePaint) {
    Engine& e = load(R"({"objects": [
      {"name": "A", "components": [{"type": "Graphics::MeshRenderer",
        "fields": {"mesh": {"shape": "jet"}, "material": "res:Paint/Body"}}]},
      {"name": "B", "components": [{"type": "Graphics::MeshRenderer",
        "fields": {"mesh": {"shape": "jet"}, "material": "res:Paint/Body"}}]},
      {"name": "C", "components": [{"type": "Graphics::MeshRenderer",
        "fields": {"mesh": {"shape": "box"}, "material": {"color": "#FF0000", "unlit": true}}}]}]})");
    // A and B name the same resource and get one set of material values. C describes its material
    // inline, which makes it the control that must stay untouched by whatever is done to the other
    // two.
    auto* a = e.find("A")->get_component<MeshRenderer>();
    auto* b = e.find("B")->get_component<MeshRenderer>();
    auto* c = e.find("C")->get_component<MeshRenderer>();
    EXPECT_TRUE(a->material.shares_values_with(b->material));
    EXPECT_EQ(a->material.main_texture_path(), "Paint/Camo");
    ASSERT_TRUE(a->material.main_texture());
    EXPECT_EQ(a->material.main_texture()->width(), 8);
    EXPECT_FLOAT_EQ(a->material.specular(), 0.5f);
    // The same description is built once.
    EXPECT_EQ(a->mesh_data(), b->mesh_data());

    // Repainting the shared material repaints both models, not the third.
    auto stripes = e.resources().load<Sprite>("Paint/Stripes");
    // Taken before the repaint through A, so that the larger number read afterwards through B
    // shows that the change counter is shared along with the values.
    std::uint64_t before = b->material.version();
    a->material.set_main_texture(Resource<Sprite>("Paint/Stripes", stripes));
    EXPECT_EQ(b->material.main_texture_path(), "Paint/Stripes");
    EXPECT_GT(b->material.version(), before);
    EXPECT_FALSE(c->material.main_texture());
    EXPECT_TRUE(c->material.unlit());

    // An instance material changes one model alone.
    a->instance_material().set_color(Color::green());
    EXPECT_EQ(a->material.color(), Color::green());
    EXPECT_NE(b->material.color(), Color::green());
    EXPECT_EQ(FieldTraits<Material>::write(b->material), "res:Paint/Body");
}

TEST_F(MeshRendererTest, BadModelsAndMaterialsFailWhenTheSceneLoads) {
    struct Case {
        const char* fields;
        const char* says;
    };
    // Each pair holds the fields of one faulty renderer and a piece of text the error has to
    // contain. The cases cover an unknown shape, a number out of range, a misspelt key, a resource
    // of the wrong kind and a resource that does not exist.
    const Case cases[] = {
        {R"({"mesh": {"shape": "torus"}})", "unknown shape"},
        {R"({"mesh": {"shape": "sphere", "segments": 2}})", "segments"},
        {R"({"material": {"colour": "#FFFFFF"}})", "has no \"colour\""},
        {R"({"material": {"texture": "res:Paint/Body"}})", "expected a texture or a sprite"},
        {R"({"material": "res:Paint/Missing"})", "Paint/Missing"},
    };
    for (const auto& c : cases) {
        assets.write("scenes/Bad.json", std::string(R"({"objects": [{"name": "M", "components": [
            {"type": "Graphics::MeshRenderer", "fields": )") +
                                            c.fields + "}]}]}");
        // The same scene file is overwritten in each round and the engine is started again.
        // "Empty" is named before "Bad", and the faulty scene is then loaded inside the try block,
        // where its DataError can be caught.
        start({"Empty", "Bad"});
        try {
            engine->load_scene_now("Bad");
            ADD_FAILURE() << c.fields << " loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // The message must also name the object, here "/M", so that a scene's author can find
            // the faulty component.
            EXPECT_NE(std::string(e.what()).find("/M"), std::string::npos) << e.what();
        }
    }
}

TEST_F(MeshRendererTest, RenderersAreListedExactlyWhileTheyAreShown) {
    Engine& e = load(R"({"objects": [
      {"name": "Jet", "components": [{"type": "Graphics::MeshRenderer"}],
       "children": [{"name": "Wing", "components": [{"type": "Graphics::MeshRenderer"}]}]},
      {"name": "Sun", "components": [{"type": "Graphics::Light", "fields": {"intensity": 0.5}}]},
      {"name": "Moon", "components": [{"type": "Graphics::Light", "fields": {"intensity": 0.1}}]},
      {"name": "Sky", "components": [{"type": "Graphics::Environment"}]}]})");
    auto& world = e.service<GraphicsWorld>();
    EXPECT_EQ(world.renderers().size(), 2u);
    // With intensities 0.5 and 0.1 the first light is the sun. Once its object is hidden at the
    // end of the test, the remaining light takes over.
    EXPECT_EQ(world.sun(), e.find("Sun")->get_component<Light>());
    ASSERT_TRUE(world.environment());

    GameObject* jet = e.find("Jet");
    // Hiding the parent takes the child's renderer off the list as well, so the count goes from 2
    // to 0. Showing it again and disabling just the wing's component leaves 1.
    jet->set_active(false);
    EXPECT_TRUE(world.renderers().empty());
    jet->set_active(true);
    jet->find_child("Wing")->get_component<MeshRenderer>()->set_enabled(false);
    EXPECT_EQ(world.renderers().size(), 1u);
    e.destroy(jet);
    // The list is read after one more frame, which gives the destruction time to take effect.
    frames(1);
    EXPECT_TRUE(world.renderers().empty());
    e.find("Sun")->set_active(false);
    EXPECT_EQ(world.sun(), e.find("Moon")->get_component<Light>());
}

TEST_F(MeshRendererTest, BoundsFollowTheObject) {
    Engine& e = load(
        R"({"objects": [{"name": "Box", "transform": {"position": [10, 0, 0], "scale": [2, 2, 2]},
        "components": [{"type": "Graphics::MeshRenderer", "fields": {"mesh": {"shape": "box", "size": [1, 2, 3]}}}]}]})");
    // Bounds are in world space: the box size 1, 2, 3 times the scale 2 gives 2, 4, 6, centred on
    // the object's position.
    Bounds b = e.find("Box")->get_component<MeshRenderer>()->bounds();
    EXPECT_TRUE(approximately(b.center, {10, 0, 0}));
    EXPECT_TRUE(approximately(b.size(), {2, 4, 6}));
}

}  // namespace
}  // namespace rt_test
