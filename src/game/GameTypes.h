#pragma once

namespace game {

// Registers every component and record type of the game with the runtime's
// registry. Called once by each program before any scene is loaded; safe to
// call again.
void register_game_types();

}  // namespace game
