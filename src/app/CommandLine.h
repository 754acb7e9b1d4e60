#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/RunOptions.h"

namespace app {

// What skyduel's command line asks for: the options of a run, or the text to
// print and the exit code (0 after --help, 2 for a bad option; the message
// names the option, what it got and what it takes).
struct CommandLine {
    std::optional<RunOptions> options;
    int exit_code = 0;
    std::string message;
};

// `args` without the program's name.
CommandLine parse_command_line(const std::vector<std::string>& args);

// Every option with its meaning, as --help prints it.
std::string command_line_help();

}  // namespace app
