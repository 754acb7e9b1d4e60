// The first-play window: the name the backend accepts is stored and shown;
// one it refuses is explained in the window, which stays, and nothing is kept.
#include <gtest/gtest.h>

#include "ExpectLogError.h"
#include "MenuTestSupport.h"

namespace {

class FirstPlayTest : public menu_test::MenuTest {
  protected:
    // Goes the way a player would: the text is put in the field, firstimefunction() reads it, and
    // settle() runs before the caller looks at labels and store, so an answer from the backend can
    // arrive first.
    void type_name(const std::string& name) {
        auto* field = find("/FirstWindow/Name")->get_component<runtime::InputField>();
        field->set_text(name);
        hangar().firstimefunction();
        settle();
    }
};

TEST_F(FirstPlayTest, TheWindowShowsUntilANameIsChosen) {
    open_menu_logged_in();
    EXPECT_TRUE(shown("/FirstWindow"));
    EXPECT_EQ(label("/PilotName"), "No Name");
    type_name("Maverick_7");
    EXPECT_FALSE(shown("/FirstWindow"));
    EXPECT_EQ(label("/PilotName"), "Maverick_7");
    EXPECT_EQ(store->get_string("playername"), "Maverick_7");
    EXPECT_EQ(store->get_int("firstplay", 0), 1);
    EXPECT_EQ(service->get("/v1/statistics", device_ticket()).status, 200);
    // Dropping the engine but keeping the store and the service makes the next opening a restart,
    // so the hidden window and the name must come from what was kept.
    engine.reset();
    open_menu_logged_in();
    EXPECT_FALSE(shown("/FirstWindow"));
    EXPECT_EQ(label("/PilotName"), "Maverick_7");
}

TEST_F(FirstPlayTest, AnEmptyNameFliesAsNoNameWithoutAskingTheBackend) {
    open_menu_logged_in();
    type_name("");
    EXPECT_FALSE(shown("/FirstWindow"));
    EXPECT_EQ(store->get_string("playername"), "No Name");
    // The default name is chosen without a request, so even an empty field closes the window.
    EXPECT_EQ(backend_events("POST /v1/account/username"), 0);
}

TEST_F(FirstPlayTest, ANameTheBackendRefusesIsExplainedAndNothingIsKept) {
    struct Case {
        std::string name;
        std::string says;
    };
    const std::string rules = "A name has 3 to 20 letters, digits, - or _, without spaces.";
    open_menu_logged_in();
    // Another pilot already flies as "Viper".
    service->post(
        "/v1/register",
        {{"email", "viper@example.test"}, {"password", "long enough"}, {"username", "Viper"}});
    // The first three break the rules: a space, 2 characters, and 25 where 20 is the limit.
    // "viper" keeps them but differs from the registered "Viper" only in case, so names are
    // compared without regard to case. All four go through one open window.
    for (const Case& c :
         {Case{"Ace Pilot", rules}, Case{"AB", rules}, Case{std::string(25, 'x'), rules},
          Case{"viper", "\"viper\" is taken by another pilot: choose another name."}}) {
        type_name(c.name);
        EXPECT_TRUE(shown("/FirstWindow")) << c.name;
        EXPECT_EQ(label("/FirstWindow/Message"), c.says) << c.name;
        EXPECT_FALSE(store->has_key("firstplay")) << c.name;
        EXPECT_FALSE(store->has_key("playername")) << c.name;
        EXPECT_EQ(label("/PilotName"), "No Name");
    }
    type_name("Ghost");  // the window takes a good name after the refusals
    EXPECT_FALSE(shown("/FirstWindow"));
    // The text left by the "viper" refusal is cleared once a name is accepted.
    EXPECT_EQ(label("/FirstWindow/Message"), "");
}

TEST_F(FirstPlayTest, WithoutASessionTheNameIsNotSaved) {
    open_menu();
    type_name("Ghost");
    EXPECT_TRUE(shown("/FirstWindow"));
    EXPECT_EQ(label("/FirstWindow/Message"),
              "Not signed in: your name was not saved. Try again once you are online.");
    EXPECT_FALSE(store->has_key("playername"));
}

TEST_F(FirstPlayTest, APortraitIsStoredAndShown) {
    // Two portraits means indices 0 and 1, so 7 is refused with this error.
    test_support::ExpectLogError expected_0{"No portrait 7 among the 2 of the hangar"};
    open_menu_logged_in();
    hangar().SetPhoto(1);
    // The default of -1 is no portrait index, so a missing key cannot pass for a stored choice.
    EXPECT_EQ(store->get_int("playerpicture", -1), 1);
    EXPECT_EQ(find("/Photo")->get_component<runtime::Image>()->sprite.path(), "P1");
    hangar().SetPhoto(7);  // no such portrait: refused, the choice stays
    EXPECT_EQ(store->get_int("playerpicture", -1), 1);
}

}  // namespace
