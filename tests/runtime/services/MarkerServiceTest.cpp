/*
 * Builds a small scene with a marker service and three possible targets, then checks which targets
 * hold a marker and where the markers land on screen. The fixture loads the scene and keeps a
 * pointer to the service. The first test adds, replaces and removes markers through target
 * transforms. The second puts a camera in the scene and reads the computed placements, which come
 * back in the order the markers were added.
 */
#include "runtime/camera/Camera.h"
#include "runtime/services/MarkerService.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

class MarkerServiceTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // A kind is the index into "indicators": 0 is enemy, 1 is missile and 2 is friend, so
        // reordering this list changes what the tests ask for.
        start_scene(R"({"name": "RadarManager", "components": [{"type": "Services::MarkerService",
              "fields": {"indicators": [{"name": "enemy", "color": "#FF0000"}, {"name": "missile"},
                                        {"name": "friend", "color": "#00FF00", "size": 24}]}}]},
            {"name": "Enemy1", "tag": "Enemy", "transform": {"position": [0, 0, 100]}},
            {"name": "Enemy2", "tag": "Enemy", "transform": {"position": [-50, 0, -50]}},
            {"name": "Missile", "transform": {"position": [500, 0, 100]}})");
        markers = engine->find("RadarManager")->get_component<MarkerService>();
    }
    Transform& at(const char* name) { return engine->find(name)->transform(); }
    MarkerService* markers = nullptr;
};

TEST_F(MarkerServiceTest, OneMarkerPerTargetAndRemovingIsAlwaysHarmless) {
    ASSERT_EQ(markers->indicators.size(), 3u);
    EXPECT_EQ(markers->indicators[2].size, 24.0f);
    markers->AddIndicator(at("Enemy1"), 0);
    markers->AddIndicator(at("Enemy1"), 0);
    EXPECT_EQ(markers->marker_count(), 1u);
    // A missile re-adds itself every frame while it homes.
    for (int i = 0; i < 5; ++i) markers->AddIndicator(at("Missile"), 1);
    EXPECT_EQ(markers->marker_count(), 2u);
    markers->AddIndicator(at("Enemy1"), 2);  // still one, of the new kind
    EXPECT_EQ(markers->kind_of(at("Enemy1")), 2);
    EXPECT_EQ(markers->marker_count(), 2u);

    markers->RemoveIndicator(at("Enemy2"));  // never had one
    markers->RemoveIndicator(at("Missile"));
    markers->RemoveIndicator(at("Missile"));
    EXPECT_EQ(markers->marker_count(), 1u);
    EXPECT_FALSE(markers->has_marker(at("Missile")));

    LogCapture log;
    // Valid kinds run from 0 to 2. An index past the end is logged with the target's path and
    // leaves the target unmarked.
    markers->AddIndicator(at("Enemy2"), 3);
    EXPECT_TRUE(log.contains("there is no marker kind 3 (3 kinds) for /Enemy2"));
    EXPECT_FALSE(markers->has_marker(at("Enemy2")));

    // A target that is destroyed takes its marker with it.
    markers->AddIndicator(at("Enemy2"), 0);
    engine->destroy_immediate(engine->find("Enemy1"));
    ASSERT_EQ(markers->marker_count(), 1u);
    EXPECT_EQ(markers->markers()[0].target->game_object().name(), "Enemy2");
}

TEST_F(MarkerServiceTest, MarkersSitOnVisibleTargetsAndAtTheEdgeForTheOthers) {
    GameObject& cam_object = engine->create_object("Camera");
    auto* camera = cam_object.add_component<Camera>();
    markers->AddIndicator(at("Enemy1"), 0);   // straight ahead
    markers->AddIndicator(at("Enemy2"), 0);   // behind, to the left
    markers->AddIndicator(at("Missile"), 1);  // far to the right
    // The 32 is an inset from the screen border. On a screen 1280 wide, off-screen markers sit at
    // x = 32 or at 1280 - 32 = 1248.
    auto placed = markers->placements(*camera, 32.0f);
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_TRUE(placed[0].on_screen);
    EXPECT_NEAR(placed[0].screen_position.x, 640.0f, 1e-2f);
    EXPECT_NEAR(placed[0].screen_position.y, 360.0f, 1e-2f);
    EXPECT_NEAR(placed[0].distance, 100.0f, 1e-3f);

    EXPECT_FALSE(placed[1].on_screen);
    EXPECT_NEAR(placed[1].screen_position.x, 32.0f, 1e-2f);  // the left edge
    // Straight left can be given as 180 or -180 degrees, so only the size of the angle is
    // compared.
    EXPECT_NEAR(std::fabs(placed[1].arrow_angle), 180.0f, 1e-2f);

    EXPECT_FALSE(placed[2].on_screen);
    EXPECT_NEAR(placed[2].screen_position.x, 1248.0f, 1e-2f);  // the right edge
    // The missile is level with the camera, so its marker stays at half height, 720 / 2 = 360.
    EXPECT_NEAR(placed[2].screen_position.y, 360.0f, 1e-2f);
    EXPECT_NEAR(placed[2].arrow_angle, 0.0f, 1e-2f);
}

}  // namespace
}  // namespace rt_test
