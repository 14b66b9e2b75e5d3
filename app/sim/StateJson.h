// JSON views of the game for the scenario runner: the node tree and the session state.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/Node.h"

class GameManager;

// The node, its kind and text, and its active children (inactive ones are left out).
nlohmann::json NodeToJson(const qv::Node& node);
// Every GameManager field by name.
nlohmann::json GameManagerToJson(const GameManager& gm);
