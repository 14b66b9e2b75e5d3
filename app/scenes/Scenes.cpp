// Scene list and the persistent single instances.
#include "app/scenes/Scenes.h"

#include "backend/ConnectionManager.h"
#include "backend/RESTApiConnector.h"
#include "backend/RESTApiService.h"
#include "session/AudioManager.h"

void RegisterScenes(qv::SceneManager& scenes) {
    scenes.Register("Splash", 0, BuildSplashScene);
    scenes.Register("Home", 1, BuildHomeScene);
    scenes.Register("library", 2, BuildLibraryScene);
    scenes.Register("InGame", -1, BuildInGameScene);
}

void CreatePersistentObjects(qv::Node& persistentRoot) {
    persistentRoot.Add("~GameManager");  // the session state's registration
    persistentRoot.Add("AudioManager").AddComponent<AudioManager>();
    com::Quorvelle::RESTApi::RESTApiService::_ServiceInit();
    ConnectionManager::Get();
}
