/*
 * Plays a small scene written as JSON, with sources in each sound group, against the real sound
 * manager and checks which sources take which stored volume. The fixture registers the game's
 * types and writes clips and scene as asset files; open() starts the game, loads the scene and
 * runs a frame, so that the active sources have joined their groups. Changing the store later has
 * no effect by itself: a test writes a key and then calls SetSound or SetForGameMode to have it
 * applied.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/GameTypes.h"
#include "menus/SoundManager.h"
#include "menus/SoundObject.h"
#include "runtime/RuntimeTestSupport.h"
#include "runtime/audio/AudioSource.h"

namespace {

using MAINCONTROLLER::SoundManager;
using runtime::AudioSource;
using runtime::GameObject;

// A sound manager with its interface player and four clips, and one source
// of each group plus one that belongs to none (volume 0.6 of its own).
const char* kScene = R"({"objects": [
  {"name": "Sound", "components": [
    {"type": "Audio::AudioSource"},
    {"type": "MAINCONTROLLER::SoundManager", "fields": {"Source": "@/Sound#Audio::AudioSource",
      "clips": ["res:Clips/A", "res:Clips/B", "res:Clips/Unlock", "res:Clips/Equip"]}}]},
  {"name": "Music", "components": [{"type": "Audio::AudioSource", "fields": {"loop": true}},
    {"type": "MAINCONTROLLER::SoundObject", "fields": {"Music": true}}]},
  {"name": "Click", "components": [{"type": "Audio::AudioSource"},
    {"type": "MAINCONTROLLER::SoundObject", "fields": {"Ui": true}}]},
  {"name": "Engine", "components": [{"type": "Audio::AudioSource"},
    {"type": "MAINCONTROLLER::SoundObject", "fields": {"Gameplay": true}}]},
  {"name": "Both", "components": [{"type": "Audio::AudioSource"},
    {"type": "MAINCONTROLLER::SoundObject", "fields": {"Ui": true, "Gameplay": true}}]},
  {"name": "Own", "components": [{"type": "Audio::AudioSource", "fields": {"volume": 0.6}},
    {"type": "MAINCONTROLLER::SoundObject"}]},
  {"name": "Late", "active": false, "components": [{"type": "Audio::AudioSource"},
    {"type": "MAINCONTROLLER::SoundObject", "fields": {"Gameplay": true}}]}
]})";

class SoundManagerTest : public rt_test::RuntimeTest {
  protected:
    SoundManagerTest() { game::register_types(registry); }
    void SetUp() override {
        RuntimeTest::SetUp();
        // The clips are short synthesised tones described in JSON, so no audio file is needed.
        // Their names match the "res:" references in kScene.
        for (const char* clip : {"A", "B", "Unlock", "Equip"})
            assets.write(std::string("resources/Clips/") + clip + ".json",
                         R"({"kind": "audio", "synth": {"type": "tone", "length": 0.1}})");
        assets.write("scenes/Sounds.json", kScene);
        assets.scenes({"Sounds"});
    }
    // `stored` fills the store before the scene is loaded, so start-up sees its values. The
    // returned reference is the scene's own manager, published as SoundManager::instance.
    SoundManager& open(const std::function<void(runtime::KeyValueStore&)>& stored = {}) {
        start_game(stored);
        engine->load_scene_now("Sounds");
        engine->step(0.02f);
        return *SoundManager::instance;
    }
    // A top-level object, shown or not.
    GameObject* hidden(const std::string& name) {
        // Walks the scene's roots, which include inactive objects such as "Late". An unknown name
        // gives nullptr, so volume() needs a name from kScene that has a source.
        for (GameObject* o : engine->active_scene().root_objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    float volume(const std::string& name) {
        return hidden(name)->get_component<AudioSource>()->volume;
    }
};

TEST_F(SoundManagerTest, EachGroupFollowsItsOwnStoredVolume) {
    SoundManager& sound = open();
    EXPECT_EQ(sound.musicsources.size(), 1u);
    EXPECT_EQ(sound.uisources.size(), 2u);  // the first flag wins: "Both" is an interface sound
    // Engine alone: "Both" was taken by the interface group and "Late" is still inactive.
    EXPECT_EQ(sound.gameplaysources.size(), 1u);
    store->set_float("MusicVolume", 0.25f);
    store->set_float("UiVolume", 0.5f);
    store->set_float("GameplayVolume", 0.75f);

    sound.SetSound("MusicVolume");  // only the music group changes
    EXPECT_EQ(volume("Music"), 0.25f);
    EXPECT_EQ(volume("Click"), 1.0f);
    EXPECT_EQ(volume("Engine"), 1.0f);

    sound.SetForGameMode();
    EXPECT_EQ(volume("Music"), 0.25f);
    EXPECT_EQ(volume("Click"), 0.5f);
    EXPECT_EQ(volume("Both"), 0.5f);
    EXPECT_EQ(volume("Engine"), 0.75f);
    EXPECT_EQ(volume("Own"), 0.6f);  // in no group: its own volume
}

TEST_F(SoundManagerTest, AnyOtherKeyAppliesTheGameplayGroupWithTheVolumeStoredUnderIt) {
    SoundManager& sound = open();
    store->set_float("GameplayVolume", 0.75f);
    store->set_float("EffectsVolume", 0.3f);
    // The value under the given key is used, not GameplayVolume: Engine gets 0.3, not 0.75.
    sound.SetSound("EffectsVolume");
    EXPECT_EQ(volume("Engine"), 0.3f);
    EXPECT_EQ(volume("Music"), 1.0f);
    sound.SetSound("NoSuchVolume");  // absent: 1
    EXPECT_EQ(volume("Engine"), 1.0f);
}

TEST_F(SoundManagerTest, ASourceThatJoinsLaterPlaysAtItsGroupsVolumeAtOnce) {
    open([](runtime::KeyValueStore& s) { s.set_float("GameplayVolume", 0.2f); });
    EXPECT_EQ(volume("Engine"), 0.2f);  // before any SetSound
    hidden("Late")->set_active(true);
    engine->step(0.02f);
    EXPECT_EQ(volume("Late"), 0.2f);
    // "Late" has joined Engine, so the group grows from one source to two.
    EXPECT_EQ(SoundManager::instance->gameplaysources.size(), 2u);
}

// A data folder from an old or edited game: each case its own store, since a
// store warns once per key.
struct BadVolume {
    // Becomes the end of the test's name, for which GoogleTest takes letters, digits and
    // underscores; hence "above_1".
    const char* name;
    std::function<void(runtime::KeyValueStore&)> store;
};
class BadStoredVolume : public SoundManagerTest, public ::testing::WithParamInterface<BadVolume> {};

TEST_P(BadStoredVolume, IsFullVolumeWithOneWarningNeverNaN) {
    // Capture starts before open(), since the bad key may first be read while the scene starts.
    runtime::LogCapture log;
    SoundManager& sound = open(GetParam().store);
    sound.SetSound("MusicVolume");
    sound.SetForGameMode();
    EXPECT_EQ(volume("Music"), 1.0f);
    EXPECT_FALSE(std::isnan(volume("Music")));
    int warnings = 0;
    // Adds 1 for each line that names the key. The volume is applied more than once, by both calls
    // above, yet one warning is expected.
    for (const auto& line : log.lines()) warnings += line.find("MusicVolume") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

const BadVolume kBadVolumes[] = {
    {"NaN", [](auto& s) { s.set_float("MusicVolume", std::numeric_limits<float>::quiet_NaN()); }},
    {"infinite",
     [](auto& s) { s.set_float("MusicVolume", std::numeric_limits<float>::infinity()); }},
    {"above_1", [](auto& s) { s.set_float("MusicVolume", 7.0f); }},
    {"below_0", [](auto& s) { s.set_float("MusicVolume", -0.5f); }},
    {"text", [](auto& s) { s.set_string("MusicVolume", "loud"); }},
};
INSTANTIATE_TEST_SUITE_P(Stored, BadStoredVolume, ::testing::ValuesIn(kBadVolumes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SoundManagerTest, PlayMusicPlaysTheClipOfItsIndexInPlaceOfTheLastOne) {
    SoundManager& sound = open();
    // Clips count from 0, so 2 is Unlock and 3 is Equip; one voice must be left, not two.
    sound.PlayMusic(2);
    sound.PlayMusic(3);
    AudioSource& player = *sound.Source;
    ASSERT_TRUE(player.is_playing());
    ASSERT_EQ(player.voices().size(), 1u);
    EXPECT_EQ(player.voices()[0].clip->path(), "Clips/Equip");
    runtime::LogCapture log;
    // Index 4 is one past the four clips: it is logged and Equip stays the player's clip.
    sound.PlayMusic(4);
    EXPECT_TRUE(log.contains("has no clip 4 to play"));
    EXPECT_EQ(player.voices()[0].clip->path(), "Clips/Equip");
}

TEST_F(SoundManagerTest, ASourceRemovedFromTheSceneIsSkipped) {
    SoundManager& sound = open([](runtime::KeyValueStore& s) { s.set_float("UiVolume", 0.4f); });
    // Click joined the same group as Both. Once it is destroyed and a frame has passed, SetSound
    // must still get to Both.
    engine->destroy(engine->find("Click"));
    engine->step(0.02f);
    store->set_float("UiVolume", 0.1f);
    sound.SetSound("UiVolume");
    EXPECT_EQ(volume("Both"), 0.1f);
}

}  // namespace
