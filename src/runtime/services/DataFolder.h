#pragma once

#include <filesystem>

namespace runtime {

class Engine;

// The user's data folder for this game as the environment names it:
// $SKYDUEL_DATA_DIR if set, else $XDG_DATA_HOME/skyduel (only an absolute
// XDG_DATA_HOME counts, as the XDG base-directory rules say), else
// $HOME/.local/share/skyduel. Created with mode 0700 when missing. Throws
// std::runtime_error when it cannot be found or made.
std::filesystem::path data_folder();
// `chosen` (the program's --data-dir) when it is not empty, else data_folder();
// created the same way, and answered as an absolute path.
std::filesystem::path data_folder(const std::filesystem::path& chosen);

// Makes `folder` (and missing parents) if it does not exist; the folder itself
// gets mode 0700. An existing folder is left as it is. Throws std::runtime_error
// when the path exists and is no folder, or cannot be created.
void create_private_folder(const std::filesystem::path& folder);

// The data folder of one run, held by its engine: the program gives it at
// start-up, and the services that keep files there (the device id, the
// sign-in identity, the credentials) ask the engine for it. An engine that
// was given none (a test's) answers data_folder().
class DataFolder {
  public:
    explicit DataFolder(Engine&) {}

    static void set(Engine& engine, const std::filesystem::path& folder);
    static std::filesystem::path of(Engine& engine);

  private:
    std::filesystem::path folder_;
};

}  // namespace runtime
