#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "runtime/DataError.h"
#include "runtime/ResourceFile.h"
#include "runtime/Resources.h"
#include "runtime/audio/AudioClip.h"

namespace {

namespace fs = std::filesystem;

// Two resource folders: the game's data and what the build made. A path is
// looked up in the data first, then in the built folder.
class BuiltResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/skyduel-built-XXXXXX";
        root_ = mkdtemp(pattern);
        write("data/Sounds/Beep.json",
              R"({"kind": "audio", "synth": {"type": "tone", "length": 0.1}})");
        write("data/Narration/Hello.json",
              R"({"kind": "audio", "synth": {"type": "tone", "length": 0.2}})");
        write("built/Narration/Hello.json",
              R"({"kind": "audio", "synth": {"type": "tone", "length": 0.3}})");
        write("built/Narration/Bye.json",
              R"({"kind": "audio", "synth": {"type": "tone", "length": 0.4}})");
    }
    void TearDown() override { fs::remove_all(root_); }
    void write(const std::string& relative, const std::string& text) {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text;
    }
    fs::path root_;
};

TEST_F(BuiltResourcesTest, APathIsFoundInTheDataThenInWhatTheBuildMade) {
    runtime::Resources resources(root_ / "data", root_ / "built");
    EXPECT_TRUE(resources.exists("Narration/Bye"));
    EXPECT_DOUBLE_EQ(resources.load<runtime::AudioClip>("Narration/Bye")->length(), 0.4);
    // The game's own data wins over a made file of the same path.
    EXPECT_DOUBLE_EQ(resources.load<runtime::AudioClip>("Narration/Hello")->length(), 0.2);
    EXPECT_EQ(resources.list("Narration"),
              (std::vector<std::string>{"Narration/Bye", "Narration/Hello"}));
    EXPECT_EQ(resources.list("Sounds"), (std::vector<std::string>{"Sounds/Beep"}));
    // A path in neither says where it was looked for.
    try {
        resources.read("Narration/Missing");
        ADD_FAILURE();
    } catch (const runtime::DataError& e) {
        EXPECT_NE(std::string(e.what()).find("built"), std::string::npos) << e.what();
    }
    // Without a built folder only the data counts.
    runtime::Resources data_only(root_ / "data");
    EXPECT_FALSE(data_only.exists("Narration/Bye"));
    EXPECT_FALSE(resources.exists("../built/Narration/Bye"));
}

}  // namespace
