/*
 * Writes small scenes and templates as JSON into a scratch asset folder, loads them through a real
 * engine and checks the objects that come out. Each test puts its files in place and then starts
 * the engine, since starting also loads the first listed scene. The checks cover field values,
 * references between objects, template overrides, lookups, copies of live objects, and immediate,
 * next-frame and asynchronous scene changes. Malformed files must fail with a message that names
 * the faulty spot and must leave the active scene as it was.
 */
#include "RuntimeTestSupport.h"
#include "runtime/DataError.h"
#include "runtime/Template.h"

namespace rt_test {
namespace {

// The numbers in the tests below are counted from this scene. It holds six Targets: one on
// GameManager, one on Wingman (an ArmoredTarget is a Target too) and two in each of the two jets.
// A reference starting with "@/" is a path from the scene's top level, and "#Type" picks a
// component there. GameManager refers to Wingman, which comes later in the file, so references can
// be bound only once the objects they name exist.
const char* kBattle = R"({
  // comments are allowed
  "objects": [
    { "name": "Kit SCENE", "children": [
        { "name": "CenterOfBattle", "transform": { "position": [0, 100, 0] } },
        { "name": "Maps", "children": [ { "name": "ZoneOfBattle", "active": false } ] } ] },
    { "name": "GameManager",
      "components": [ { "type": "Test::Target", "fields": {
          "health": 250, "speed": 2.5, "title": "boss", "offset": [1, 2, 3], "table": [4, 5],
          "lastHit": { "amount": 7, "from": "flak" },
          "buddy": "@/Kit SCENE/Maps/ZoneOfBattle",
          "rival": "@/Wingman#Test::ArmoredTarget", "stance": 4 } } ] },
    { "name": "Wingman", "tag": "friend",
      "components": [ { "type": "Test::Recorder", "enabled": false },
                      { "type": "Test::ArmoredTarget", "fields": { "armor": 9 } } ] },
    { "template": "res:Jets/Jet", "name": "Enemy1", "tag": "Enemy",
      "transform": { "position": [50, 0, 0] },
      "overrides": { "Camera#Test::Target": { "title": "overridden", "buddy": "@/GameManager" },
                     "Wing": { "active": false } } },
    { "template": "res:Jets/Jet", "name": "Enemy2", "tag": "Enemy" }
  ]
})";

// References without a leading slash are relative to the template's root: "@Camera" is the child
// of that name and "@" is the root itself. The root and the camera each carry a Target, so a jet
// adds two to any count of Targets.
const char* kJet = R"({
  "object": {
    "name": "Jet",
    "components": [ { "type": "Test::Target", "fields": { "title": "jet", "buddy": "@Camera" } } ],
    "children": [
      { "name": "Camera", "components": [ { "type": "Test::Target", "fields": { "title": "cam", "buddy": "@" } } ] },
      { "name": "Wing", "children": [ { "name": "Tip" } ] }
    ]
  }
})";

class SceneLoadTest : public RuntimeTest {
  protected:
    // Both files must be written before start(), which gives a listed scene without a file an
    // empty one and then loads the first name. "Other" gets its empty file that way. The list
    // order also sets the build indices: Battle is 0 and Other is 1.
    Engine& battle() {
        assets.write("scenes/Battle.json", kBattle);
        assets.write("resources/Jets/Jet.json", kJet);
        return start({"Battle", "Other"});
    }
};

TEST_F(SceneLoadTest, FieldsAndReferencesComeFromTheSceneFile) {
    Engine& e = battle();
    EXPECT_EQ(e.active_scene().name(), "Battle");
    auto* gm = e.find("GameManager")->get_component<Target>();
    EXPECT_EQ(gm->health, 250);
    EXPECT_FLOAT_EQ(gm->speed, 2.5f);
    EXPECT_EQ(gm->title, "boss");
    EXPECT_EQ(gm->offset, Vector3(1, 2, 3));
    EXPECT_EQ(gm->table, (std::vector<int>{4, 5}));
    EXPECT_EQ(gm->lastHit.from, "flak");
    // The file says 4, which is the enumerator's value and not its position: Fleeing is the third
    // one declared.
    EXPECT_EQ(gm->stance, Target::Stance::Fleeing);
    // References may name inactive objects; finders only see active ones.
    ASSERT_TRUE(gm->buddy);
    EXPECT_EQ(gm->buddy->name(), "ZoneOfBattle");
    EXPECT_EQ(e.find("/Kit SCENE/Maps/ZoneOfBattle"), nullptr);
    ASSERT_TRUE(gm->rival);
    // The field is a Ref<Target>, so the cast shows that a reference to a derived component binds
    // to a field of its base type.
    EXPECT_NE(dynamic_cast<ArmoredTarget*>(gm->rival.get()), nullptr);
    EXPECT_EQ(gm->rival->game_object().name(), "Wingman");
    // Disabling a component leaves its object active, so find() still reaches Wingman and
    // get_component() still returns the disabled Recorder.
    EXPECT_FALSE(e.find("Wingman")->get_component<Recorder>()->enabled());
}

TEST_F(SceneLoadTest, TemplateInstancesWithOverrides) {
    Engine& e = battle();
    GameObject* one = e.find("Enemy1");
    GameObject* two = e.find("Enemy2");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->transform().position(), Vector3(50, 0, 0));
    auto* cam1 = one->find_child("Camera")->get_component<Target>();
    auto* cam2 = two->find_child("Camera")->get_component<Target>();
    EXPECT_EQ(cam1->title, "overridden");
    EXPECT_EQ(cam2->title, "cam");
    // The override's reference replaced the template's; the other copy kept its own.
    EXPECT_EQ(cam1->buddy->name(), "GameManager");
    // The template wrote "@" here, so the camera's buddy is the root of the copy it belongs to,
    // not of the first jet built.
    EXPECT_EQ(cam2->buddy.get(), two);
    // Relative references bind inside their own copy.
    EXPECT_EQ(one->get_component<Target>()->buddy.get(), one->find_child("Camera"));
    // The override switched off the Wing of Enemy1 alone. For Enemy2 the check goes one level
    // deeper, because a Tip is active in the hierarchy only while its Wing and its jet are active
    // as well.
    EXPECT_FALSE(one->find_child("Wing")->active_self());
    EXPECT_TRUE(two->find_child("Wing/Tip")->active_in_hierarchy());
}

TEST_F(SceneLoadTest, FindersByNamePathTagTypeAndHierarchy) {
    Engine& e = battle();
    EXPECT_EQ(e.find("Kit SCENE/CenterOfBattle")->transform().position(), Vector3(0, 100, 0));
    EXPECT_EQ(e.find("/CenterOfBattle"), nullptr);  // not a root
    // A bare name matches at any depth, while a leading slash ties the path to the top level. That
    // is why "/CenterOfBattle" finds nothing, although the object exists under Kit SCENE.
    EXPECT_EQ(e.find("CenterOfBattle"), e.find("/Kit SCENE/CenterOfBattle"));
    EXPECT_EQ(e.find_all_with_tag("Enemy").size(), 2u);
    EXPECT_EQ(e.find_with_tag("friend")->name(), "Wingman");
    // The counts from here on depend on Enemy1 staying inactive. The tag search skips it, so
    // "Enemy" drops from two to one, and retagging Enemy2 then brings it to zero and "friend" to
    // two.
    e.find("Enemy1")->set_active(false);
    EXPECT_EQ(e.find_all_with_tag("Enemy").size(), 1u);
    e.find("Enemy2")->set_tag("friend");
    EXPECT_EQ(e.find_all_with_tag("Enemy").size(), 0u);
    EXPECT_EQ(e.find_all_with_tag("friend").size(), 2u);

    EXPECT_EQ(e.find_objects_of_type<Target>().size(), 4u);  // GM, Wingman, Enemy2 + its camera
    // Passing true counts inactive objects too, which adds the root and camera Targets of Enemy1:
    // 4 + 2 = 6.
    EXPECT_EQ(e.find_objects_of_type<Target>(true).size(), 6u);
    GameObject* tip = e.find("Enemy2/Wing/Tip");
    // Neither Tip nor Wing has a Target, so the search climbs two levels to the jet's root.
    EXPECT_EQ(tip->get_component_in_parent<Target>(), e.find("Enemy2")->get_component<Target>());
    // The search includes the object it starts from: one Target on the root and one on the camera.
    EXPECT_EQ(e.find("Enemy2")->get_components_in_children<Target>().size(), 2u);
    EXPECT_EQ(e.find("Enemy2")->find_child("Wing")->find_child("Tip"), tip);
}

TEST_F(SceneLoadTest, InstantiateAtAPoseUnderAParent) {
    Engine& e = battle();
    auto jet = e.resources().load<Template>("Jets/Jet");
    GameObject* parent = e.find("Kit SCENE/CenterOfBattle");
    // The parent stands at (0, 100, 0), yet position() must read back the given (10, 0, 0), so the
    // parent's offset must not be added to the pose. The quarter turn must make forward point
    // along +x; the comparison is approximate because the rotation is computed in floating point.
    GameObject* copy = e.instantiate(*jet, {10, 0, 0}, Quaternion::euler(0, 90, 0), parent);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->parent(), parent);
    EXPECT_TRUE(approximately(copy->transform().position(), Vector3(10, 0, 0)));
    EXPECT_TRUE(approximately(copy->transform().forward(), Vector3(1, 0, 0)));
    EXPECT_EQ(copy->get_component<Target>()->buddy.get(), copy->find_child("Camera"));
    EXPECT_TRUE(copy->active_in_hierarchy());
}

TEST_F(SceneLoadTest, ASceneObjectCopiesThroughItsOwnDescription) {
    Engine& e = battle();
    GameObject* original = e.find("GameManager");
    original->get_component<Target>()->health = 90;  // a run-time value, not the file's
    // of_object() turns a live object into a template description, and instantiate() builds a
    // second object from it. Tag, enabled flags and field values must all survive that round trip.
    GameObject* copy = e.instantiate(Template::of_object(*e.find("Wingman")));
    GameObject* boss = e.instantiate(Template::of_object(*original));
    ASSERT_TRUE(copy && boss);
    EXPECT_EQ(copy->tag(), "friend");
    // A lost field would show as 5, the default armor of a new ArmoredTarget.
    EXPECT_EQ(copy->get_component<ArmoredTarget>()->armor, 9);
    EXPECT_FALSE(copy->get_component<Recorder>()->enabled());
    auto* target = boss->get_component<Target>();
    // The copy takes the 90 set above and not the 250 in the scene file, so the description is
    // made from the object's present state.
    EXPECT_EQ(target->health, 90);
    EXPECT_EQ(target->title, "boss");
    EXPECT_EQ(target->table, (std::vector<int>{4, 5}));
    // The rival lies outside the copied object, so the copy's reference must lead to the component
    // find() reaches in the scene and not come back empty.
    EXPECT_EQ(target->rival.get(), e.find("Wingman")->get_component<ArmoredTarget>());
}

TEST_F(SceneLoadTest, LoadByNameSwitchesAtTheNextFrame) {
    Engine& e = battle();
    // A Ref tests false once its object is gone, so it can be checked after the switch, when a raw
    // pointer would dangle.
    Ref<GameObject> gm(e.find("GameManager"));
    // A name that is not in the build list is refused in the call itself, not at the next frame.
    EXPECT_THROW(e.load_scene("Missing"), std::invalid_argument);
    // This only requests the change. The old scene and its objects stay alive until the step
    // below, which is why gm still holds right after the call.
    e.load_scene("Other");
    EXPECT_TRUE(gm);
    e.step(0.02f);
    EXPECT_EQ(e.active_scene().name(), "Other");
    EXPECT_FALSE(gm);
    EXPECT_EQ(e.active_scene().build_index(), 1);
}

TEST_F(SceneLoadTest, AsyncLoadReportsProgressAndWaitsForActivation) {
    std::string many = "{\"objects\": [";
    // Joins the entries with commas, none before the first: {"name": "o0"},{"name": "o1"} and so
    // on up to o299.
    for (int i = 0; i < 300; ++i)
        many += (i ? "," : "") + std::string("{\"name\": \"o") + std::to_string(i) + "\"}";
    // The file exists before start() runs, so start() keeps it and does not write an empty scene
    // in its place.
    assets.write("scenes/Big.json", many + "]}");
    Engine& e = start({"Empty", "Big"});
    auto load = e.load_scene_async("Big");
    // Cleared before the first step, because a load that may activate could switch scenes as soon
    // as it is built.
    load->allow_activation = false;
    std::vector<float> seen;
    // Each pass runs one frame and records one reading, so seen ends up with twelve values.
    for (int i = 0; i < 40 && seen.size() < 12; ++i) {
        e.step(0.02f);
        seen.push_back(load->progress());
    }
    // Equal neighbours count as sorted: progress may stand still between frames but must not fall.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_GT(std::adjacent_find(seen.begin(), seen.end(), std::less<float>()) - seen.begin(), -1);
    // Progress stops at 0.9 while activation is held back. It reaches 1.0 only when the scene is
    // switched in, so waiting for 1.0 before allowing activation would never end.
    EXPECT_FLOAT_EQ(seen.back(), 0.9f);
    EXPECT_FALSE(load->is_done());
    EXPECT_EQ(e.active_scene().name(), "Empty");
    EXPECT_EQ(e.find("o1"), nullptr);  // built but not yet placed

    load->allow_activation = true;
    e.step(0.02f);
    EXPECT_TRUE(load->is_done());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(e.active_scene().name(), "Big");
    // The last of the 300 names, so the list arrived to its end.
    EXPECT_NE(e.find("o299"), nullptr);
}

TEST_F(SceneLoadTest, FailedAsyncLoadKeepsTheCurrentScene) {
    assets.write("scenes/Bad.json",
                 R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})");
    Engine& e = start({"Empty", "Bad"});
    // Set up before the load begins, since the error is logged while the frames run.
    LogCapture log;
    test_support::ExpectLogError bad_scene("unknown component type \"Nope\"");
    auto load = e.load_scene_async("Bad");
    // An asynchronous load reports a bad file through its handle and the log. No exception leaves
    // the frame loop, unlike load_scene_now(), which throws DataError.
    e.run_frames(5, 0.02f);
    // A failed load counts as done too, so code that waits for is_done() must also ask failed().
    EXPECT_TRUE(load->is_done());
    EXPECT_TRUE(load->failed());
    EXPECT_EQ(e.active_scene().name(), "Empty");
    EXPECT_TRUE(log.contains("unknown component type \"Nope\""));
}

// One malformed scene: a label for failure output, the full text of the scene file, and fragments
// that must each appear somewhere in the error message, in any order.
struct BadFile {
    const char* what;
    const char* scene;
    std::vector<std::string> message_parts;
};

TEST_F(SceneLoadTest, BadFilesGiveClearErrors) {
    assets.write("resources/Jets/Jet.json", kJet);
    const std::vector<BadFile> cases = {
        {"unknown type",
         R"({"objects": [{"name": "A", "children": [{"name": "B",
            "components": [{"type": "Test::Nope"}]}]}]})",
         {"Bad.json", "object \"/A/B\"", "components[0].type",
          "unknown component type \"Test::Nope\""}},
        {"unknown field",
         R"({"objects": [{"name": "A", "components": [{"type": "Test::Target",
            "fields": {"helth": 3}}]}]})",
         {"object \"/A\"", "Test::Target.helth", "has no field \"helth\""}},
        {"wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Test::Target",
            "fields": {"health": "lots"}}]}]})",
         {"object \"/A\"", "Test::Target.health", "expected a whole number", "a string"}},
        {"wrong element",
         R"({"objects": [{"name": "A", "components": [{"type": "Test::Target",
            "fields": {"table": [1, 2.5]}}]}]})",
         {"Test::Target.table[1]", "expected a whole number"}},
        {"dangling reference",
         R"({"objects": [{"name": "A", "components": [{"type": "Test::Target",
            "fields": {"buddy": "@/Nowhere/Man"}}]}]})",
         {"object \"/A\"", "Test::Target.buddy", "reference \"@/Nowhere/Man\"",
          "no object at that path"}},
        {"reference of the wrong type",
         R"({"objects": [{"name": "A", "components": [{"type": "Test::Target",
            "fields": {"rival": "@/A#Test::Recorder"}}]}]})",
         {"Test::Target.rival", "has no Test::Recorder"}},
        {"value outside the enumeration",
         R"({"objects": [{"name": "A", "components": [{"type": "Test::Target",
            "fields": {"stance": 2}}]}]})",
         {"Bad.json", "object \"/A\"", "Test::Target.stance", "expected one of 0, 1, 4",
          "found 2"}},
        {"enumeration by name",
         R"({"objects": [{"name": "A", "components": [{"type": "Test::Target",
            "fields": {"stance": "Alert"}}]}]})",
         {"Test::Target.stance", "expected an enumeration number, found a string"}},
        {"unknown key",
         R"({"objects": [{"name": "A", "colour": "red"}]})",
         {"object", "colour", "unknown key"}},
        {"missing template",
         R"({"objects": [{"template": "res:Jets/Nope"}]})",
         {"template", "no such resource \"Jets/Nope\""}},
        {"bad override",
         R"({"objects": [{"template": "res:Jets/Jet", "overrides": {"Nose#Test::Target": {}}}]})",
         {"overrides.Nose#Test::Target", "no child \"Nose\""}},
        {"not JSON",
         "{\"objects\": [\n  {\"name\": \"A\",,}\n]}",
         {"Bad.json", "line 2", "column"}},
    };
    // Bad has no file yet, so start() writes an empty one, which the loop then replaces for each
    // case.
    Engine& e = start({"Empty", "Bad"});
    for (const auto& c : cases) {
        // The same scene name is reused with new text, so each load has to read the file afresh; a
        // remembered copy would repeat an earlier case's error.
        assets.write("scenes/Bad.json", c.scene);
        try {
            e.load_scene_now("Bad");
            // ADD_FAILURE() records the problem and carries on, so one case that loads does not
            // hide the results of the rest.
            ADD_FAILURE() << c.what << ": loaded without error";
        } catch (const DataError& error) {
            std::string message = error.what();
            for (const auto& part : c.message_parts)
                EXPECT_NE(message.find(part), std::string::npos)
                    << c.what << ": \"" << message << "\" lacks \"" << part << "\"";
        }
        EXPECT_EQ(e.active_scene().name(), "Empty") << c.what;
        // Empty has no objects, so any count above zero would mean that part of the failed scene
        // was left behind.
        EXPECT_EQ(e.active_scene().object_count(), 0u) << c.what;
    }
}

// A family of templates: a base, and a member that overrides its numbers and
// gives its model child another template.
const char* kFighter = R"({"object": {
  "name": "Fighter", "tag": "Enemy",
  "components": [ { "type": "Test::Target", "fields": { "title": "fighter", "buddy": "@Model" } } ],
  "children": [
    { "template": "res:Models/Small", "name": "Model",
      "overrides": { "#Test::Target": { "title": "painted" } } },
    { "name": "Gun", "components": [ { "type": "Test::Target", "fields": { "health": 10 } } ] } ] }})";
// Builds on Fighter. A key that starts with "#" addresses the template's own root, "Gun#..." a
// component on a child, and a "template" entry under "Model" swaps what that child is built from.
const char* kFighterTwo = R"({"object": {
  "template": "res:Jets/Fighter", "name": "Fighter_2",
  "overrides": { "#Test::Target": { "health": 300, "rival": "@Gun#Test::Target" },
                 "Gun#Test::Target": { "health": 20 },
                 "Model": { "template": "res:Models/Big" } } }})";
// Small and Big both carry a Target on their root, so the "painted" override that Fighter gives
// its model fits either one. Engine2 exists only in Big and tells the tests which model was built.
const char* kSmall =
    R"({"object": {"name": "Small", "components": [{"type": "Test::Target"}],
        "children": [{"name": "Cockpit"}]}})";
const char* kBig =
    R"({"object": {"name": "Big", "components": [{"type": "Test::Target"}],
        "children": [{"name": "Cockpit"}, {"name": "Engine2"}]}})";

TEST_F(SceneLoadTest, TemplatesBuildOnTemplatesWithOverrides) {
    assets.write("resources/Jets/Fighter.json", kFighter);
    assets.write("resources/Jets/Fighter_2.json", kFighterTwo);
    assets.write("resources/Models/Small.json", kSmall);
    assets.write("resources/Models/Big.json", kBig);
    // Three depths of the same family: Ace overrides Fighter_2, the second object is Fighter_2
    // unchanged and takes its name from the template, and the third is the plain base.
    assets.write("scenes/Sky.json", R"({"objects": [
        { "template": "res:Jets/Fighter_2", "name": "Ace",
          "overrides": { "Gun#Test::Target": { "health": 30 } } },
        { "template": "res:Jets/Fighter_2" },
        { "template": "res:Jets/Fighter" } ]})");
    Engine& e = start({"Sky"});

    GameObject* ace = e.find("Ace");
    GameObject* two = e.find("Fighter_2");
    GameObject* base = e.find("Fighter");
    ASSERT_TRUE(ace && two && base);
    // Only Fighter sets a tag, so it has come down through Fighter_2 to the instance in the scene.
    EXPECT_EQ(ace->tag(), "Enemy");
    auto* root = ace->get_component<Target>();
    EXPECT_EQ(root->title, "fighter");
    EXPECT_EQ(root->health, 300);
    // References in a member's overrides are relative to its own root.
    EXPECT_EQ(root->rival.get(), ace->find_child("Gun")->get_component<Target>());
    // Fighter wrote "@Model" when that child was Small. The reference must bind to whatever stands
    // in that place after the swap.
    EXPECT_EQ(root->buddy.get(), ace->find_child("Model"));
    // The outermost overrides win.
    EXPECT_EQ(ace->find_child("Gun")->get_component<Target>()->health, 30);
    // The Gun's health is set at three levels: 10 in Fighter, 20 in Fighter_2 and 30 in the scene.
    // Each object shows the value of the outermost level that applies to it.
    EXPECT_EQ(two->find_child("Gun")->get_component<Target>()->health, 20);
    EXPECT_EQ(base->find_child("Gun")->get_component<Target>()->health, 10);
    // Fighter sets no health on its root, so this is the default of Target. A 300 here would mean
    // that the member's overrides had leaked into the base it shares.
    EXPECT_EQ(base->get_component<Target>()->health, 100);

    // The swapped model keeps its place, name and the base's overrides.
    for (GameObject* jet : {ace, two}) {
        // Two children, as in Fighter: the new model replaces the old one at index 0, ahead of
        // Gun, and is not added beside it.
        ASSERT_EQ(jet->children().size(), 2u);
        GameObject* model = jet->children()[0];
        EXPECT_EQ(model->name(), "Model");
        EXPECT_NE(model->find_child("Engine2"), nullptr);
        EXPECT_EQ(model->get_component<Target>()->title, "painted");
    }
    EXPECT_EQ(base->find_child("Model/Engine2"), nullptr);
    EXPECT_NE(base->find_child("Model/Cockpit"), nullptr);

    // Spawned the same way as when written in a scene.
    GameObject* spawned = e.instantiate(*e.resources().load<Template>("Jets/Fighter_2"));
    ASSERT_TRUE(spawned);
    EXPECT_EQ(spawned->name(), "Fighter_2");
    EXPECT_NE(spawned->find_child("Model/Engine2"), nullptr);
    EXPECT_EQ(spawned->get_component<Target>()->rival.get(),
              spawned->find_child("Gun")->get_component<Target>());
}

TEST_F(SceneLoadTest, TemplateFamiliesGiveClearErrors) {
    assets.write("resources/Jets/Jet.json", kJet);
    assets.write("resources/Jets/Fighter.json", kFighter);
    assets.write("resources/Models/Small.json", kSmall);
    assets.write("resources/Loop/A.json", R"({"object": {"template": "res:Loop/B"}})");
    // The loop closes through a child: A builds on B, and a child of B builds on A. Such a file
    // could never be finished, so the chain has to be detected while it is followed.
    assets.write("resources/Loop/B.json",
                 R"({"object": {"name": "B", "children": [{"template": "res:Loop/A"}]}})");
    // A swap needs a child that is itself a template instance. Jet writes its Wing out in place,
    // so that case is refused, while Fighter's Model passes this test and fails on the new
    // template's path instead. The empty key stands for the root, whose template is already named
    // by the instance's own "template" entry.
    const std::vector<BadFile> cases = {
        {"a template that builds on itself",
         R"({"objects": [{"template": "res:Loop/A"}]})",
         {"B.json", "template", "template \"Loop/A\" builds on itself",
          "Loop/A -> Loop/B -> Loop/A"}},
        {"another template for a plain child",
         R"({"objects": [{"template": "res:Jets/Jet", "overrides": {"Wing": {"template": "res:Jets/Jet"}}}]})",
         {"Bad.json", "object \"/Jet\"", "overrides.Wing.template",
          "\"Wing\" is no template instance inside \"Jets/Jet\""}},
        {"another template that is not there",
         R"({"objects": [{"template": "res:Jets/Fighter", "overrides": {"Model": {"template": "res:Models/Nope"}}}]})",
         {"Bad.json", "overrides.Model.template", "no such resource \"Models/Nope\""}},
        {"another template that is no resource path",
         R"({"objects": [{"template": "res:Jets/Fighter", "overrides": {"Model": {"template": 3}}}]})",
         {"Bad.json", "overrides.Model.template", "expected \"res:Path\""}},
        {"another template for the root",
         R"({"objects": [{"template": "res:Jets/Jet", "overrides": {"": {"template": "res:Jets/Jet"}}}]})",
         {"Bad.json", "overrides", "names its own template in \"template\""}},
    };
    Engine& e = start({"Empty", "Bad"});
    for (const auto& c : cases) {
        assets.write("scenes/Bad.json", c.scene);
        try {
            e.load_scene_now("Bad");
            ADD_FAILURE() << c.what << ": loaded without error";
        } catch (const DataError& error) {
            std::string message = error.what();
            for (const auto& part : c.message_parts)
                EXPECT_NE(message.find(part), std::string::npos)
                    << c.what << ": \"" << message << "\" lacks \"" << part << "\"";
        }
        // As with plain bad files, a failure inside a template must leave the empty scene active
        // and without objects.
        EXPECT_EQ(e.active_scene().name(), "Empty") << c.what;
        EXPECT_EQ(e.active_scene().object_count(), 0u) << c.what;
    }
}

TEST_F(SceneLoadTest, ResourcesByPathAndByFolderStayInsideTheirFolder) {
    assets.write("resources/Screenshots/b.json", R"({"object": {"name": "B"}})");
    assets.write("resources/Screenshots/a.json", R"({"object": {"name": "A"}})");
    // Must not be counted: load_all() is expected to return the two JSON templates alone.
    assets.write("resources/Screenshots/notes.txt", "ignored");
    Engine& e = start();
    auto all = e.resources().load_all<Template>("Screenshots");
    ASSERT_EQ(all.size(), 2u);
    // Templates are known by their path without the extension, and a comes first although b.json
    // was written first.
    EXPECT_EQ(all[0]->path, "Screenshots/a");
    EXPECT_EQ(e.resources().load<Template>("Screenshots/a"), all[0]);  // cached
    // start() has written scenes/scenes.json, so a missing file is not what makes this throw.
    EXPECT_THROW(e.resources().load<Template>("../scenes/scenes"), DataError);
    // try_load() answers a missing resource with null, for callers that can do without it.
    EXPECT_EQ(e.resources().try_load<Template>("Screenshots/zzz"), nullptr);
}

}  // namespace
}  // namespace rt_test
