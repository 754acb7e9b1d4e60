/*
 * Turns the words after the program's name into the options of one run, or into a message and an
 * exit code. CLI11 only splits the words: describe() binds each option either straight to a
 * RunOptions field or to a string in Words, and finish() then reads the numbers, fills in the rest
 * and refuses options that do not go together. finish() must run after the parse, since it asks
 * CLI11 which options were given. Failures travel as exceptions up to parse_command_line(), which
 * turns CLI11's parse errors and BadOption into exit code 2.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace app {

namespace {

// A bad option: its name, what it got and what it takes.
struct BadOption : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Being noreturn, it lets callers use a checked optional on the next line and lets log_level_of()
// end without a return. The message reads like "--seed abc: needs a whole number from 0 to ...".
[[noreturn]] void bad(const std::string& option, const std::string& text,
                      const std::string& expected) {
    throw BadOption(option + " " + text + ": needs " + expected);
}

// The words of the command line before they become numbers: CLI11 reads
// the words, and every number is read here, whole words only ("12", "0.5",
// "1e3"; not "12abc", "nan" or "0x10").
struct Words {
    // One "KEY=VALUE" word for each --set, in the order typed; a later setting of the same key is
    // therefore written later.
    std::vector<std::string> sets;
    // The level's default goes through log_level_of() like a typed word, so it must stay a name
    // that function knows.
    std::string seed, seconds, step, log_level = "info";
    std::string window, msaa, frames, bench;
    bool no_vsync = false;
};

// Reads a finite decimal number, or gives nothing. from_chars ignores the locale and stops at the
// first character it cannot use: "1e3" gives 1000, while "12abc" stops at "a" and "0x10" at "x",
// both short of the end and so refused.
std::optional<double> number_of(const std::string& text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    // from_chars does accept "nan" and "inf", so the isfinite test is what keeps them out; the
    // range comparisons in finish() would let a NaN through.
    if (text.empty() || error != std::errc() || at != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Stricter than number_of(): "1e3" stops at the "e" and is refused. A value too large for Int is
// an error rather than a wrapped number, and an unsigned Int takes no minus sign, so a seed of
// "-1" is refused.
template <class Int>
std::optional<Int> whole_number_of(const std::string& text) {
    Int value = 0;
    const char* end = text.data() + text.size();
    auto [at, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || at != end) return std::nullopt;
    return value;
}

// A whole number within [min, max]; `shown` is the option's whole word for the message.
int whole_in(const char* option, const std::string& text, int min, int max,
             const std::string& expected, const std::string& shown) {
    auto n = whole_number_of<int>(text);
    if (!n || *n < min || *n > max) bad(option, shown, expected);
    return *n;
}

// For options whose whole word is the number, so the text read and the text shown are the same.
int whole_in(const char* option, const std::string& text, int min, int max,
             const std::string& expected) {
    return whole_in(option, text, min, max, expected, text);
}

const char* kFooter = R"(Exit codes: 0 a finished run, 2 bad options or data (the message names the
option, file, object or field).

Environment: SKYDUEL_DATA_DIR (the data folder when --data-dir is not given;
else $XDG_DATA_HOME/skyduel, else ~/.local/share/skyduel), SKYDUEL_BACKEND_URL
(the game backend; without it the game serves one itself on a loopback port).

In the window: F3 shows frame times and counts, F11 toggles fullscreen.)";

// Both parse_command_line() and command_line_help() register the options here, so the help cannot
// drift from what is parsed. CLI11 keeps references to the fields of `o` and `w`, so both must
// outlive the parse.
void describe(CLI::App& cli, RunOptions& o, Words& w) {
    cli.description(
        "Skyduel, a jet-fighter combat game. Opens the game's window; --headless runs the same\n"
        "game without a window at a fixed frame step and prints a JSON-lines event log.");
    cli.footer(kFooter);
    cli.get_formatter()->column_width(24);
    auto text = [&](const char* name, auto& into, const char* type, const char* help,
                    const char* group) {
        return cli.add_option(name, into, help)->type_name(type)->group(group);
    };

    const char* every = "Every run";
    cli.add_flag("--headless", o.headless,
                 "no window: a fixed frame step, the event log on standard output")
        ->group(every);
    text("--scene", o.scene, "NAME",
         "the scene to play (default: the first of assets/scenes/scenes.json)", every);
    // Without allow_extra_args(false) an option bound to a vector would go on taking the words
    // that follow it. This way each --set takes one word, and repeating it adds another.
    text("--set", w.sets, "KEY=VALUE",
         "write a stored key first, checked by its type and range (mode=1)", every)
        ->allow_extra_args(false);
    text("--script", o.script, "FILE", "timed actions to play (see the README)", every);
    text("--seed", w.seed, "N",
         "seed of the random numbers (default: 1 headless, random in the window)", every);
    text("--seconds", w.seconds, "N",
         "game seconds to run (default: 10 headless, no end in the window)", every);
    text("--events", o.events, "FILE",
         "write the event log there (default: standard output headless)", every);
    text("--data-dir", o.data_dir, "DIR",
         "folder of the store and credentials (default: SKYDUEL_DATA_DIR, below)", every);
    text("--log-level", w.log_level, "LEVEL",
         "least level logged: debug, info, warning or error (default info)", every);
    cli.add_flag("--bot", o.bot,
                 "the pilot bot flies (headless: ends 5 s after game over; window: replays)")
        ->group(every);
    cli.add_flag("--invulnerable", o.invulnerable,
                 "test runs: the jet tagged \"Player\" takes no damage")
        ->group(every);

    const char* headless = "Headless runs";
    text("--step", w.step, "S", "the frame step in seconds, above 0, at most 1 (default 1/60)",
         headless);

    const char* window = "The window";
    text("--window", w.window, "WxH", "window size in pixels (default 1280x720)", window);
    cli.add_flag("--fullscreen", o.window.fullscreen, "start fullscreen")->group(window);
    cli.add_flag("--no-vsync", w.no_vsync, "do not wait for the display between frames")
        ->group(window);
    text("--msaa", w.msaa, "N",
         "multisampling: 0, 2, 4, 8 or 16 (default 4; 0 on a software renderer)", window);
    text("--screenshot", o.window.screenshot, "FILE",
         "render --frames frames at 1/60 s each, write FILE (PNG), exit", window);
    text("--frames", w.frames, "N", "frames to render before the screenshot (default 60)", window);
    text("--bench", w.bench, "SECONDS",
         "run that long, then print frames per second and where time went", window);
    cli.add_flag("--overlay", o.window.overlay, "start with the F3 panel shown")->group(window);
}

// "key=value" into the key's declared form; nothing is stored yet.
std::pair<std::string, MAINCONTROLLER::StoredValue> setting_of(const std::string& word) {
    // Splits at the first "=", so the value may hold more of them: "A=b=c" is key "A" with value
    // "b=c". An empty key is refused here, while an empty value is left to the key's form to
    // judge.
    auto eq = word.find('=');
    if (eq == std::string::npos || eq == 0) bad("--set", word, "KEY=VALUE");
    std::string key = word.substr(0, eq), value = word.substr(eq + 1);
    const MAINCONTROLLER::KeyForm* form = MAINCONTROLLER::find_key_form(key);
    if (!form) {
        // The message lists the known keys, joined with ", ", so a mistyped name can be corrected
        // from the error alone.
        std::string known;
        for (std::string_view name : MAINCONTROLLER::key_form_names())
            known += (known.empty() ? "" : ", ") + std::string(name);
        throw BadOption("--set " + word + ": the game stores no key \"" + key +
                        "\" (stored keys: " + known + ")");
    }
    auto checked = MAINCONTROLLER::parse_stored_value(*form, value);
    if (!checked)
        throw BadOption("--set " + word + ": \"" + key + "\" holds " + form->expected() +
                        ", not \"" + value + "\"");
    return {key, *checked};
}

// The match is exact, so "Info" or "warn" is refused. The names come from to_string(), while the
// list in the message is written out by hand and has to follow any change to it.
runtime::LogLevel log_level_of(const std::string& word) {
    using runtime::LogLevel;
    for (LogLevel level : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error})
        if (word == runtime::to_string(level)) return level;
    bad("--log-level", word, "debug, info, warning or error");
}

// The numbers, the settings, and the options that go only with or without a window.
void finish(CLI::App& cli, RunOptions& o, const Words& w) {
    // Tells an option that was typed from one left at its default, which the value alone cannot
    // show. The name must be one that describe() registered, because CLI11 throws on a name it
    // does not know.
    auto given = [&](const char* name) { return cli.get_option(name)->count() > 0; };
    if (given("--seed")) {
        auto seed = whole_number_of<std::uint64_t>(w.seed);
        if (!seed) bad("--seed", w.seed, "a whole number from 0 to 18446744073709551615");
        o.seed = *seed;
    }
    if (given("--seconds")) {
        auto seconds = number_of(w.seconds);
        if (!seconds || *seconds < 0) bad("--seconds", w.seconds, "a number of seconds, 0 or more");
        o.seconds = *seconds;
    }
    if (given("--step")) {
        auto step = number_of(w.step);
        if (!step || *step <= 0 || *step > 1)
            bad("--step", w.step, "seconds above 0 and at most 1 (one frame; the default is 1/60)");
        o.step = static_cast<float>(*step);
    }
    o.log_level = log_level_of(w.log_level);
    o.window.vsync = !w.no_vsync;
    // One bad setting throws out of the loop, and the options are then never returned, so no part
    // of a faulty list reaches the store.
    for (const std::string& word : w.sets) o.sets.push_back(setting_of(word));

    if (given("--window")) {
        // "1280x720" splits at the first "x" into "1280" and "720". With "1280x720x2" the second
        // part is "720x2", which is no whole number, and the message shows the full word instead
        // of that part.
        auto x = w.window.find('x');
        const char* sides = "WxH with each side 64 to 16384 pixels";
        if (x == std::string::npos) bad("--window", w.window, sides);
        o.window.width = whole_in("--window", w.window.substr(0, x), 64, 16384, sides, w.window);
        o.window.height = whole_in("--window", w.window.substr(x + 1), 64, 16384, sides, w.window);
    }
    if (given("--msaa")) {
        o.window.msaa = whole_in("--msaa", w.msaa, 0, 16, "0, 2, 4, 8 or 16");
        // A power of two shares no bit with the number below it: 4 & 3 is 0 and passes, 6 & 5 is 4
        // and is refused. 0 passes as well, but so would 1, which needs its own test.
        if (o.window.msaa == 1 || (o.window.msaa & (o.window.msaa - 1)) != 0)
            bad("--msaa", w.msaa, "0, 2, 4, 8 or 16");
    }
    if (given("--frames"))
        o.window.frames =
            whole_in("--frames", w.frames, 1, 1000000, "a whole number from 1 to 1000000");
    if (given("--bench")) {
        auto bench = number_of(w.bench);
        if (!bench || *bench <= 0 || *bench > 3600)
            bad("--bench", w.bench, "seconds above 0, at most 3600");
        o.window.bench_seconds = *bench;
    }

    // The values above are read first, so a window option with a malformed value is reported for
    // that value even in a headless run.
    if (o.headless) {
        for (const char* name : {"--window", "--fullscreen", "--no-vsync", "--msaa", "--screenshot",
                                 "--frames", "--bench", "--overlay"})
            if (given(name))
                throw BadOption(std::string(name) +
                                " is an option of the window, not of --headless");
    } else {
        if (given("--step"))
            throw BadOption("--step goes with --headless (the window runs in real time)");
        // --frames takes nothing below 1, so a 0 here was not typed and the default of 60 applies.
        // The next check asks given() rather than the count, so it looks only at what the user
        // typed.
        if (!o.window.screenshot.empty() && o.window.frames == 0) o.window.frames = 60;
        if (o.window.screenshot.empty() && given("--frames"))
            throw BadOption("--frames goes with --screenshot");
        if (!o.window.screenshot.empty() && given("--bench"))
            throw BadOption("--screenshot and --bench do not go together");
    }
}

}  // namespace

// Exactly one outcome comes back: `options` is set only when everything was accepted, otherwise
// `message` holds the text to print. finish() is not reached when help is asked for, so --help
// wins over a number that cannot be read.
CommandLine parse_command_line(const std::vector<std::string>& args) {
    CLI::App cli("", "skyduel");
    RunOptions options;
    Words words;
    describe(cli, options, words);
    CommandLine result;
    try {
        // CLI11's parse of a vector takes the words from the back, so they must be handed over in
        // reverse order.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        cli.parse(reversed);
        finish(cli, options, words);
    } catch (const CLI::CallForHelp&) {
        result.message = cli.help();
        return result;
    } catch (const CLI::ExtrasError& e) {
        // CallForHelp and ExtrasError derive from ParseError, so their handlers must stay above
        // the general one. Only the first leftover word is named, worded by whether it starts with
        // "-".
        std::vector<std::string> rest = cli.remaining();
        std::string what = e.what();
        if (!rest.empty())
            what = (rest[0].starts_with("-") ? "unknown option \"" : "unexpected word \"") +
                   rest[0] + "\"";
        result.exit_code = 2;
        result.message = "skyduel: " + what + "\nskyduel --help lists every option.\n";
        return result;
    } catch (const CLI::ParseError& e) {
        result.exit_code = 2;
        result.message =
            "skyduel: " + std::string(e.what()) + "\nskyduel --help lists every option.\n";
        return result;
    } catch (const BadOption& e) {
        result.exit_code = 2;
        result.message =
            "skyduel: " + std::string(e.what()) + "\nskyduel --help lists every option.\n";
        return result;
    }
    result.options = std::move(options);
    return result;
}

// The options and words are only there for describe() to bind to; nothing is parsed into them.
std::string command_line_help() {
    CLI::App cli("", "skyduel");
    RunOptions options;
    Words words;
    describe(cli, options, words);
    return cli.help();
}

}  // namespace app
