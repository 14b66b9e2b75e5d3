// The game's scenes and the process-wide single instances.
//
//   build index 0   the splash (not referenced by name)
//   build index 1   "Home": start-up loader, home screen and its panels
//   build index 2   "library": topics and levels
//   by name only    "InGame": the board, its popups and the bonus quiz
#pragma once

#include "platform/Node.h"
#include "platform/SceneManager.h"

void RegisterScenes(qv::SceneManager& scenes);

void BuildSplashScene(qv::Node& root);
void BuildHomeScene(qv::Node& root);
void BuildLibraryScene(qv::Node& root);
void BuildInGameScene(qv::Node& root);

// Objects that live outside the scenes for the whole run (audio manager, loader, saved progress,
// connector, connection manager...), created under the engine's persistent root.
void CreatePersistentObjects(qv::Node& persistentRoot);
