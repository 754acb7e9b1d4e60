/*
 * Checks how component and value types are registered, looked up and linked to their bases, and
 * how an engine uses the registry it is given. Types may be added in any order, so a missing base
 * is not an error at registration but when a component is first made. The first tests use a bare
 * Registry; the later ones put an engine on top.
 */
#include <stdexcept>

#include "RuntimeTestSupport.h"

namespace rt_test {
namespace {

// A registry of its own, filled in the order each test chooses.
TEST(RegistryTest, ADerivedTypeMayComeBeforeItsBase) {
    Registry r;
    r.add<ArmoredTarget>();
    const TypeInfo* armored = r.find("Test::ArmoredTarget");
    ASSERT_NE(armored, nullptr);
    // Inherited fields cannot be found until the base is registered.
    EXPECT_EQ(armored->field("health"), nullptr);
    r.add_value<Hit>();
    r.add<Target>();
    // The pointer was taken before the base was added: it stays valid, and the entry behind it is
    // linked afterwards.
    EXPECT_EQ(armored->base, r.find("Test::Target"));
    EXPECT_NE(armored->field("health"), nullptr);
    EXPECT_NE(armored->field("armor"), nullptr);
    EXPECT_NE(armored->operation("ApplyDamage", typeid(int)), nullptr);
    EXPECT_TRUE(armored->is_a(*r.find("Test::Target")));
}

TEST(RegistryTest, TypesAreFoundByTheNameTheyCarry) {
    Registry r;
    register_test_types(r);
    EXPECT_EQ(r.find(Target::type_name), &r.get<Target>());
    EXPECT_EQ(r.find("Target"), &r.get<Target>());  // the short name, while unique
    EXPECT_EQ(r.get<Target>().short_name, "Target");
    EXPECT_EQ(r.find_value(typeid(Hit))->name, "Test::Hit");
    // A second registration is refused, for components and values alike.
    EXPECT_THROW(r.add<Target>(), std::logic_error);
    EXPECT_THROW(r.add_value<Hit>(), std::logic_error);
    // get() throws for an unregistered type, where find() gives null.
    EXPECT_THROW(r.get<Registry*>(), std::logic_error);
}

class RegistryEngineTest : public RuntimeTest {};

TEST_F(RegistryEngineTest, AComponentWhoseBaseWasNeverRegisteredFailsWhenFirstMade) {
    // Declared before the engine, which is handed only its address, so it outlives the engine.
    Registry lone;
    lone.add<ArmoredTarget>();
    EngineOptions o;
    o.asset_dir = assets.root();
    o.registry = &lone;
    assets.scenes({"Empty"});
    assets.write("scenes/Empty.json", "{\"objects\": []}");
    // Neither the engine nor the scene load complains about the missing base.
    Engine e(o);
    e.load_scene_now("Empty");
    GameObject& jet = e.create_object("Jet");
    try {
        jet.add_component<ArmoredTarget>();
        ADD_FAILURE() << "made without its base";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(),
                     "component type Test::ArmoredTarget builds on Test::Target, which is not "
                     "registered");
    }
    EXPECT_THROW(jet.add_component("Test::ArmoredTarget"), std::logic_error);
    EXPECT_THROW(jet.add_component<Recorder>(), std::logic_error);  // not in this registry
}

TEST_F(RegistryEngineTest, EachEngineBuildsFromItsOwnRegistry) {
    Engine& e = start();
    EXPECT_EQ(&e.registry(), &registry);
    EXPECT_NE(e.create_object("A").add_component("Test::Recorder"), nullptr);
    // The test types went into the fixture's registry only, so the program-wide one does not know
    // them.
    EXPECT_EQ(Registry::program().find("Test::Recorder"), nullptr);
}

}  // namespace
}  // namespace rt_test
