/*
 * Sends named messages to objects and checks which component handlers receive them. A handler is
 * chosen by the message name together with the argument's type, and handlers note what arrived in
 * `received`. The cases range from several receivers, or none, to a handler that destroys its
 * object during delivery.
 */
#include "RuntimeTestSupport.h"

namespace rt_test {
namespace {

class MessageTest : public RuntimeTest {};

TEST_F(MessageTest, DeliveredToEveryHandlerOfThatNameAndArgumentType) {
    Engine& e = start();
    GameObject& o = e.create_object("Jet");
    auto* a = o.add_component<Target>();
    auto* b = o.add_component<ArmoredTarget>();  // inherits the handlers
    o.add_component<Recorder>();                 // handles nothing

    o.send_message("ApplyDamage", 100);
    o.send_message("ApplyDamage", Hit{30, "rocket"});
    o.send_message("Landing");
    o.send_message("Say", "hello");
    o.send_message("ApplyDamage", 2.5f);  // no float handler: nobody receives it
    o.send_message("Unknown");

    std::vector<std::string> expected{"int:100", "hit:30:rocket", "Landing", "say:hello"};
    EXPECT_EQ(a->received, expected);
    EXPECT_EQ(b->received, expected);
    // Health begins at 100 and both hits are taken off in full, so it ends at -30 and is not held
    // at zero.
    EXPECT_EQ(a->health, 100 - 100 - 30);
}

TEST_F(MessageTest, AMessageOnlyHandlersOfOtherArgumentTypesCouldTakeIsAWarning) {
    Engine& e = start();
    GameObject& o = e.create_object("Jet");
    o.add_component<Target>();
    o.add_component<Recorder>();
    LogCapture log;
    o.send_message("ApplyDamage", 2.5f);
    o.send_message("Landing", 3);
    o.send_message("Unknown");  // no handler of that name at all: no receiver is fine
    o.send_message("Landing");  // handled
    // The whole log is compared, so the unknown name and the handled message must add no line.
    // Each warning lists the handlers of that name with the argument they take.
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "Message \"ApplyDamage\" with float to \"/Jet\" reaches no handler: "
                  "Test::Target takes int, Test::Target takes Test::Hit",
                  "Message \"Landing\" with int to \"/Jet\" reaches no handler: Test::Target "
                  "takes no argument"}));
}

TEST_F(MessageTest, NoReceiverIsFineAndDisabledComponentsStillReceive) {
    Engine& e = start();
    GameObject& bare = e.create_object("Rock");
    EXPECT_NO_THROW(bare.send_message("ApplyDamage", 100));
    auto* t = bare.add_component<Target>();
    // Being disabled stops frame hooks, not messages.
    t->set_enabled(false);
    bare.send_message("Landing");
    EXPECT_EQ(t->received, (std::vector<std::string>{"Landing"}));
}

TEST_F(MessageTest, HandlerMayDestroyItsObjectMidDelivery) {
    Engine& e = start();
    GameObject& o = e.create_object("Glass");
    // Added before the Target, so its handler runs first and destroys the object while the Target
    // is still waiting for its turn.
    o.add_component<Saboteur>();
    auto* after = o.add_component<Target>();
    Ref<Target> after_ref(after);
    o.send_message("Landing");
    // Checked before any step: the object is gone as soon as the handler has run, not at the end
    // of the frame.
    EXPECT_FALSE(after_ref);  // gone with its object, and never called
    e.step(0.02f);
    EXPECT_EQ(e.find("Glass"), nullptr);
}

}  // namespace
}  // namespace rt_test
