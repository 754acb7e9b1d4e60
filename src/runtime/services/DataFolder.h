#pragma once

#include <filesystem>

namespace runtime {

// The user's data folder for this game: $SKYDUEL_DATA_DIR if set, else
// $XDG_DATA_HOME/skyduel (only an absolute XDG_DATA_HOME counts, as the XDG
// base-directory rules say), else $HOME/.local/share/skyduel. Created with mode
// 0700 when missing. Throws std::runtime_error when it cannot be found or made.
std::filesystem::path data_folder();

// Makes `folder` (and missing parents) if it does not exist; the folder itself
// gets mode 0700. An existing folder is left as it is. Throws std::runtime_error
// when the path exists and is no folder, or cannot be created.
void create_private_folder(const std::filesystem::path& folder);

}  // namespace runtime
