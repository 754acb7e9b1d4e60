/*
 * Takes the two bot flags out of the arguments, then starts the headless run with the chosen
 * systems added to its options.
 */
#include "bot/BotHeadlessRun.h"

#include <algorithm>

#include "bot/PilotBot.h"
#include "bot/PlayerInvulnerability.h"

namespace game {

const char* bot_usage() {
    return "  --bot            the pilot bot flies the player's jet (headless only)\n"
           "  --invulnerable   test runs: the player's jet takes no damage (headless only)\n";
}

BotOptions take_bot_options(std::vector<std::string>& args) {
    BotOptions o;
    auto taken = [&](const char* flag, bool& into) {
        // std::remove moves the kept arguments forward and returns their new end: a flag given
        // twice is erased twice, and an absent one leaves the end unchanged, so `into` becomes
        // false.
        auto it = std::remove(args.begin(), args.end(), std::string(flag));
        into = it != args.end();
        args.erase(it, args.end());
    };
    taken("--bot", o.bot);
    taken("--invulnerable", o.invulnerable);
    return o;
}

int run_headless_with_bot(runtime::HeadlessOptions options, const BotOptions& bot) {
    // Declared before the run's engine so they outlive it.
    PilotBot pilot;
    PlayerInvulnerability shield;
    if (bot.bot) options.systems.push_back(&pilot);
    if (bot.invulnerable) options.systems.push_back(&shield);
    // Both choices are written even when false, so the start fields hold them for every run.
    options.start_fields["bot"] = bot.bot;
    options.start_fields["invulnerable"] = bot.invulnerable;
    return runtime::run_headless(options);
}

}  // namespace game
