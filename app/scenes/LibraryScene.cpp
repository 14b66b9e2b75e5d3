// The "library" scene: the topics panel with the eleven topic cards, the level list of the open
// topic with its banner, the mode choice, the random-opponent search, the settings screen, the
// resume hand-off, the challenge banner and the scene's theme. Drawn bottom to top: background,
// theme layer, topics, level list, mode choice, settings; the shared popups above everything.
#include <string>

#include "accounts/UserSession.h"
#include "app/scenes/Scenes.h"
#include "backend/HandleAuth.h"
#include "challenges/ChallengeCancel.h"
#include "challenges/ChallengeInbox.h"
#include "challenges/ChooseRandomPlayer.h"
#include "coins/CurrencyBallance.h"
#include "coins/IAPPanel.h"
#include "coins/PaytmSuccess.h"
#include "coins/RedeemPanel.h"
#include "crossword/CheckTutorial.h"
#include "platform/Engine.h"
#include "platform/Input.h"
#include "session/AudioManager.h"
#include "session/CheckPreviousLevel.h"
#include "session/GameManager.h"
#include "session/IndicationMarks.h"
#include "session/MagazineUnit.h"
#include "session/MagazinesManager.h"
#include "session/NoticePopUp.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "session/PuzzleScreenManger.h"
#include "session/SetLevel.h"
#include "session/SettingsScreen.h"
#include "session/ThemeController.h"
#include "session/Topics.h"
#include "ui/CommonScreens.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {

using Type = BackButtonManager::ScreenType;

// Shared by the coin pill on the topics panel and the banner above the level list, so a change
// here shows on both.
constexpr qv::Color kBar{18, 26, 52, 255};
// Opaque on purpose: the locked plate lies over the orange and the completed plates of a level
// button and has to hide both.
constexpr qv::Color kLockedLevel{70, 82, 120, 255};
constexpr float kLevelSide = 300;

// Half the side as corner radius turns the square button into a circle, and the icon takes 62% of
// the side: side 120 gives radius 60 and an icon of 74.4. The button's own label stays empty
// because the icon is a child panel.
qv::Node& RoundIconButton(qv::Node& parent, std::string name, std::string_view icon, qv::Vec2 at,
                          float side, qv::Color color, std::function<void()> onClick) {
    qv::Node& button =
        ui::Button(parent, std::move(name), "", at, {side, side}, color, std::move(onClick));
    button.visual.cornerRadius = side / 2;
    ui::Panel(button, "icon", {0, 0}, {side * 0.62f, side * 0.62f}, ui::Palette::OnDark)
        .visual.sprite = std::string(icon);
    return button;
}

// One topic card: the card itself is the button; the info button and the description lie above.
MagazineUnit& BuildCard(qv::Node& parent, int position) {
    constexpr float w = MagazinesManager::kCardWidth, h = MagazinesManager::kCardHeight;
    const std::string index = std::to_string(position);
    // Built at the origin: position goes into the node names and indexedWith, and nothing in this
    // function uses it to place the card.
    qv::Node& root =
        ui::Panel(parent, "card:" + index, {0, 0}, {w, h}, IndicationMarks::kPlain, 30);
    root.visual.outlineColor = ui::Palette::CardLine;
    root.visual.outlineWidth = 3;
    // The click handlers below capture this component by reference. That stays valid after the
    // function returns because the component belongs to root, not to this call; removing it while
    // the buttons remain would leave them dangling.
    auto& card = root.AddComponent<MagazineUnit>();
    card.indexedWith = position;
    card.descriptions = MagazineUnit::DefaultDescriptions();
    // The mark works on the card's own panel, the one created above in the kPlain colour, so root
    // needs no separate highlight node.
    auto& mark = root.AddComponent<IndicationMarks>();
    mark.btnImage = &root;
    card.mark = &mark;

    // The picture and the name lie on the card's button, so that a script reaches them as
    // "OnLoadMagazineContent:5/nameDisplay".
    qv::Node& tap = ui::Button(root, "OnLoadMagazineContent:" + index, "", {0, 0}, {w, h},
                               qv::Color::Clear(), [&card] { card.OnLoadMagazineContent(); });
    tap.visual.cornerRadius = 30;
    // The height of h - 140 would leave 70 units above and below; moving the picture up by 55
    // makes that 15 above and 125 below, which is the room for the progress row and the name.
    qv::Node& logo =
        ui::Panel(tap, "logoDisplay", {0, 55}, {w - 24, h - 140}, qv::Color::White(), 22);
    logo.visual.preserveAspect = false;
    card.logoDisplay = &logo;
    // How far the player is: a bar and "done/levels" between the picture and the name.
    qv::Node& track =
        ui::Panel(tap, "progressTrack", {-50, -148}, {180, 16}, {220, 214, 200, 255}, 8);
    // A child of the track with the same 180 by 16 size, so as built it covers the track
    // completely, which is the look of a finished topic.
    card.progressBar =
        &ui::Panel(track, "progressBar", {0, 0}, {180, 16}, ui::Palette::Positive, 8);
    // The track ends at x = -50 + 90 = 40 and this label starts at 100 - 48 = 52, which leaves a
    // gap of 12. Widening either one uses that gap up.
    card.progressText = &ui::Label(tap, "progressText", "", {100, -148}, {96, 40}, 28,
                                   ui::Palette::InkSoft, qv::TextAlign::Left);
    card.progressText->text.bold = true;
    qv::Node& name =
        ui::Label(tap, "nameDisplay", "", {0, -h / 2 + 42}, {w - 30, 64}, 40, ui::Palette::Ink);
    name.text.bold = true;
    card.nameDisplay = &name;

    // Added after the tap button, so when active it covers the picture, the progress row and the
    // name.
    qv::Node& description =
        ui::Panel(root, "descriptionPanel", {0, 0}, {w, h}, {24, 34, 68, 240}, 30);
    description.blocksPointer = true;  // a touch on it only closes it
    card.descriptionText = &ui::Label(description, "descriptionText", "", {0, -10},
                                      {w - 40, h - 110}, 36, ui::Palette::OnDark);
    description.SetActive(false);
    card.descriptionPanel = &description;
    // Comes after the description panel so that it stays on top and can still be pressed while the
    // description is open. Its centre is 46 units from the top and right edges and its half side
    // is 36, so it sits 10 units inside the corner.
    RoundIconButton(root, "ShowDescription:" + index, Sprites::Info, {w / 2 - 46, h / 2 - 46}, 72,
                    ui::Palette::Secondary, [&card] { card.ShowDescription(); });
    return card;
}

// Creates the topics panel and hands its nodes to two owners of logic: the MagazinesManager on the
// panel and the scene's PuzzleLibrary. Both get plain pointers into this tree, so the nodes must
// live as long as they do. BuildSearching later finds the manager through library.magazinesPanel.
void BuildTopics(qv::Node& parent, PuzzleLibrary& library) {
    qv::Node& panel = parent.Add("magazinesPanel");
    panel.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    auto& manager = panel.AddComponent<MagazinesManager>();
    library.magazinesPanel = &panel;
    PuzzleLibrary* lib = &library;

    qv::Node& bar =
        ui::Panel(panel, "topBar", {0, 860}, {qv::kCanvasWidth, 180}, qv::Color::Clear());
    RoundIconButton(bar, "OnBackButtonClick", Sprites::Back, {-450, 0}, 120, ui::Palette::Secondary,
                    [lib] { lib->OnBackButtonClick(); });
    ui::Label(bar, "title", "TOPICS", {0, 0}, {560, 110}, 72, ui::Palette::OnDark).text.bold = true;
    RoundIconButton(bar, "OnSettingsBtnClick", Sprites::Settings, {450, 0}, 120,
                    ui::Palette::Secondary, [lib] { lib->OnSettingsBtnClick(); });
    manager.subtitle = &ui::Label(panel, "subtitle", "", {-250, 735}, {500, 80}, 46,
                                  ui::Palette::Primary, qv::TextAlign::Left);
    manager.subtitle->text.bold = true;
    qv::Node& pill = ui::Panel(panel, "balance", {330, 735}, {320, 96}, kBar, 48);
    ui::Panel(pill, "coinIcon", {-112, 0}, {72, 72}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Coin);
    qv::Node& coins = ui::Label(pill, "scoreText", "0", {40, 0}, {200, 80}, 46, ui::Palette::OnDark,
                                qv::TextAlign::Left);
    coins.text.bold = true;
    coins.AddComponent<CurrencyBallance>();

    // The list spans y from 665 down to -955. Its top edge is 22 units under the coin pill, whose
    // lower edge is at 735 - 48 = 687, so cards do not start beneath the pill.
    qv::Node& list = panel.Add("magazinesList", qv::NodeKind::ScrollList);
    list.localPosition = {0, -145};
    list.size = {1040, 1620};
    manager.cardsParent = &list;
    library.magazinesParent = &list;
    // Both vectors receive the cards in the same order, so slot i of either one is the card whose
    // indexedWith is i. Keep the two calls together, or an index would mean different topics in
    // the two places.
    for (int i = 0; i < Topics::kCount; ++i) {
        MagazineUnit& card = BuildCard(list, i);
        manager.allMagazines.push_back(&card);
        library.magazineSample.push_back(&card);
    }
}

// The level button template: plain (orange), completed (white with a check) and locked looks.
qv::Node& BuildLevelTemplate(qv::Node& holder) {
    // Three plates of equal size are stacked in this button, and the look depends on which are
    // active. Only the button is returned and no field keeps its parts, so code that changes them
    // has to reach them through the tree; treat the child names as part of the contract.
    qv::Node& button = ui::Button(holder, "puzzleSample", "", {0, 0}, {kLevelSide, kLevelSide},
                                  qv::Color::Clear());
    ui::Panel(button, "commonBg", {0, 0}, {kLevelSide, kLevelSide}, ui::Palette::Primary, 40);
    qv::Node& done = ui::Panel(button, "normalModeImage", {0, 0}, {kLevelSide, kLevelSide},
                               ui::Palette::Card, 40);
    done.visual.outlineColor = ui::Palette::Positive;
    done.visual.outlineWidth = 8;
    // The badge reaches 104 + 35 = 139 of the plate's half side of 150, so it stays 11 units
    // inside the corner. As a child of the completed plate it appears and disappears with it.
    qv::Node& badge =
        ui::Panel(done, "checkBadge", {104, 104}, {70, 70}, ui::Palette::Positive, 35);
    ui::Panel(badge, "icon", {0, 0}, {46, 46}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Check);
    qv::Node& locked =
        ui::Panel(button, "levelLocked", {0, 0}, {kLevelSide, kLevelSide}, kLockedLevel, 40);
    ui::Panel(locked, "lockIcon", {0, 34}, {120, 120}, {200, 208, 230, 255}).visual.sprite =
        std::string(Sprites::Lock);
    locked.SetActive(false);
    // Number and name are added after the plates, so they are drawn over whichever plate is
    // showing.
    qv::Node& number =
        ui::Label(button, "numberDisplay", "", {0, 30}, {260, 160}, 120, ui::Palette::OnDark);
    number.text.bold = true;
    ui::Label(button, "nameDisplay", "", {0, -100}, {270, 64}, 36, ui::Palette::OnDark);
    button.SetActive(false);
    return button;
}

// Creates the level list of the open topic with an empty list node: no level buttons are made
// here, only the place for them and the pointers the library needs to fill it.
void BuildLevels(qv::Node& parent, PuzzleLibrary& library) {
    qv::Node& panel = parent.Add("puzzlesPanel");
    panel.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    panel.AddComponent<PuzzleScreenManger>();
    library.puzzlesPanel = &panel;
    PuzzleLibrary* lib = &library;

    qv::Node& bar =
        ui::Panel(panel, "topBar", {0, 860}, {qv::kCanvasWidth, 180}, qv::Color::Clear());
    RoundIconButton(bar, "OnLoadLibraryMagazinesList", Sprites::Back, {-450, 0}, 120,
                    ui::Palette::Secondary, [lib] { lib->OnLoadLibraryMagazinesList(); });
    // Spans x from -350 to 490, which leaves 40 units to the back button, whose right edge is at
    // -450 + 60 = -390.
    qv::Node& banner = ui::Panel(bar, "SetLevel", {70, 0}, {840, 160}, kBar, 30);
    auto& setLevel = banner.AddComponent<SetLevel>();
    qv::Node& picture =
        ui::Panel(banner, "currentImage", {-320, 0}, {180, 136}, qv::Color::White(), 18);
    picture.visual.preserveAspect = false;
    setLevel.currentImage = &picture;
    setLevel.currentName = &ui::Label(banner, "currentName", "", {110, 22}, {600, 84}, 58,
                                      ui::Palette::OnDark, qv::TextAlign::Left);
    setLevel.currentName->text.bold = true;
    // Lies in the banner but belongs to the library, while the picture and the name beside it
    // belong to SetLevel. Two components therefore write to this one banner.
    library.progressText = &ui::Label(banner, "progressText", "", {110, -44}, {600, 50}, 34,
                                      ui::Palette::Primary, qv::TextAlign::Left);

    qv::Node& list = panel.Add("puzzlesList", qv::NodeKind::ScrollList);
    list.localPosition = {0, -100};
    list.size = {1040, 1680};
    library.puzzlesParent = &list;
    // Uses the list's own centre (-100) and height (1680) so that the bar runs alongside it;
    // change them together. With x = 526 it starts at 521, just outside the list's right edge at
    // 520.
    qv::Node& track =
        ui::Panel(panel, "scrollTrack", {526, -100}, {10, 1680}, {255, 255, 255, 28}, 5);
    // Placed relative to the track's centre. At its built height of 200 it can move (1680 - 200) /
    // 2 = 740 units up or down before leaving the track.
    qv::Node& thumb = ui::Panel(track, "scrollBar", {0, 0}, {10, 200}, {255, 255, 255, 150}, 5);
    library.scrollBar = &thumb;
    // The scene starts with the topics, so the level panel is hidden once everything in it is
    // wired.
    panel.SetActive(false);
}

// The contents go on the popup's card, but the library keeps the popup itself, so showing or
// hiding it takes the card along.
void BuildModeChoice(qv::Node& parent, PuzzleLibrary& library) {
    qv::Node& popup = ui::Popup(parent, "selectionPanel", {880, 740}, "Play again");
    qv::Node& card = ui::CardOf(popup);
    PuzzleLibrary* lib = &library;
    ui::Label(card, "message", "You have completed this level. Choose how to play it:", {0, 150},
              {780, 130}, 42, ui::Palette::InkSoft);
    const char* titles[2] = {"NORMAL", "MEMORY"};
    const char* notes[2] = {"clues are shown", "clues stay hidden until you buy them"};
    // The index is also the mode passed to SelectModeOfPlay, 0 for normal and 1 for memory, so
    // reordering the titles would change what the buttons start. The centres come out at y = -30
    // and -215; with a height of 160 that leaves 25 units between the buttons. The handler copies
    // i because the loop variable is gone when the click comes.
    for (int i = 0; i < 2; ++i) {
        qv::Node& button =
            ui::Button(card, "SelectModeOfPlay:" + std::to_string(i), "", {0, -30.0f - 185.0f * i},
                       {700, 160}, i == 0 ? ui::Palette::Primary : ui::Palette::Secondary,
                       [lib, i] { lib->SelectModeOfPlay(i); });
        ui::Label(button, "modeTitle", titles[i], {0, 28}, {640, 70}, 52, ui::Palette::OnDark)
            .text.bold = true;
        ui::Label(button, "modeNote", notes[i], {0, -38}, {640, 50}, 32, ui::Palette::OnDark);
    }
    RoundIconButton(card, "ExitSelectionPanel", Sprites::Close, {370, 300}, 90,
                    ui::Palette::Disabled, [lib] { lib->ExitSelectionPanel(); });
    library.selectionPanel = &popup;
}

// The random-opponent search; its cancel returns to the topics, for ordinary play again.
void BuildSearching(qv::Node& parent, CommonScreens& common, PuzzleLibrary& library) {
    ChooseRandomPlayer& search = BuildChooseRandomPlayer(parent, common);
    library.searchingPanel = &search.node();
    // Works only after BuildTopics has set magazinesPanel. With no panel or no manager the pointer
    // stays null, and the cancel popup then keeps whatever action it already had.
    auto* topics =
        library.magazinesPanel ? library.magazinesPanel->GetComponent<MagazinesManager>() : nullptr;
    if (search.cancelPopup && topics)
        search.cancelPopup->returnToTopics = [topics] { topics->ShowCards(); };
}

// The settings screen of the Home scene, in this scene too. Its log-in button, which on Home
// swaps to the login screen, goes back to Home's start-up here: with the guest login forgotten
// the start-up shows the login screen.
void BuildSettings(qv::Node& root, CommonScreens& common) {
    SettingsScreen& settings = BuildSettingsScreen(root, common);
    // The button is found by its node name. If the settings screen has no such node, the screen
    // stays exactly as it was built.
    qv::Node* account = settings.node().Find("HandleLoginLogout");
    if (!account) return;
    SettingsScreen* s = &settings;
    // Replaces the button's handler rather than adding to it, so the handler has to call
    // HandleLoginLogout itself when no guest login is stored.
    account->control.onClick = [s] {
        // Tests whether the key exists, not its value.
        if (!Prefs::Has(PrefKeys::guestUser)) {
            s->HandleLoginLogout();
            return;
        }
        PlayTapSound();
        UserSession::ForgetLogin(/*alsoNumericId=*/false);
        s->Deactivate();
        // GameManager outlives the scene, so this field would carry its old value into Home unless
        // it is reset before the load.
        GameManager::Main().isGameBegin = 0;
        // Index 1 is the "Home" scene in RegisterScenes.
        qv::Engine::Get().scenes().LoadScene(1);
    };
}

}  // namespace

// Assembles the scene in drawing order, since later siblings lie above earlier ones. The order
// also carries dependencies: the common screens come first because later builders take them, and
// the topics must exist before BuildSearching. Moving a call can change both what covers what and
// which pointers are set.
void BuildLibraryScene(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    ui::Panel(root, "background", {0, 0}, {qv::kCanvasWidth, qv::kCanvasHeight},
              ui::Palette::Background);
    // The second theme darkens the scene with this layer; the first leaves it clear.
    qv::Node& foreground = ui::Panel(root, "foreground", {0, 0},
                                     {qv::kCanvasWidth, qv::kCanvasHeight}, {8, 10, 18, 255});
    root.Add("ThemeController").AddComponent<ThemeController>().frontImage = &foreground;

    qv::Node& libraryNode = root.Add("PuzzleLibrary");
    libraryNode.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    auto& library = libraryNode.AddComponent<PuzzleLibrary>();
    BuildTopics(libraryNode, library);
    BuildLevels(libraryNode, library);
    // An inactive holder keeps the level template out of sight and out of reach of taps.
    qv::Node& templates = libraryNode.Add("templates");
    templates.SetActive(false);
    library.puzzleSample = &BuildLevelTemplate(templates);
    BuildModeChoice(libraryNode, library);
    // A new player's first visit opens the tutorial; the check covers the topics meanwhile. It
    // comes before the resume hand-off, which clears the resume flag as it starts.
    CheckTutorial& tutorialCheck = BuildCheckTutorial(root);
    // The resume hand-off covers the topics while it waits to open the saved level.
    qv::Node& resume = ui::Panel(root, "CheckPreviousLevel", {0, 0},
                                 {qv::kCanvasWidth, qv::kCanvasHeight}, ui::Palette::Dim);
    // Without this, taps would go through the dim layer to the topic cards while the saved level
    // is being opened.
    resume.blocksPointer = true;
    ui::Label(resume, "message", "Opening your saved level...", {0, 0}, {900, 100}, 52,
              ui::Palette::OnDark);
    CheckPreviousLevel* resuming = &resume.AddComponent<CheckPreviousLevel>();
    // A callback rather than a stored value: the tutorial check gets the state at the moment it
    // asks, not the state at build time.
    tutorialCheck.resuming = [resuming] { return resuming->pending(); };

    BuildSettings(root, common);
    // Above the settings, below the shared popups: the coin store and coins to cash.
    BuildIAPPanel(root, common);
    BuildRedeemPanel(root, common);
    BuildPaytmSuccess(root, common);
    BuildSearching(*common.overlay, common, library);
    RaiseChallengeInbox(BuildChallengeInbox(*common.overlay, common));
    BuildHandleAuth(*common.overlay, common);
    BuildNoticePopUp(*common.overlay, common);

    PuzzleLibrary* lib = &library;
    // The device's back key has its own entry points, separate from the on-screen back buttons
    // wired in BuildTopics and BuildLevels. A change to how one goes back does not reach the
    // other.
    common.back->SetAction(Type::magazine, [lib] { lib->OnMagazineBackKey(); });
    common.back->SetAction(Type::puzzle, [lib] { lib->OnPuzzleBackKey(); });
    // Has to stay last: the overlay was created first, with the common screens, and would
    // otherwise lie under everything added since.
    RaiseOverlay(common);
}
