// "SimTest": a small scene that only the scenario runner offers, for the runner's own tests.
#pragma once

#include "platform/SceneManager.h"

void RegisterSimTestScene(qv::SceneManager& scenes);
