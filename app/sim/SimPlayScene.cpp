// Guest sign-in and the hand-over to the board, for scenarios.
#include "app/sim/SimPlayScene.h"

#include "backend/HandleAuth.h"
#include "backend/RestApiMethods.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "session/Topics.h"
#include "ui/CommonScreens.h"
#include "ui/Widgets.h"

namespace {

using namespace com::Quorvelle::RESTApi;

// Takes a scenario from nothing to an open level in three steps, each started by the success
// callback of the one before. Login leaves the user id and token in the preferences, the player
// detail fills GameManager, and the level choice then goes to PuzzleLibrary through GameManager. A
// failed request ends the chain with a message on the label and in the log, and nothing retries
// it. Build makes the library node before the component that uses it.
class SimPlay : public qv::Component {
  public:
    qv::Node* status = nullptr;

  protected:
    void Start() override {
        Say("Signing in...");
        const std::string device = engine().device().UniqueIdentifier();
        RestApiMethods::getInstance().GetUserLogin(
            1, device, [this](BadRequestType kind) { Fail("login", kind); },
            [this](const UserLoginResponse& login) {
                const std::string id = std::to_string(login.user_id);
                // One id goes under three keys, twice as text and once as a number: 42 is stored
                // as "42", 42 and "42".
                Prefs::Set(PrefKeys::userId, id);
                Prefs::Set(PrefKeys::userID, login.user_id);
                Prefs::Set(PrefKeys::user_id, id);
                Prefs::Set(PrefKeys::accessToken, login.access_token);
                Prefs::Set(PrefKeys::guestUser, "Guest");
                // The detail request is given no id or token, so it starts only once the login
                // values are stored.
                ReadDetail();
            });
    }

  private:
    void ReadDetail() {
        Say("Reading the player...");
        RestApiMethods::getInstance().GetUserDetail(
            [this](BadRequestType kind) { Fail("user.getDetail", kind); },
            [this](const UserGetDetailResponse& detail) {
                GameManager& gm = GameManager::Main();
                gm.total_coins = detail.totalCoin;
                // A float holds whole numbers exactly only up to 16,777,216; a larger balance may
                // be rounded in this copy.
                Prefs::Set(PrefKeys::finalScore, static_cast<float>(detail.totalCoin));
                gm.highest_level = detail.currentLevel;
                gm.topicType = detail.topic;
                gm.topicTypeMemoryMode = detail.memoryModeTopics;
                gm.isGameBegin = 1;
                Open();
            });
    }

    void Open() {
        qv::Preferences& prefs = engine().preferences();
        // Levels count from 0, so the default 0 opens level 1.
        const int topic = prefs.GetInt("sim.topic", Topics::kWordTutorialPosition);
        const int level = prefs.GetInt("sim.level", 0);
        const int mode = prefs.GetInt("sim.mode", 0);
        GameManager& gm = GameManager::Main();
        // previousLevelLoaded() takes no arguments, so the choice must be in GameManager before
        // the call.
        gm.currentTopicIndex = topic;
        gm.player_chose_level = level;
        gm.previousLoadedDifficulty = mode;
        gm.choosenMathsLevel = Topics::IsMaths(topic);
        Say("Opening the level...");
        PuzzleLibrary* library = PuzzleLibrary::Instance();
        // A missing library and a refused level give the same message; on success the label keeps
        // "Opening the level...".
        if (!library || !library->previousLevelLoaded()) Say("Cannot open that level");
    }

    void Fail(const char* what, BadRequestType kind) {
        Say(std::string(what) + " failed: " + std::to_string(kind.value()));
    }

    void Say(const std::string& text) {
        if (status) status->text.value = text;
        qv::Log("SimPlay: " + text);
    }
};

void Build(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    ui::Panel(root, "background", {0, 0}, {1080, 1920}, ui::Palette::Background);
    root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
    qv::Node& status = ui::Label(root, "status", "", {0, 0}, {900, 200}, 60, ui::Palette::OnDark);
    root.Add("SimPlay").AddComponent<SimPlay>().status = &status;
    BuildHandleAuth(*common.overlay, common);
    RaiseOverlay(common);
}

}  // namespace

void RegisterSimPlayScene(qv::SceneManager& scenes) {
    scenes.Register("SimPlay", -1, Build);
}
