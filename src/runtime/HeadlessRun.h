#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace runtime {

class EngineSystem;

// The options every way of playing takes (headless or in the window).
struct GameOptions {
    std::string scene;  // empty: build index 0
    std::vector<std::pair<std::string, std::string>> sets;
    std::string data_dir;
    std::uint64_t seed = 1;
    std::string script;  // timed actions to play (see README)
};

// Reads args[i] if it is one of GameOptions' (moving i past its value).
enum class OptionRead { NotThisOne, Read, Bad };
OptionRead read_game_option(const std::vector<std::string>& args, std::size_t& i, GameOptions& o,
                            std::string& error);

// What `skyduel --headless` was asked to do.
struct HeadlessOptions : GameOptions {
    // Systems the program adds to every frame after the script (not owned;
    // they must outlive the run), and fields the "start" event also carries.
    std::vector<EngineSystem*> systems;
    nlohmann::ordered_json start_fields = nlohmann::ordered_json::object();
    std::string events;  // empty: standard output
    double seconds = 10.0;
    float step = 1.0f / 60.0f;
};

// Parses the command line; on a bad argument returns nothing and fills `error`.
std::optional<HeadlessOptions> parse_headless_options(const std::vector<std::string>& args,
                                                      std::string& error);

// A whole command-line word as a finite number ("12", "0.5", "1e3"); false
// for anything else.
bool parse_number(const std::string& text, double& out);

// The value of "--set key=value" is typed by its form: a whole number is an
// integer, another number a float, anything else a string.
enum class SetType { Int, Float, String };
SetType classify_set_value(const std::string& value);

// Runs the game without a window at a fixed frame step and writes the event
// log. Returns the process exit code.
int run_headless(const HeadlessOptions& options);

const char* headless_usage();

}  // namespace runtime
