/*
 * Checks which folder data_folder() picks from three environment variables, that the folder is
 * created with mode 0700, and that errors say what went wrong. Environment sets the variables for
 * one scope and restores them, so it has to be alive during the calls under test. The last test
 * adds the Engine, where a folder given explicitly wins over the environment.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "runtime/Engine.h"
#include "runtime/services/DataFolder.h"
#include "runtime/services/KeyValueStore.h"
#include "runtime/services/TempFolder.h"

namespace runtime {
namespace {

namespace fs = std::filesystem;

// Sets the three variables the data folder depends on and puts them back after.
class Environment {
  public:
    // nullopt unsets a variable, while an empty string sets it to empty; the cases below need
    // both.
    Environment(std::optional<std::string> data_dir, std::optional<std::string> xdg,
                std::optional<std::string> home) {
        set("SKYDUEL_DATA_DIR", data_dir);
        set("XDG_DATA_HOME", xdg);
        set("HOME", home);
    }
    // Writes back the saved values and unsets what was not set before, so a test leaves nothing
    // behind for the next.
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value) {
                ::setenv(name.c_str(), value->c_str(), 1);
            } else {
                ::unsetenv(name.c_str());
            }
        }
    }

  private:
    void set(const std::string& name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name.c_str());
        // Copied before the variable changes, since the pointer from getenv may not stay valid
        // after setenv.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataFolderTest, FollowsTheEnvironmentAndCreatesAPrivateFolder) {
    TempFolder temp;
    const std::string t = temp.path().string();
    struct Case {
        const char* name;
        std::optional<std::string> data_dir, xdg, home;
        fs::path expected;
    };
    // Each row drops or spoils the source that won before it. An empty own variable counts as
    // unset, and a relative XDG path falls through to HOME. The own variable is used as it stands,
    // while the other two get a subfolder.
    const std::vector<Case> cases = {
        {"own variable first", t + "/own/deep", t + "/xdg", t + "/home", temp.path() / "own/deep"},
        {"XDG next", std::nullopt, t + "/xdg", t + "/home", temp.path() / "xdg/skyduel"},
        {"empty own variable", "", t + "/xdg2", t + "/home", temp.path() / "xdg2/skyduel"},
        {"relative XDG ignored", std::nullopt, "relative/xdg", t + "/home",
         temp.path() / "home/.local/share/skyduel"},
        {"HOME last", std::nullopt, std::nullopt, t + "/home2",
         temp.path() / "home2/.local/share/skyduel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment env(c.data_dir, c.xdg, c.home);
        EXPECT_EQ(data_folder(), c.expected);
        struct stat st {};
        ASSERT_EQ(::stat(c.expected.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Folders made on the way must not loosen the last one: it is open to its owner alone.
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(KeyValueStore::default_file(), c.expected / "store.db");
    }
}

TEST(DataFolderTest, ClearErrorsWhenNoFolderCanBeHad) {
    TempFolder temp;
    const fs::path blocker = temp.path() / "a-file";
    std::ofstream(blocker) << "x";
    {
        // A regular file stands where the folder should be, so no folder can be made, and the
        // message must name that path.
        Environment env(blocker.string(), std::nullopt, std::nullopt);
        try {
            data_folder();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(blocker.string()), std::string::npos) << e.what();
        }
    }
    {
        // With all three unset there is nothing to build a path from, and the message must mention
        // HOME.
        Environment env(std::nullopt, std::nullopt, std::nullopt);
        try {
            data_folder();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("HOME"), std::string::npos) << e.what();
        }
    }
}

// The program hands its --data-dir to the run's engine; the environment
// only fills in when it gives none.
TEST(DataFolderTest, AnEngineKeepsTheFolderItWasGiven) {
    TempFolder temp;
    const std::string t = temp.path().string();
    Environment env(t + "/from-env", std::nullopt, t + "/home");
    Engine engine;
    EXPECT_EQ(DataFolder::of(engine), temp.path() / "from-env");
    // Set after of() has already answered from the environment, so the given folder must replace
    // that answer.
    DataFolder::set(engine, temp.path() / "given" / "deep");
    EXPECT_EQ(DataFolder::of(engine), temp.path() / "given/deep");
    struct stat st {};
    ASSERT_EQ(::stat((temp.path() / "given/deep").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(data_folder(temp.path() / "chosen"), temp.path() / "chosen");
    // An empty argument counts as not given and falls back to the environment.
    EXPECT_EQ(data_folder({}), temp.path() / "from-env");
}

}  // namespace
}  // namespace runtime
