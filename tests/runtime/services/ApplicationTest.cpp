/*
 * Exercises the Application service inside a test engine: opening addresses, quitting, keeping a
 * device identifier and passing on pauses. The fixture turns on event recording and fetches the
 * service, so a test can act through app and then check both the return value and the events the
 * engine recorded. The identifier test also works on real files in temporary folders and changes
 * an environment variable, which it puts back at the end.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

#include "runtime/services/Application.h"
#include "runtime/services/TempFolder.h"
#include "runtime/ui/UiTestSupport.h"

namespace rt_test {
namespace {

// Keeps every pause notification in order, so a repeated one would show as an extra entry.
class PauseWatcher : public Component {
  public:
    static constexpr const char* type_name = "Test::PauseWatcher";
    static void describe(TypeBuilder<PauseWatcher>&) {}
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
    std::vector<bool> heard;
};

class ApplicationTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        registry.add<PauseWatcher>();
        start();
        // Recording has to be on before a test acts, since the tests count the recorded events
        // afterwards.
        engine->events().set_recording(true);
        app = &engine->service<Application>();
    }
    Application* app = nullptr;
};

TEST_F(ApplicationTest, AddressesAreRecordedAndHandedToTheDesktop) {
    std::vector<std::string> desktop;
    app->set_url_opener([&](const std::string& a) {
        desktop.push_back(a);
        return true;
    });
    EXPECT_TRUE(app->open_url("market://details?id=com.example.skyduel"));
    // Going through current() must reach the same service, so this address lands in the same lists
    // as the one before.
    EXPECT_TRUE(Application::current().open_url("fb://page/123"));
    LogCapture log;
    test_support::ExpectLogError bad("not an address that can be opened");
    // The bad forms are an empty string, a missing scheme, a space, a scheme starting with a
    // digit, a line break and a colon with nothing before it.
    for (const char* bad :
         {"", "no scheme here", "https://x.test/a b", "1http://x", "https://x\n.test", ":nothing"})
        EXPECT_FALSE(app->open_url(bad)) << bad;
    EXPECT_TRUE(log.contains("not an address that can be opened"));
    EXPECT_EQ(desktop, (std::vector<std::string>{"market://details?id=com.example.skyduel",
                                                 "fb://page/123"}));
    // Refused addresses must appear in neither list.
    EXPECT_EQ(app->opened_urls(), desktop);
    auto events = engine->events().recorded_of_type("open_url");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1]["address"], "fb://page/123");

    app->set_url_opener([](const std::string&) { return false; });
    test_support::ExpectLogError refused("the desktop could not open the address");
    EXPECT_FALSE(app->open_url("https://example.test/"));
}

TEST_F(ApplicationTest, QuitEndsTheRun) {
    app->quit();
    EXPECT_TRUE(engine->quit_requested());
    EXPECT_EQ(engine->events().recorded_of_type("quit").size(), 1u);
    // Ten frames would fit into this second, but after quit() the frame count has to stay at 0.
    engine->run_for(1.0, 0.1f);
    EXPECT_EQ(engine->time_state().frame_count, 0u);
}

TEST_F(ApplicationTest, TheDeviceIdentifierIsMadeOnceAndKept) {
    TempFolder one, two;
    const std::string id = Application::load_or_create_device_id(one.path() / "data");
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(Application::load_or_create_device_id(one.path() / "data"), id);
    struct stat st {};
    ASSERT_EQ(::stat((one.path() / "data" / "device_id").c_str(), &st), 0);
    // The mask keeps just the permission bits; 0600 lets the owner alone read and write.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(Application::load_or_create_device_id(two.path()), id);

    // A damaged file is replaced by a good one, which then stays.
    std::ofstream(one.path() / "data" / "device_id") << "garbage";
    LogCapture log;
    const std::string fresh = Application::load_or_create_device_id(one.path() / "data");
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_NE(fresh, id);
    EXPECT_TRUE(log.contains("damaged"));
    EXPECT_EQ(Application::load_or_create_device_id(one.path() / "data"), fresh);
    EXPECT_FALSE(log.contains(fresh));  // it serves as a login: never logged

    // The service keeps it in the user data folder.
    const char* saved = std::getenv("SKYDUEL_DATA_DIR");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved_value = saved ? saved : "";
    setenv("SKYDUEL_DATA_DIR", two.path().c_str(), 1);
    // Folder two already holds an identifier from the check above, so the service has to read that
    // one rather than make its own.
    EXPECT_EQ(app->device_unique_identifier(), Application::load_or_create_device_id(two.path()));
    if (saved)
        setenv("SKYDUEL_DATA_DIR", saved_value.c_str(), 1);
    else
        unsetenv("SKYDUEL_DATA_DIR");
}

TEST_F(ApplicationTest, PauseAndResumeReachTheRunningComponents) {
    auto* watcher = engine->create_object("Menu").add_component<PauseWatcher>();
    app->set_paused(true);
    app->set_paused(true);
    app->set_paused(false);
    // The second set_paused(true) changes nothing, so one pause and one resume are heard, and two
    // events recorded.
    EXPECT_EQ(watcher->heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(engine->events().recorded_of_type("pause").size(), 2u);
    EXPECT_FALSE(app->is_paused());
}

}  // namespace
}  // namespace rt_test
