// The settings screen.
#include "session/SettingsScreen.h"

#include "accounts/FbScript.h"
#include "accounts/UserSession.h"
#include "backend/ConnectionManager.h"
#include "backend/RestApiMethods.h"
#include "coins/CoinCredit.h"
#include "coins/CurrencyController.h"
#include "coins/StoreLinks.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/ThemeController.h"
#include "session/ThemeManager.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/NoConnectionManager.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;
using Type = BackButtonManager::ScreenType;

namespace {

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

BackButtonManager* Back() {
    return BackButtonManager::Instance();
}

// Does nothing when there is no screen manager or it has no screen of that name.
void HideScreen(std::string_view name) {
    if (ScreenManager* screens = ScreenManager::Instance())
        if (BaseUIScreen* s = screens->GetScreen(name)) s->Deactivate();
}

// The view may point into the GameManager's own string, so use it at once and do not keep it
// across a theme change. An empty name counts as the first theme.
std::string_view CurrentTheme() {
    const std::string& theme = GameManager::Main().currentTheme;
    return theme.empty() ? ThemeManager::Theme1 : std::string_view(theme);
}

}  // namespace

// Null when the scene has no screen manager or no settings screen.
SettingsScreen* SettingsScreen::instance() {
    ScreenManager* screens = ScreenManager::Instance();
    return screens ? screens->GetScreen<SettingsScreen>() : nullptr;
}

// Requests still under way hold their own copy of this flag and give up when they find it false.
void SettingsScreen::OnDestroy() {
    *alive_ = false;
}

void SettingsScreen::Start() {
    if (version) version->text.value = std::string("version : ") + ApplicationVersion + "." + build;
    SetShown(lockTheme2, !Prefs::Has(PrefKeys::SecondThemeOpened));
}

void SettingsScreen::OnScreenEnabled() {
    // Checked again at each opening, because the theme may have been unlocked since Start ran.
    SetShown(lockTheme2, !Prefs::Has(PrefKeys::SecondThemeOpened));
    HandleLoginLogoutText();
    SetShown(infoPanel, false);
    const bool rookie = Prefs::Get(PrefKeys::difficulty) == 0;
    if (difficultyLevelBtn) difficultyLevelBtn->SetIsOn(rookie, false);
    // Defaults are written only where the key is missing, so an earlier choice survives: sound
    // starts on, music off. They have to be stored before ShowIndicators reads them.
    if (!Prefs::Has(PrefKeys::SoundState)) Prefs::Set(PrefKeys::SoundState, 1);
    if (soundButton) soundButton->SetIsOn(Prefs::Get(PrefKeys::SoundState) == 1, false);
    if (!Prefs::Has(PrefKeys::MusicState)) Prefs::Set(PrefKeys::MusicState, 0);
    if (musicBtn) musicBtn->SetIsOn(Prefs::Get(PrefKeys::MusicState) == 1, false);
    // Guards against a second back-key entry if the screen is enabled again without being
    // disabled.
    if (!registered_)
        if (BackButtonManager* back = Back()) {
            back->RegisterScreen(Type::settings);
            registered_ = true;
        }
    if (!Prefs::Has(PrefKeys::ChoosenTheme)) Prefs::Set(PrefKeys::ChoosenTheme, "Theme1");
    ShowThemeToggle();
    ShowIndicators();
}

void SettingsScreen::OnScreenDisabled() {
    // DeviceBack removes the entry itself and clears the flag, in which case nothing is left to
    // remove here.
    if (registered_)
        if (BackButtonManager* back = Back()) back->RemoveScreen(Type::settings);
    registered_ = false;
}

// Works from the stored preferences, not the switches, so a handler must save its new value before
// calling this.
void SettingsScreen::ShowIndicators() {
    const bool sound = Prefs::Get(PrefKeys::SoundState) == 1;
    const bool music = Prefs::Get(PrefKeys::MusicState) == 1;
    // Any value other than 0 counts as hard; the switch handler writes 1.
    const bool hard = Prefs::Get(PrefKeys::difficulty) != 0;
    SetShown(soundOffToggle, !sound);
    SetShown(soundOnText, sound);
    SetShown(musicOffToggle, !music);
    SetShown(musicOnText, music);
    SetShown(hardToggle, hard);
    if (description) description->text.value = hard ? kHardText : kRookieText;
}

void SettingsScreen::ShowThemeToggle() {
    const bool first = CurrentTheme() == ThemeManager::Theme1;
    if (themeBtn) themeBtn->SetIsOn(first, false);
    SetShown(theme2Toggle, !first);
}

// Keeps the popup and its back-key entry in step. backType is a ScreenType passed as an int and
// must be the same for showing and hiding.
void SettingsScreen::ShowPanel(qv::Node* panel, bool shown, int backType) {
    if (!panel) return;
    const Type type = static_cast<Type>(backType);
    BackButtonManager* back = Back();
    // Visibility is compared before it changes, so showing a panel that is already open adds no
    // second entry, and hiding a closed one removes none.
    if (shown && !panel->activeSelf() && back) back->RegisterScreen(type);
    if (!shown && panel->activeSelf() && back) back->RemoveScreen(type);
    panel->SetActive(shown);
}

// ------------------------------------------------------------------------------ switches

void SettingsScreen::OnSoundChanged(bool on) {
    // The tap is played before the new setting is saved and applied.
    PlayTapSound();
    Prefs::Set(PrefKeys::SoundState, on ? 1 : 0);
    if (AudioManager* audio = AudioManager::Instance()) audio->SetSound(on);
    ShowIndicators();
}

void SettingsScreen::OnMusicChanged(bool on) {
    PlayTapSound();
    Prefs::Set(PrefKeys::MusicState, on ? 1 : 0);
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SetMusic(on);
        // A track is chosen only when music is switched on, after the audio manager has been told.
        if (on) audio->ChooseBgm();
    }
    ShowIndicators();
}

void SettingsScreen::OnDifficultyChanged(bool rookie) {
    PlayTapSound();
    // The switch is on for rookie mode, so on is stored as 0 and off as 1.
    Prefs::Set(PrefKeys::difficulty, rookie ? 0 : 1);
    ShowIndicators();
}

void SettingsScreen::SelectTheme(std::string_view theme) {
    // The manager hangs under the persistent root, so it outlasts the current scene, while the
    // painter below belongs to that scene and may be missing.
    ThemeManager* themes = ThemeManager::Ensure(engine().persistentRoot());
    if (themes) themes->SetTheme(theme);
    // The scene repaints at once instead of at its next load.
    if (auto* painter = engine().sceneRoot().GetComponentInChildren<ThemeController>())
        painter->Paint(theme);
}

// Three outcomes: the first theme applies at once, a locked second theme opens the purchase popup,
// and an unlocked one applies at once.
void SettingsScreen::OnThemeChanged(bool firstTheme) {
    PlayTapSound();
    if (firstTheme) {
        SelectTheme(ThemeManager::Theme1);
        SetShown(theme2Toggle, false);
        return;
    }
    // Ownership is the presence of the key; its value is not looked at here.
    if (!Prefs::Has(PrefKeys::SecondThemeOpened)) {
        ShowPanel(confirmPurchasePanel, true, static_cast<int>(Type::ThemeConfirmPopUp));
        // The player has already moved the switch, so it is set again from the theme still in use.
        ShowThemeToggle();  // back to the theme in use until the purchase is made
        return;
    }
    SetShown(theme2Toggle, true);
    Prefs::Set(PrefKeys::SecondThemeOpened, 1);
    SelectTheme(ThemeManager::Theme2);
}

void SettingsScreen::CancelPurchase() {
    PlayTapSound();
    // Going through ShowPanel also drops the popup's back-key entry.
    ShowPanel(confirmPurchasePanel, false, static_cast<int>(Type::ThemeConfirmPopUp));
}

void SettingsScreen::Theme2Purchase() {
    // The entry goes as soon as BUY is tapped. The popup is therefore hidden with SetShown further
    // down, since ShowPanel would remove the entry again.
    if (BackButtonManager* back = Back()) back->RemoveScreen(Type::ThemeConfirmPopUp);
    PlayTapSound();
    auto alive = alive_;
    // The balance is read from the server before anything is unlocked. If that fails, no theme is
    // changed and no coins are charged.
    RestApiMethods::getInstance().GetUserDetail(
        [](BadRequestType kind) {
            qv::Log("theme purchase: reading the balance failed: " + std::to_string(kind.value()));
        },
        [this, alive](const UserGetDetailResponse& detail) {
            if (!*alive) return;
            // Exactly kThemePrice coins are enough; one coin less opens the fail panel.
            if (detail.totalCoin < kThemePrice) {
                ShowPanel(failPanel, true, static_cast<int>(Type::themeUnlockFail));
                SetShown(confirmPurchasePanel, false);
                // A refused purchase ends on the first theme, and the switch is then set to match.
                SelectTheme(ThemeManager::Theme1);
                ShowThemeToggle();
                return;
            }
            SetShown(theme2Toggle, true);
            SelectTheme(ThemeManager::Theme2);
            SetShown(lockTheme2, false);
            // Stops a second charge: after two taps on BUY, the first answer stores the key and
            // charges, and the second finds the key and ends here.
            if (Prefs::Has(PrefKeys::SecondThemeOpened)) return;
            ShowPanel(successPanel, true, static_cast<int>(Type::themeUnlockPass));
            SetShown(confirmPurchasePanel, false);
            // Has to be stored before this handler ends, since the check above relies on it when
            // another answer arrives.
            Prefs::Set(PrefKeys::SecondThemeOpened, 1);
            SelectTheme(ThemeManager::Theme2);
            ShowThemeToggle();
            // The negative amount takes coins away from the balance.
            RestApiMethods::getInstance().UserCoinUpdate(
                static_cast<int>(CoinUpdateType::Adjustment), -kThemePrice,
                [](BadRequestType kind) {
                    qv::Log("theme purchase: the charge failed: " + std::to_string(kind.value()));
                },
                [](const UserCoinUpdateResponse&) { CurrencyController::CreditBalance(0); });
        });
}

void SettingsScreen::CloseSuccessPanel() {
    PlayTapSound();
    ShowPanel(successPanel, false, static_cast<int>(Type::themeUnlockPass));
}

void SettingsScreen::CloseFailPanel() {
    PlayTapSound();
    ShowPanel(failPanel, false, static_cast<int>(Type::themeUnlockFail));
}

// ---------------------------------------------------------------------- panels and buttons

void SettingsScreen::OnClickInfo() {
    PlayTapSound();
    // Both the ABOUT button and the panel itself call this, so one handler opens and closes it.
    if (infoPanel) infoPanel->SetActive(!infoPanel->activeSelf());
}

void SettingsScreen::OnBackButtonPressed() {
    PlayTapSound();
    // The one difference from OnClickClose besides the enabled check: this way out also sets
    // isGameBegin.
    GameManager::Main().isGameBegin = 1;
    Deactivate();
}

void SettingsScreen::OpenRedeemPanel() {
    PlayTapSound();
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen("RedeemPanel");
}

void SettingsScreen::OnClickClose() {
    // A tap that arrives once the screen is already disabled is ignored, without a sound.
    if (!IsScreenEnabled()) return;
    PlayTapSound();
    Deactivate();
}

void SettingsScreen::DeviceBack() {
    // The info panel has no back-key entry of its own, so the settings action closes it first and
    // keeps the screen open.
    if (infoPanel && infoPanel->activeSelf()) {
        PlayTapSound();
        infoPanel->SetActive(false);
        return;
    }
    if (BackButtonManager* back = Back()) back->RemoveScreen(Type::settings);
    // Cleared before Deactivate so that OnScreenDisabled does not remove the entry a second time.
    registered_ = false;
    Deactivate();
}

void SettingsScreen::OpenTutorial() {
    GameManager::Main().choosenMathsLevel = false;
    ShowLoadingPanel();
    auto alive = alive_;
    // The check answers later, so everything that changes the session waits inside the callback.
    // Without a connection only the notice appears and the settings stay open.
    ConnectionManager::Get().CheckConnection([this, alive](bool reachable) {
        if (!*alive) return;
        if (!reachable) {
            if (ScreenManager* screens = ScreenManager::Instance())
                screens->ActivateScreen<NoConnectionManager>();
            HideLoadingPanel();
            return;
        }
        HideLoadingPanel();
        // These marks are set before the scene change, because they have to outlast this screen
        // for the next scene to find them.
        GameManager::Main().returnToSettings = true;
        Prefs::Set(PrefKeys::SettingsTutorial, "true");
        PlayTapSound();
        Prefs::Delete(PrefKeys::TutorialPlayer);
        Deactivate();
        qv::SceneManager& scenes = engine().scenes();
        // From the library the same scene is loaded again; from anywhere else scene 2 is opened.
        if (scenes.activeSceneName() == "library")
            scenes.LoadScene("library");
        else
            scenes.LoadScene(2);
    });
}

// ------------------------------------------------------------------------ log-in, log-out

void SettingsScreen::HandleLoginLogoutText() {
    // Uses the same test as HandleLoginLogout, so the label names what the button will do; change
    // both together.
    if (logOutBtn) logOutBtn->text.value = Prefs::Has(PrefKeys::guestUser) ? "log in" : "log out";
}

void SettingsScreen::HandleLoginLogout() {
    if (Prefs::Has(PrefKeys::guestUser))
        Login();
    else
        Logout();
}

void SettingsScreen::Login() {
    PlayTapSound();
    // The login data is dropped before the login screen opens, so that screen starts without the
    // guest's.
    UserSession::ForgetLogin(/*alsoNumericId=*/false);
    // The login screen replaces what it would otherwise open over.
    Deactivate();
    HideScreen("HomePanel");
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen("LoginPanel");
}

void SettingsScreen::Logout() {
    ShowLoadingPanel();
    auto alive = alive_;
    // Only the flag is captured, as the body uses no member of the screen.
    ConnectionManager::Get().CheckConnection([alive](bool reachable) {
        if (!*alive) return;
        if (!reachable) {
            if (ScreenManager* screens = ScreenManager::Instance())
                screens->ActivateScreen<NoConnectionManager>();
            HideLoadingPanel();
            return;
        }
        HideLoadingPanel();
        PlayTapSound();
        // Without a controller in the scene the tap has no further effect.
        if (FbScript* fb = FbScript::fbController()) fb->FbLogout();
    });
}

// -------------------------------------------------------------------------------- layout

namespace {

// All indicators sit at the same spot in their row, so the ON and OFF labels overlap and
// ShowIndicators must keep exactly one of them visible.
qv::Node& Indicator(qv::Node& row, std::string name, std::string text, qv::Color color) {
    qv::Node& label =
        ui::Label(row, std::move(name), std::move(text), {130, 0}, {140, 70}, 36, color);
    label.text.bold = true;
    return label;
}

qv::Node& SmallPopup(qv::Node& parent, std::string name, std::string title, std::string message,
                     qv::Vec2 size) {
    qv::Node& popup = ui::Popup(parent, std::move(name), size, std::move(title));
    // The text is 100 units narrower than the popup, so one 860 wide gets a 760 wide message.
    ui::Label(ui::CardOf(popup), "message", std::move(message), {0, 20}, {size.x - 100, 200}, 42,
              ui::Palette::InkSoft);
    return popup;
}

}  // namespace

SettingsScreen& BuildSettingsScreen(qv::Node& parent, CommonScreens& common) {
    qv::Node& root = parent.Add("SettingsScreen");
    root.size = {1080, 1920};
    root.visual.color = ui::Palette::Dim;
    // Touches stop at the dimmed background and do not reach the screen underneath.
    root.blocksPointer = true;
    auto& screen = root.AddComponent<SettingsScreen>();
    // The button callbacks capture this pointer. It stays valid for them because the component
    // sits on the root node above all those buttons.
    SettingsScreen* s = &screen;

    qv::Node& card = ui::Panel(root, "card", {0, 0}, {960, 1440}, ui::Palette::Card, 40);
    card.visual.outlineColor = ui::Palette::CardLine;
    card.visual.outlineWidth = 4;
    card.blocksPointer = true;
    ui::Label(card, "title", "SETTINGS", {0, 620}, {600, 110}, 70, ui::Palette::Ink).text.bold =
        true;
    qv::Node& back = ui::Button(card, "OnBackButtonPressed", "", {-400, 620}, {110, 110},
                                ui::Palette::Secondary, [s] { s->OnBackButtonPressed(); });
    ui::Panel(back, "icon", {0, 0}, {64, 64}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Back);
    qv::Node& close = ui::Button(card, "OnClickClose", "", {400, 620}, {110, 110},
                                 ui::Palette::Disabled, [s] { s->OnClickClose(); });
    ui::Panel(close, "icon", {0, 0}, {56, 56}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Close);

    // The four switches; each row carries the indicators that follow its switch.
    screen.soundButton = &ui::Toggle(card, "soundButton", "Sound", {-60, 450}, true,
                                     [s](bool on) { s->OnSoundChanged(on); });
    // The row is found by the toggle's name plus "Row" and used without a null check, so renaming
    // the toggle means changing this text too.
    qv::Node& soundRow = *card.Find("soundButtonRow");
    screen.soundOnText = &Indicator(soundRow, "soundOnText", "ON", ui::Palette::Positive);
    screen.soundOffToggle = &Indicator(soundRow, "soundOffToggle", "OFF", ui::Palette::InkSoft);

    screen.musicBtn = &ui::Toggle(card, "musicBtn", "Music", {-60, 320}, false,
                                  [s](bool on) { s->OnMusicChanged(on); });
    qv::Node& musicRow = *card.Find("musicBtnRow");
    screen.musicOnText = &Indicator(musicRow, "musicOnText", "ON", ui::Palette::Positive);
    screen.musicOffToggle = &Indicator(musicRow, "musicOffToggle", "OFF", ui::Palette::InkSoft);

    screen.difficultyLevelBtn = &ui::Toggle(card, "difficultyLevelBtn", "Rookie mode", {-60, 190},
                                            true, [s](bool on) { s->OnDifficultyChanged(on); });
    qv::Node& modeRow = *card.Find("difficultyLevelBtnRow");
    screen.hardToggle = &Indicator(modeRow, "hardToggle", "HARD", ui::Palette::Negative);
    // Starts with the text that fits the switch's initial on state; ShowIndicators replaces it
    // from the stored difficulty.
    screen.description = &ui::Label(card, "description", SettingsScreen::kRookieText, {0, 110},
                                    {820, 70}, 34, ui::Palette::InkSoft);

    screen.themeBtn = &ui::Toggle(card, "themeBtn", "Classic theme", {-60, -20}, true,
                                  [s](bool on) { s->OnThemeChanged(on); });
    qv::Node& themeRow = *card.Find("themeBtnRow");
    screen.theme2Toggle = &Indicator(themeRow, "theme2Toggle", "NIGHT", ui::Palette::Secondary);
    // A see-through holder for the icon and the text, so that hiding lockTheme2 hides both at
    // once.
    qv::Node& lock = ui::Panel(card, "lockTheme2", {0, -105}, {820, 70}, qv::Color::Clear());
    ui::Panel(lock, "lockIcon", {-220, 0}, {56, 56}, ui::Palette::InkSoft).visual.sprite =
        std::string(Sprites::Lock);
    // The price is written out here and in the two popup texts below, while the purchase compares
    // with kThemePrice; change them together.
    ui::Label(lock, "lockText", "Night theme: 1000 coins", {40, 0}, {460, 70}, 34,
              ui::Palette::InkSoft, qv::TextAlign::Left);
    screen.lockTheme2 = &lock;

    // Buttons.
    ui::Button(card, "OpenTutorial", "HOW TO PLAY", {-215, -260}, {390, 120}, ui::Palette::Positive,
               [s] { s->OpenTutorial(); });
    qv::Node& info = ui::Button(card, "OnClickInfo", "ABOUT", {215, -260}, {390, 120},
                                ui::Palette::Secondary, [s] { s->OnClickInfo(); });
    (void)info;
    // The button has no caption of its own. The label on top carries the text so that
    // HandleLoginLogoutText can switch it.
    qv::Node& account = ui::Button(card, "HandleLoginLogout", "", {0, -410}, {800, 120},
                                   ui::Palette::Primary, [s] { s->HandleLoginLogout(); });
    screen.logOutBtn =
        &ui::Label(account, "logOutBtn", "log out", {0, 0}, {700, 100}, 52, ui::Palette::OnDark);
    screen.logOutBtn->text.bold = true;
    ui::Button(card, "OpenRedeemPanel", "COINS TO CASH", {0, -540}, {800, 110},
               ui::Palette::Secondary, [s] { s->OpenRedeemPanel(); });
    // Stays empty until Start fills in the version.
    screen.version =
        &ui::Label(card, "version", "", {0, -650}, {700, 60}, 32, ui::Palette::InkSoft);

    // The info panel: any touch closes it.
    qv::Node& infoPanel = ui::Button(root, "infoPanel", "", {0, 0}, {1080, 1920}, ui::Palette::Dim,
                                     [s] { s->OnClickInfo(); });
    // Square corners let the panel cover the whole screen, so a tap in a corner closes it too.
    infoPanel.visual.cornerRadius = 0;
    qv::Node& infoCard = ui::Panel(infoPanel, "card", {0, 0}, {880, 900}, ui::Palette::Card, 40);
    ui::Label(infoCard, "title", "Quorvelle", {0, 340}, {700, 100}, 64, ui::Palette::Ink)
        .text.bold = true;
    ui::Label(infoCard, "infoText",
              "Pick a topic and a level, select a word on the board and draw its answer "
              "through the letters of the wheel.\n\nRookie mode shows the clues; Hard mode "
              "hides them until you buy one with a hint.\n\nTap anywhere to close.",
              {0, -40}, {800, 600}, 38, ui::Palette::InkSoft);
    // Starts hidden, and OnScreenEnabled hides it again each time the settings open.
    infoPanel.SetActive(false);
    screen.infoPanel = &infoPanel;

    // The theme purchase and its outcome.
    qv::Node& confirm = SmallPopup(root, "confirmPurchasePanel", "Night theme",
                                   "Unlock the night theme for 1000 coins?", {860, 640});
    // Popup buttons go on the inner card, not on the popup node, so their positions count from the
    // card.
    ui::Button(ui::CardOf(confirm), "Theme2Purchase", "BUY", {-190, -220}, {320, 120},
               ui::Palette::Positive, [s] { s->Theme2Purchase(); });
    ui::Button(ui::CardOf(confirm), "CancelPurchase", "NOT NOW", {190, -220}, {320, 120},
               ui::Palette::Disabled, [s] { s->CancelPurchase(); });
    screen.confirmPurchasePanel = &confirm;
    qv::Node& success =
        SmallPopup(root, "successPanel", "Theme unlocked!",
                   "The night theme is yours. Switch themes at any time.", {860, 600});
    ui::Button(ui::CardOf(success), "CloseSuccessPanel", "GREAT", {0, -200}, {320, 120},
               ui::Palette::Positive, [s] { s->CloseSuccessPanel(); });
    screen.successPanel = &success;
    qv::Node& fail = SmallPopup(root, "failPanel", "Not enough coins",
                                "You need 1000 coins to unlock the night theme.", {860, 600});
    ui::Button(ui::CardOf(fail), "CloseFailPanel", "OK", {-190, -200}, {320, 120},
               ui::Palette::Primary, [s] { s->CloseFailPanel(); });
    // The store link is given the same close handler as OK, which also removes the popup's
    // back-key entry.
    AddCoinStoreLink(ui::CardOf(fail), {190, -200}, {320, 120}, [s] { s->CloseFailPanel(); });
    screen.failPanel = &fail;

    AddScreen(common, screen);
    common.back->SetPanel(Type::settings, &root);
    // The settings need their own action because the back key may have to close the info panel
    // first; the three popups below register only their panels.
    common.back->SetAction(Type::settings, [s] { s->DeviceBack(); });
    // These types must be the ones the handlers pass to ShowPanel, or a popup's entry would point
    // to the wrong panel.
    common.back->SetPanel(Type::ThemeConfirmPopUp, &confirm);
    common.back->SetPanel(Type::themeUnlockPass, &success);
    common.back->SetPanel(Type::themeUnlockFail, &fail);
    return screen;
}
