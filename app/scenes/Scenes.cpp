// Scene list and the persistent single instances.
#include "app/scenes/Scenes.h"

#include "accounts/FbScript.h"
#include "accounts/ProfilePictureController.h"
#include "accounts/SocialSignInDialog.h"
#include "ads/AdScreens.h"
#include "backend/ConnectionManager.h"
#include "backend/RESTApiConnector.h"
#include "backend/RESTApiService.h"
#include "challenges/ChallengeModeBackButtonHandler.h"
#include "challenges/ChallengePuzzleLibrary.h"
#include "challenges/LocalNotificationController.h"
#include "challenges/PushNotificationController.h"
#include "coins/AdTimer.h"
#include "coins/InAppManager.h"
#include "coins/PurchaseController.h"
#include "coins/PurchaseScript.h"
#include "coins/StoreScreen.h"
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
    persistentRoot.Add("ProfilePictureController").AddComponent<ProfilePictureController>();
    persistentRoot.Add("AdTimer").AddComponent<AdTimer>();
    // The sign-in dialog first: the social controller hands the network's prompt to it.
    BuildSocialSignInDialog(persistentRoot);
    persistentRoot.Add("FbScript").AddComponent<FbScript>();
    // The store's dialog first: the store script hands it to the store.
    BuildStoreScreen(persistentRoot);
    persistentRoot.Add("PurchaseScript").AddComponent<PurchaseScript>();
    persistentRoot.Add("PurchaseController").AddComponent<PurchaseController>();
    persistentRoot.Add("InAppManager").AddComponent<InAppManager>();
    CreateAdPlayers(persistentRoot);
    // The challenges' hand-over to the board and the way back to their set-up, from any scene.
    persistentRoot.Add("ChallengePuzzleLibrary").AddComponent<ChallengePuzzleLibrary>();
    persistentRoot.Add("ChallengeModeBackButtonHandler")
        .AddComponent<ChallengeModeBackButtonHandler>();
    // Push messages open the challenge views; the two local reminders.
    persistentRoot.Add("PushNotificationController").AddComponent<PushNotificationController>();
    persistentRoot.Add("LocalNotificationController").AddComponent<LocalNotificationController>();
    // The theme manager joins them when the first themed scene starts (ThemeController::Start).
}
