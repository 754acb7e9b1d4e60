#pragma once

#include <string>
#include <vector>

#include "runtime/HeadlessRun.h"

namespace game {

// What the game adds to a headless run beyond the runtime's own options.
struct BotOptions {
    bool bot = false;           // --bot: the pilot bot flies the player's jet
    bool invulnerable = false;  // --invulnerable: test runs only
    bool any() const { return bot || invulnerable; }
};

// Takes --bot and --invulnerable out of `args` (the rest goes to the
// runtime's parser).
BotOptions take_bot_options(std::vector<std::string>& args);

// runtime::run_headless with the pilot bot and/or invulnerability taking
// part in every frame. Returns the process exit code.
int run_headless_with_bot(runtime::HeadlessOptions options, const BotOptions& bot);

const char* bot_usage();

}  // namespace game
