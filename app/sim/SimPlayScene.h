// "SimPlay": a scene only the scenario runner offers. It signs in as a guest, reads the player's
// balance and progress, and opens a level on the board through the puzzle library, so a scenario
// can start playing with one command. The topic, level and mode come from the preferences
// "sim.topic", "sim.level" and "sim.mode" when set (default: English Easy, level 1, normal mode).
#pragma once

#include "platform/SceneManager.h"

void RegisterSimPlayScene(qv::SceneManager& scenes);
