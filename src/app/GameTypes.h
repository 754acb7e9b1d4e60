#pragma once

namespace runtime {
class Registry;
}

namespace game {

// Registers every component and record type of the game with `r`: the
// runtime's, then each game folder's. A program calls it once on
// Registry::program() before any scene is loaded; a test on its own registry.
void register_types(runtime::Registry& r);

}  // namespace game
