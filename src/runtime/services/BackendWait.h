#pragma once

#include <nlohmann/json.hpp>

namespace runtime {

class Engine;

// The script action {"do": "wait_backend", "seconds": N}: holds the run, not
// the game clock, until every backend request and the connectivity check
// last started have been answered and applied, including the requests those
// answers sent (at most N seconds of wall time, default 30). Headless runs
// step far faster than a network answers; this lets a script meet the game
// where a player would have waited. Throws std::runtime_error when something
// is still unanswered at the limit.
void wait_for_backend(Engine& engine, const nlohmann::json& step);

// The script action {"do": "wait_online", "seconds": N}: holds the run until
// the connectivity checker reports Connected (at most N seconds of wall time,
// default 30), as a player waits for the network to come back. Throws
// std::runtime_error when it does not.
void wait_for_online(Engine& engine, const nlohmann::json& step);

}  // namespace runtime
