// The home screen.
#include "session/HomePanel.h"

#include "accounts/ProfilePictureController.h"
#include "backend/RestApiMethods.h"
#include "coins/BalanceAnswers.h"
#include "coins/CurrencyBallance.h"
#include "coins/CurrencyController.h"
#include "coins/FreeCoinsRest.h"
#include "coins/PendingLevelRewards.h"
#include "coins/PurchaseController.h"
#include "coins/WatchAdsSuccessful.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/HomeController.h"
#include "session/PreferenceKeys.h"
#include "session/PreviousSelectionScreen.h"
#include "ui/BackButtonManager.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;
using Type = BackButtonManager::ScreenType;

namespace {

// A null node is skipped, so a field that was not given a node, such as an unset resumePanel,
// needs no test by the caller.
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// Reports whether a manager was there to take the entry. Callers keep the result in their flag, so
// a failed try leaves the flag false and the next opening tries again.
bool Register(Type type) {
    if (auto* back = BackButtonManager::Instance()) {
        back->RegisterScreen(type);
        return true;
    }
    return false;
}

// Takes the entry off only if this panel put it there. The flag is cleared even when the manager
// is already gone, so the next Register starts afresh.
void Remove(Type type, bool& registered) {
    if (registered)
        if (auto* back = BackButtonManager::Instance()) back->RemoveScreen(type);
    registered = false;
}

}  // namespace

// The flag keeps a second enable from registering `home` twice; OnDisable is the counterpart that
// clears it.
void HomePanel::OnEnable() {
    if (!homeRegistered_) homeRegistered_ = Register(Type::home);
}

void HomePanel::OnDisable() {
    Remove(Type::home, homeRegistered_);
}

// A daily bonus reply may still be on its way at this point. It holds its own share of the flag,
// finds it false and does nothing.
void HomePanel::OnDestroy() {
    *alive_ = false;
}

void HomePanel::Start() {
    // The share invitation shows once per launch, on the first home display.
    if (!Prefs::Has(PrefKeys::gameStarted)) return;
    // The key is used up before the banner shows, so a later Start finds it missing and returns at
    // the test above.
    Prefs::Delete(PrefKeys::gameStarted);
    SetShown(sharePopUp, true);
    Invoke("HideShare", kShareSeconds, [this] { SetShown(sharePopUp, false); });
}

// Runs at each display. The server requests made here do not hold up the rest: their answers come
// through callbacks. The button states must be settled before the final LayOutMenu, which stacks
// only the rows that are active at that moment.
void HomePanel::OnScreenEnabled() {
    // Only switches music on. With any other stored value the audio is left as it is.
    if (Prefs::Get(PrefKeys::MusicState) == 1)
        if (AudioManager* audio = AudioManager::Instance()) audio->SetMusic(true);
    if (ProfilePictureController* pictures = ProfilePictureController::Instance())
        pictures->GetInfo();
    if (Prefs::Get(PrefKeys::isFacebookLoggedIn) == 1) {
        SetShown(challengeBtn, true);
        SetShown(guestChallengeBtn, false);
        // Adding 0 changes no coins; it serves to have the balance read again for the labels.
        CurrencyController::CreditBalance(0);
    } else {
        SetShown(challengeBtn, false);
        SetShown(guestChallengeBtn, true);
    }
    RequestDailyReward();
    OpenChallengePopUp();
    RetryLevelReward();
    // Coin packs bought earlier whose credit did not reach the server are sent again.
    if (PurchaseController* purchases = PurchaseController::instance())
        purchases->RetryPendingCredits();
    RefreshContinueButton();
    // Has to follow the challenge and continue buttons' SetShown calls. Run earlier, it would
    // leave a hole for a row hidden since, or overlap one that has just appeared.
    LayOutMenu();
}

void HomePanel::OnBackButtonPressed() {
    // The challenge prompt sets this flag, and leaving by the back key must not keep touches
    // blocked.
    GameManager::Main().DontTakeTouch = false;
    Deactivate();
}

void HomePanel::RefreshContinueButton() {
    SetShown(continueBtn, PreviousSelectionScreen::HasSavedLevel());
}

// Works in two passes over the same rows: the first adds up the height of the column, the second
// walks down from half that height and places each row. Both passes must use the same row test and
// gaps, or the column would no longer be centred.
void HomePanel::LayOutMenu() {
    if (!menu) return;
    // The shown rows top to bottom, each followed by its gap; the column is centred on the menu.
    auto gapAfter = [](const qv::Node& row) {
        if (row.name() == "titleRow") return 18.0f;
        if (row.name() == "subtitle") return 100.0f;
        return 44.0f;
    };
    // A row counts by its own active flag, not by whether the whole screen is visible, so the
    // layout also works while the screen is hidden. Companions are left out because they share a
    // row's place and would add height twice.
    auto isRow = [this](const qv::Node& n) {
        if (!n.activeSelf()) return false;
        for (const auto& [companion, row] : companions_)
            if (companion == &n) return false;
        return true;
    };
    float height = 0;
    const qv::Node* last = nullptr;
    for (const auto& row : menu->children()) {
        if (!isRow(*row)) continue;
        // The gap is added when a following row turns up, so the last shown row has none below it,
        // and a hidden row takes its gap with it.
        if (last) height += gapAfter(*last);
        height += row->size.y;
        last = row.get();
    }
    float top = height / 2;
    last = nullptr;
    for (const auto& row : menu->children()) {
        if (!isRow(*row)) continue;
        if (last) top -= gapAfter(*last);
        // Positions refer to a row's centre, hence half its height below the running top edge.
        row->localPosition.y = top - row->size.y / 2;
        top -= row->size.y;
        last = row.get();
    }
    // Done last, when the rows have their final places. A companion of a hidden row gets the
    // position that row had when it was last laid out.
    for (const auto& [companion, row] : companions_)
        companion->localPosition = row->localPosition;
}

// Stores plain pointers without owning the nodes, so both must live as long as LayOutMenu can be
// called. The position is copied as it stands, so the two line up only if they share a parent.
// Nothing moves until the next LayOutMenu.
void HomePanel::KeepWith(qv::Node& companion, const qv::Node& row) {
    companions_.emplace_back(&companion, &row);
}

void HomePanel::OnClickContinue() {
    PlayTapSound();
    SetShown(resumePanel, true);
}

// ------------------------------------------------------------------------- daily bonus

void HomePanel::RequestDailyReward() {
    // The callback takes a copy of the shared flag rather than the panel, so it can be tested even
    // after the panel is destroyed.
    auto alive = alive_;
    // A failure is only logged; the next display of the screen asks again.
    RestApiMethods::getInstance().DailyReward(
        [](BadRequestType kind) { qv::Log("EEROR " + std::to_string(kind.value())); },
        [alive](const UserDailyRewardResponse&) {
            if (!*alive) return;
            // Set before the panel is activated, so the value is in place when the panel opens.
            GameManager::Main().WatchAds = true;
            if (ScreenManager* screens = ScreenManager::Instance())
                screens->ActivateScreen<WatchAdsSuccessful>();
        });
}

// ----------------------------------------------------------------------- challenge prompt

int HomePanel::SumOfHighestLevels() {
    const auto& topics = GameManager::Main().topicType;
    int sum = 0;
    // Stops at the end of a shorter list, so it can be called before the topics are filled in; the
    // sum is then 0.
    for (size_t i = 0; i < topics.size() && i < 11; ++i)
        sum += topics[i].highestLevel;
    return sum;
}

// CLEVELS holds the sum at which the prompt last appeared. With 10 stored, a sum of 13 fails the
// multiple test, 20 shows the prompt and stores 20, and the next display at 20 returns at once. A
// jump from 19 to 21 shows nothing, while a sum of 0 counts as a multiple.
void HomePanel::OpenChallengePopUp() {
    const int sum = SumOfHighestLevels();
    // The Has test keeps a key that was never stored apart from a stored sum, whatever Get gives
    // for a missing key.
    if (Prefs::Has(PrefKeys::CLEVELS) && Prefs::Get(PrefKeys::CLEVELS) == sum) return;
    // The mere presence of guestUser rules the prompt out; its value is not read.
    if (sum % kPromptEvery != 0 || Prefs::Has(PrefKeys::guestUser)) return;
    // Stays set while the prompt is open. Both of its buttons clear it, and a new way of closing
    // the prompt must do so too.
    GameManager::Main().DontTakeTouch = true;
    if (!promptRegistered_) promptRegistered_ = Register(Type::challengePopUp);
    SetShown(challengePopUp, true);
    Prefs::Set(PrefKeys::CLEVELS, sum);
}

void HomePanel::ExitChallengePopUp() {
    PlayTapSound();
    GameManager::Main().DontTakeTouch = false;
    Remove(Type::challengePopUp, promptRegistered_);
    SetShown(challengePopUp, false);
}

// Closes the prompt exactly as ExitChallengePopUp does, whether or not the scene has a friends
// panel to open first.
void HomePanel::CloseChallengePopUp() {
    PlayTapSound();
    GameManager::Main().DontTakeTouch = false;
    ScreenManager* screens = ScreenManager::Instance();
    if (screens && screens->GetScreen("FriendListPanel"))
        screens->ActivateScreen("FriendListPanel");
    Remove(Type::challengePopUp, promptRegistered_);
    SetShown(challengePopUp, false);
}

// ------------------------------------------------------------------------- reward retry

namespace {

// Sends the oldest reward still owed and, once the server has it, the next: in order, because a
// level's reward is refused while the one before it is still unknown to the server.
void SendOwedRewards() {
    // The list is read anew for each send, so rewards added or settled in the meantime are taken
    // into account. An empty list ends the chain.
    const std::vector<PendingLevelReward> owed = PendingLevelRewards::All();
    if (owed.empty()) return;
    const PendingLevelReward reward = owed.front();
    // Shared by both callbacks so that only the first answer counts; a second one would otherwise
    // remove and continue the chain twice.
    auto settled = std::make_shared<bool>(false);
    // Taken before the request goes out, so that Take can judge the answer by when it was asked
    // for. The new total reaches the labels only if Take accepts it.
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    // Neither callback refers to the panel, so the chain carries on even if the home screen is
    // gone by the time an answer arrives.
    RestApiMethods::getInstance().UserCoinSave(
        reward.topic, reward.mode, reward.level, HomePanel::kLevelReward,
        [settled](BadRequestType kind) {
            if (*settled) return;
            *settled = true;
            // The reward stays in the list and the chain stops here, so later rewards are not sent
            // ahead of it. The next display of the home screen starts again with this one.
            qv::Log("reward retry failed: " + std::to_string(kind.value()));  // kept for later
        },
        [settled, sent, reward](const UserCoinSaveResponse& record) {
            if (*settled) return;
            *settled = true;
            // The server has it now (a repeat is not paid twice, so either status counts).
            PendingLevelRewards::Remove(reward);
            if (BalanceAnswers::Take(sent, record.total_coin))
                CurrencyController::onConfirmBalance().Raise(record.total_coin);
            // A balance read sent beside this request may have been answered from before the
            // credit; the labels read it again now that the credit is in.
            if (record.status == 1) CurrencyController::CreditBalance(0);
            // Must come after the removal above: the list's front is then the next reward, where
            // otherwise the same one would be sent again.
            SendOwedRewards();
        });
}

}  // namespace

void HomePanel::RetryLevelReward() {
    SendOwedRewards();
}

// ------------------------------------------------------------------------------ layout

namespace {

// Builds one round button with its icon and the caption beneath. `at` is the button's centre; the
// caption hangs outside the 170 square, from 95 to 155 below that centre, so the space under the
// button has to stay free.
qv::Node& RoundButton(qv::Node& parent, std::string name, std::string_view icon,
                      std::string caption, qv::Vec2 at, qv::Color color,
                      std::function<void()> onClick) {
    qv::Node& button =
        ui::Button(parent, std::move(name), "", at, {170, 170}, color, std::move(onClick));
    // Half of the 170 side, which rounds the square into a circle.
    button.visual.cornerRadius = 85;
    ui::Panel(button, "icon", {0, 0}, {96, 96}, ui::Palette::OnDark).visual.sprite =
        std::string(icon);
    ui::Label(button, "caption", std::move(caption), {0, -125}, {240, 60}, 36, ui::Palette::OnDark);
    return button;
}

}  // namespace

// The returned pointers refer to nodes that belong to the tree, so the caller does not own them.
// The click handlers keep the controller and the panel by address, so both must outlive the
// buttons, including those of the prompt, which sits under `popups` and not under the panel's own
// node.
HomeScreenParts BuildHomePanel(qv::Node& parent, qv::Node& popups, CommonScreens& common,
                               HomeController& controller) {
    HomeScreenParts parts;
    qv::Node& root = parent.Add("HomePanel");
    root.size = {1080, 1920};
    auto& panel = root.AddComponent<HomePanel>();
    parts.panel = &panel;
    // The handlers copy this pointer, because they run long after this function has returned.
    HomeController* c = &controller;

    // Top bar: the balance with the free-coins icon, and the settings.
    qv::Node& pill = ui::Panel(root, "balance", {-280, 850}, {400, 110}, {18, 26, 52, 255}, 55);
    ui::Panel(pill, "coinIcon", {-140, 0}, {84, 84}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    parts.scoreText = &ui::Label(pill, "scoreText", "0", {40, 0}, {250, 90}, 54,
                                 ui::Palette::OnDark, qv::TextAlign::Left);
    parts.scoreText->text.bold = true;
    parts.scoreText->AddComponent<CurrencyBallance>();
    // Under the free-coins button, in its place: its resting look (no hole while it rests).
    qv::Node& rest = ui::Panel(root, "freeCoinsRest", {0, 850}, {110, 110}, {70, 82, 120, 255}, 36);
    ui::Panel(rest, "icon", {0, 10}, {60, 60}, {160, 170, 196, 255}).visual.sprite =
        std::string(Sprites::Video);
    rest.AddComponent<FreeCoinsRest>().minutesText =
        &ui::Label(rest, "minutesText", "", {0, -30}, {100, 34}, 26, {214, 222, 240, 255});
    qv::Node& freeCoins =
        ui::Button(root, "rewardAds", "", {0, 850}, {110, 110}, ui::Palette::Positive);
    ui::Panel(freeCoins, "icon", {0, 0}, {70, 70}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Video);
    // Starts hidden, leaving the resting look visible in the same spot; whoever receives
    // parts.rewardAds can show it.
    freeCoins.SetActive(false);
    parts.rewardAds = &freeCoins;
    // The number in the node's name is the one passed to HomeController::OnClick, here and on the
    // other OnClick buttons. Keep the two in step.
    qv::Node& settings = ui::Button(root, "OnClick:2", "", {440, 850}, {120, 120},
                                    ui::Palette::Secondary, [c] { c->OnClick(2); });
    settings.visual.cornerRadius = 60;
    ui::Panel(settings, "icon", {0, 0}, {80, 80}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Settings);
    // The share control: invites friends to play.
    qv::Node& shareButton = ui::Button(root, "OnClick:5", "", {290, 850}, {120, 120},
                                       ui::Palette::Positive, [c] { c->OnClick(5); });
    shareButton.visual.cornerRadius = 60;
    ui::Panel(shareButton, "icon", {0, 0}, {76, 76}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Share);

    // The middle of the screen, one column: the name of the game in letter tiles, then the ways
    // into the puzzles. LayOutMenu stacks what shows and centres it between the bars.
    qv::Node& menu = root.Add("menu");
    // The top bar's largest buttons end at 850 - 60 = 790 and the round buttons begin at -700 + 85
    // = -615. The middle of that is 87.5, close to the 90 used.
    menu.localPosition = {0, HomePanel::kMenuCentreY};
    menu.size = {1080, 1300};
    panel.menu = &menu;
    constexpr std::string_view kTitle = "QUORVELLE";
    qv::Node& titleRow = menu.Add("titleRow");
    titleRow.size = {1000, 112};
    for (size_t i = 0; i < kTitle.size(); ++i) {
        // Nine tiles at a pitch of 110 run from -440 to 440 and so are centred on the row. A title
        // of another length needs another starting x.
        qv::Node& tile = ui::Panel(titleRow, "titleTile" + std::to_string(i),
                                   {-440.0f + 110.0f * static_cast<float>(i), 0}, {104, 104},
                                   qv::Color::White());
        tile.visual.sprite = Sprites::Letter("theme1", kTitle[i]);
    }
    ui::Label(menu, "subtitle", "CROSSWORD", {0, 0}, {800, 90}, 60, ui::Palette::Primary)
        .text.bold = true;

    // The rows are created at {0, 0} because LayOutMenu sets their y. The order of creation is the
    // order on screen, top to bottom.
    ui::Button(menu, "OnClick:0", "PLAY", {0, 0}, {680, 190}, ui::Palette::Primary, [c] {
        c->OnClick(0);
    }).text.fontSize = 76;
    panel.continueBtn = &ui::Button(menu, "OnClickContinue", "CONTINUE", {0, 0}, {680, 140},
                                    ui::Palette::Positive, [&panel] { panel.OnClickContinue(); });
    // Hidden until OnScreenEnabled finds a saved level.
    panel.continueBtn->SetActive(false);
    ui::Button(menu, "OnClick:1", "MATHS PUZZLES", {0, 0}, {680, 140}, ui::Palette::Secondary,
               [c] { c->OnClick(1); });
    panel.challengeBtn = &ui::Button(menu, "challengeBtn", "CHALLENGE A FRIEND", {0, 0}, {680, 140},
                                     ui::Palette::Negative, [c] { c->OnClick(3); });
    panel.challengeBtn->SetActive(false);
    // Needs the rows and their starting visibility in place. With continue and challenge hidden,
    // the height is 112 + 18 + 90 + 100 + 190 + 44 + 140 = 694, so the title row's centre lands at
    // 347 - 56 = 291. With both shown the column is 1062 high, still within the menu's 1300.
    panel.LayOutMenu();

    // The share invitation, shown for a few seconds on the first display of a launch.
    qv::Node& share = ui::Panel(root, "sharePopUp", {0, -530}, {900, 120}, ui::Palette::Card, 40);
    ui::Label(share, "shareText", "Enjoying Quorvelle? Tell your friends about it!", {0, 0},
              {840, 90}, 38, ui::Palette::Ink);
    share.SetActive(false);
    panel.sharePopUp = &share;

    // The rest of the game.
    RoundButton(root, "OnClick:6", Sprites::User, "PROFILE", {-375, -700}, ui::Palette::Secondary,
                [c] { c->OnClick(6); });
    // The four round buttons stand 250 apart; their captions are 240 wide, so a wider caption
    // would run into its neighbour.
    RoundButton(root, "OnClick:7", Sprites::Friends, "FRIENDS", {-125, -700},
                ui::Palette::Secondary, [c] { c->OnClick(7); });
    RoundButton(root, "OnClick:4", Sprites::Star, "INBOX", {125, -700}, ui::Palette::Secondary,
                [c] { c->OnClick(4); });
    RoundButton(root, "OnClick:8", Sprites::Coin, "STORE", {375, -700}, ui::Palette::Primary,
                [c] { c->OnClick(8); });

    // The challenge prompt.
    qv::Node& prompt = ui::Popup(popups, "challengePopUp", {880, 760}, "Challenge your friends!");
    qv::Node& promptCard = ui::CardOf(prompt);
    ui::Panel(promptCard, "trophy", {0, 130}, {150, 150}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Trophy);
    ui::Label(promptCard, "message", "Beat your friends' times and win their coins.", {0, -50},
              {780, 150}, 42, ui::Palette::InkSoft);
    ui::Button(promptCard, "CloseChallengePopUp", "CHALLENGE", {-190, -270}, {330, 120},
               ui::Palette::Negative, [&panel] { panel.CloseChallengePopUp(); });
    ui::Button(promptCard, "ExitChallengePopUp", "LATER", {190, -270}, {330, 120},
               ui::Palette::Disabled, [&panel] { panel.ExitChallengePopUp(); });
    panel.challengePopUp = &prompt;
    // Ties the prompt's node to the type that OpenChallengePopUp registers; the two must name the
    // same type.
    common.back->SetPanel(BackButtonManager::ScreenType::challengePopUp, &prompt);

    AddScreen(common, panel);
    return parts;
}
