// Puzzle screen layout. Canvas units, y up, (0, 0) at the centre of the 1080 x 1920 canvas:
//   top bar        y  800 ..  960   pause, level, topic, mode, clock, coins
//   board          y  -75 ..  805   the grid, zoomable
//   clue area      y -180 ..  -80   the selected word's clue, the direction switch
//   letter pan     y -192 and below the lower 40 %: pan, preview, shuffle and hint buttons
//   keyboard       y -955 .. -785
#include "crossword/PuzzleScreen.h"

#include <algorithm>
#include <string>

#include "coins/StoreLinks.h"
#include "crossword/GamePlayScreenButtons.h"
#include "crossword/GridManager.h"
#include "crossword/InputKeyboard.h"
#include "crossword/InputKeyboardKey.h"
#include "crossword/LevelClearPopUp.h"
#include "crossword/LineDrawer.h"
#include "crossword/Pan.h"
#include "crossword/PanGeometry.h"
#include "crossword/PanelRegistrations.h"
#include "crossword/SkipTutorial.h"
#include "crossword/TextPreview.h"
#include "crossword/TutorialScreen.h"
#include "crossword/TutorialScript.h"
#include "crossword/XMLParser.h"
#include "crossword/ZoomPanView.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AllLevelClear.h"
#include "session/AllLevelCompleteManager.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PausePanel.h"
#include "session/PuzzleLibrary.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {

using ScreenType = BackButtonManager::ScreenType;

constexpr qv::Vec2 kBoardCentre{0, 365};
constexpr float kBoardSide = 880;
constexpr qv::Vec2 kPanCentre{0, -490};
constexpr float kKeyWidth = 96, kKeyHeight = 54, kKeyPitch = 104;

qv::Node& IconButton(qv::Node& parent, std::string name, std::string_view sprite, qv::Vec2 at,
                     float side, qv::Color color = ui::Palette::Primary) {
    qv::Node& b = ui::Button(parent, std::move(name), "", at, {side, side}, color);
    b.visual.cornerRadius = side * 0.5f;
    qv::Node& icon = b.Add("icon");
    icon.size = {side * 0.62f, side * 0.62f};
    icon.visual.sprite = std::string(sprite);
    icon.visual.color = ui::Palette::OnDark;
    return b;
}

qv::Node& CellTemplate(qv::Node& holder, int n) {
    const float pitch = CellPitchFor(n);
    const float side = pitch - std::max(4.0f, pitch * 0.06f);
    qv::Node& cell = holder.Add("cell" + std::to_string(n), qv::NodeKind::Button);
    cell.size = {side, side};
    cell.visual.color = qv::Color::White();
    cell.visual.cornerRadius = side * 0.12f;
    cell.visual.outlineColor = ui::Palette::CardLine;
    cell.visual.outlineWidth = 2;
    qv::Node& glow = cell.Add("glow");
    glow.size = {side + pitch * 0.1f, side + pitch * 0.1f};
    glow.visual.sprite = std::string(Sprites::Glow);
    glow.visual.color = {255, 214, 90, 150};
    glow.SetActive(false);
    qv::Node& value =
        ui::Label(cell, "valueText", "", {0, -side * 0.04f}, {side, side}, side * 0.62f);
    value.text.bold = true;
    // The corner number ("numberText") is added to numbered cells only (SingleCell::SetNumber).
    return cell;
}

qv::Node& LetterTemplate(qv::Node& holder, const char* name, qv::Color color, qv::Color ink) {
    qv::Node& letter = ui::Panel(holder, name, {0, 0}, {60, 60}, color, 30);
    letter.text.fontSize = 34;
    letter.text.bold = true;
    letter.text.color = ink;
    letter.text.bestFit = true;
    return letter;
}

void BuildTopBar(qv::Node& root, GridManager& grid, GamePlayScreenButtons& buttons) {
    qv::Node& bar = ui::Panel(root, "topBar", {0, 880}, {1080, 160}, ui::Palette::Background);
    grid.pauseButton = &IconButton(bar, "OnClickPause", Sprites::Pause, {-470, 0}, 104);
    grid.pauseButton->control.onClick = [&buttons] { buttons.OnClickPause(); };
    grid.challengeBackButton = &IconButton(bar, "ExitChallenge", Sprites::Back, {-470, 0}, 104);
    grid.challengeBackButton->control.onClick = [&buttons] { buttons.ExitChallenge(); };
    grid.challengeBackButton->SetActive(false);
    grid.levelText = &ui::Label(bar, "levelText", "LEVEL", {-250, 30}, {300, 64}, 50,
                                ui::Palette::OnDark, qv::TextAlign::Left);
    grid.levelText->text.bold = true;
    grid.topicText = &ui::Label(bar, "topicText", "", {-230, -32}, {340, 52}, 38,
                                ui::Palette::OnDark, qv::TextAlign::Left);
    grid.modeText =
        &ui::Label(bar, "modeText", "NORMAL", {90, 30}, {220, 56}, 40, ui::Palette::Primary);
    grid.timerText =
        &ui::Label(bar, "timerText", "00:00:00", {90, -32}, {240, 52}, 40, ui::Palette::OnDark);
    qv::Node& coin = ui::Panel(bar, "coinIcon", {330, 0}, {70, 70}, ui::Palette::Primary);
    coin.visual.sprite = std::string(Sprites::Coin);
    grid.scoreText = &ui::Label(bar, "scoreText", "0", {440, 0}, {160, 64}, 46, ui::Palette::OnDark,
                                qv::TextAlign::Left);
}

void BuildBoard(qv::Node& root, GridManager& grid) {
    // The viewport clips the zoomed board (a scroll list whose content never scrolls).
    qv::Node& view = root.Add("ZoomPanView", qv::NodeKind::ScrollList);
    view.localPosition = kBoardCentre;
    view.size = {kBoardSide, kBoardSide};
    auto& zoom = view.AddComponent<ZoomPanView>();
    qv::Node& content = view.Add("boardContent");
    content.size = {kBoardSide, kBoardSide};
    zoom.content = &content;
    grid.zoomPanView = &zoom;
    grid.board = &content.Add("board");

    qv::Node& blocker = ui::Panel(root, "InteractionControl", kBoardCentre,
                                  {kBoardSide, kBoardSide}, qv::Color::Clear());
    blocker.blocksPointer = true;
    blocker.SetActive(false);
    grid.InteractionControl = &blocker;
    qv::Node& loading = ui::Panel(root, "LoadingLevels", kBoardCentre, {kBoardSide, kBoardSide},
                                  ui::Palette::Dim, 24);
    loading.blocksPointer = true;
    ui::Label(loading, "loadingText", "Loading...", {0, 0}, {600, 90}, 52, ui::Palette::OnDark);
    loading.SetActive(false);
    grid.LoadingLevels = &loading;

    qv::Node& templates = root.Add("cellTemplates");
    templates.SetActive(false);
    for (int n = 1; n <= 10; ++n)
        grid.GridCoreInfo.push_back({n, CellPitchFor(n), &CellTemplate(templates, n)});
}

void BuildClueArea(qv::Node& root, GridManager& grid, InputKeyboard& keyboard) {
    qv::Node& area =
        ui::Panel(root, "descriptionBackground", {-70, -130}, {900, 100}, ui::Palette::Card, 26);
    qv::Node& clue = ui::Label(area, "clueDisplay", "", {0, 0}, {860, 90}, 38, ui::Palette::Ink);
    grid.descriptionBackground = &area;
    grid.description = &clue;
    grid.clueDisplay = &clue;
    keyboard.clueDisplay = &clue;
    qv::Node& toggle = root.Add("acrossSelectionToggle", qv::NodeKind::Toggle);
    toggle.localPosition = {450, -130};
    toggle.size = {130, 90};
    toggle.visual.color = ui::Palette::Secondary;
    toggle.visual.cornerRadius = 45;
    toggle.text.value = "Across";
    toggle.text.fontSize = 30;
    toggle.text.color = ui::Palette::OnDark;
    toggle.control.isOn = true;
    toggle.control.onValueChanged = [&grid](bool) { grid.OnChangeSelectionType(); };
    grid.acrossSelectionToggle = &toggle;
}

void BuildPan(qv::Node& root, GridManager& grid) {
    qv::Node& panNode = root.Add("Pan");
    panNode.localPosition = kPanCentre;
    panNode.scale = {PanGeometry::kPanScale, PanGeometry::kPanScale};
    qv::Node& ring = ui::Panel(panNode, "panBackground", {0, 0},
                               {PanGeometry::kEllipseX * 2 + 80, PanGeometry::kEllipseY * 2 + 80},
                               {255, 255, 255, 40}, 120);
    ring.visual.sprite = std::string(Sprites::Circle);
    ring.visual.preserveAspect = false;
    for (int p = 0; p < PanGeometry::kSlots; ++p) {
        qv::Node& slot =
            ui::Panel(panNode, "slot:" + std::to_string(p), PanGeometry::SlotLocalPosition(p),
                      {64, 64}, {255, 255, 255, 60}, 32);
        slot.visual.sprite = std::string(Sprites::Circle);
    }
    auto& pan = panNode.AddComponent<Pan>();
    pan.centrePoint = &panNode;
    qv::Node& templates = root.Add("letterTemplates");
    templates.SetActive(false);
    pan.letterTemplate = &LetterTemplate(templates, "letter", ui::Palette::Card, ui::Palette::Ink);
    pan.letter1Template =
        &LetterTemplate(templates, "letter1", {30, 30, 40, 255}, ui::Palette::OnDark);
    pan.mathsLetterTemplate =
        &LetterTemplate(templates, "mathsLetter", ui::Palette::Card, ui::Palette::Ink);
    grid.pan = &pan;

    qv::Node& strip = ui::Panel(root, "TextPreview", kPanCentre, {120, 90}, {40, 52, 94, 235}, 30);
    strip.alpha = 0;
    qv::Node& stripText = ui::Label(strip, "text", "", {0, 0}, {120, 80}, 50, ui::Palette::OnDark);
    stripText.text.bestFit = false;
    stripText.text.bold = true;
    auto& preview = strip.AddComponent<TextPreview>();
    preview.text = &stripText;
    pan.textPreview = &preview;
    grid.textPreview = &preview;

    qv::Node& lineNode = root.Add("LineDrawer", qv::NodeKind::Line);
    lineNode.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    lineNode.line.width = 18;
    lineNode.line.color = {255, 166, 43, 220};
    auto& drawer = lineNode.AddComponent<LineDrawer>();
    drawer.textPreview = &preview;
    drawer.descriptionArea = grid.descriptionBackground;
    drawer.descriptionBackground = grid.description;
    pan.lineDrawer = &drawer;
    grid.lineDrawerNode = &lineNode;
    strip.SetAsLastSibling();

    IconButton(root, "Shuffle", Sprites::Shuffle, {-470, -300}, 110, ui::Palette::Secondary)
        .control.onClick = [&pan] { pan.Shuffle(); };
    grid.hint = &IconButton(root, "OnHintBtnClick", Sprites::Hint, {470, -300}, 110);
    grid.hint->control.onClick = [&grid] { grid.OnHintBtnClick(); };
    grid.videoHint =
        &IconButton(root, "videoHint", Sprites::Video, {470, -430}, 110, ui::Palette::Positive);
    grid.videoHint->control.onClick = [&grid] {
        if (grid.watchVideoForHint)
            grid.watchVideoForHint();
        else
            qv::Log("hint: no rewarded video in this build");
    };
}

qv::Node& Key(qv::Node& parent, const std::string& token, qv::Vec2 at) {
    qv::Node& key =
        ui::Button(parent, "key:" + token, token, at, {kKeyWidth, kKeyHeight}, ui::Palette::Card);
    key.text.color = ui::Palette::Ink;
    key.visual.cornerRadius = 12;
    qv::Node& normal =
        ui::Panel(key, "key" + token, {0, 0}, {kKeyWidth, kKeyHeight}, qv::Color::Clear(), 12);
    qv::Node& pressed =
        ui::Panel(key, "pressed", {0, 0}, {kKeyWidth, kKeyHeight}, {255, 166, 43, 120}, 12);
    pressed.SetActive(false);
    auto& component = key.AddComponent<InputKeyboardKey>();
    component.normalImage = &normal;
    component.pressedImage = &pressed;
    return key;
}

void BuildKeyboard(qv::Node& root, GridManager& grid, InputKeyboard*& keyboardOut) {
    qv::Node& keyboardNode = root.Add("InputKeyboard");
    keyboardNode.localPosition = {0, -870};
    keyboardOut = &keyboardNode.AddComponent<InputKeyboard>();
    qv::Node& letters = keyboardNode.Add("keyboardLetters");
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    for (int r = 0; r < 3; ++r) {
        const std::string row = rows[r];
        const float width = static_cast<float>(row.size() - 1) * kKeyPitch;
        for (size_t i = 0; i < row.size(); ++i)
            Key(letters, std::string(1, row[i]),
                {-width / 2 + static_cast<float>(i) * kKeyPitch, 58.0f - 58.0f * r});
    }
    qv::Node& digits = keyboardNode.Add("keyboardDigits");
    for (int d = 0; d < 10; ++d)
        Key(digits, std::to_string((d + 1) % 10),
            {-4.5f * kKeyPitch + static_cast<float>(d) * kKeyPitch, 29});
    // A one-digit number is committed with OK; a second digit commits a two-digit one.
    qv::Node& ok = Key(digits, InputKeyboard::kCommitKey, {0, -39});
    ok.size.x = kKeyPitch * 3 - (kKeyPitch - kKeyWidth);
    ok.visual.color = ui::Palette::Positive;
    ok.text.color = ui::Palette::OnDark;
    for (const auto& child : ok.children())
        child->size.x = ok.size.x;
    digits.SetActive(false);
    grid.keyboardLetters = &letters;
    grid.keyboardDigits = &digits;
}

void BuildHintPanels(qv::Node& root, CommonScreens& common, GridManager& grid) {
    qv::Node& popup = ui::Popup(root, "HintPopup", {860, 760}, "Need a hint?");
    popup.AddComponent<HintScreenManager>();
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message", "Reveal a letter of this word (in memory mode: its clue first).",
              {0, 170}, {760, 140}, 38, ui::Palette::InkSoft);
    ui::Button(card, "CheckHintPermission", "25 coins", {0, 20}, {520, 120}, ui::Palette::Primary,
               [&grid] { grid.CheckHintPermission(); });
    ui::Button(card, "OnButtonWatchAdsForHints", "Watch a video", {0, -130}, {520, 120},
               ui::Palette::Positive, [&grid] {
                   if (grid.watchVideoForHint)
                       grid.watchVideoForHint();
                   else
                       qv::Log("hint: no rewarded video in this build");
               });
    ui::Button(card, "OnCancelHintButton", "Cancel", {0, -280}, {360, 110}, ui::Palette::Disabled,
               [&grid] { grid.OnCancelHintButton(); });
    grid.hintPopup = &popup;
    common.back->SetPanel(ScreenType::hint, &popup);

    qv::Node& insufficient = ui::Popup(root, "insufficientPane", {860, 880}, "Not enough coins");
    insufficient.AddComponent<InsufficientPaneManager>();
    qv::Node& icard = ui::CardOf(insufficient);
    ui::Label(icard, "message", "A hint costs 25 coins.", {0, 230}, {760, 100}, 40,
              ui::Palette::InkSoft);
    // More coins without leaving the level: a quick purchase, or the coin store.
    AddQuickBuy(icard, {0, 100}, {640, 120});
    AddCoinStoreLink(icard, {0, -120}, {640, 110}, [&grid] { grid.OnCloseInsufficientPane(); });
    ui::Button(icard, "OnCloseInsufficientPane", "OK", {0, -300}, {360, 120}, ui::Palette::Primary,
               [&grid] { grid.OnCloseInsufficientPane(); });
    grid.insufficientPane = &insufficient;
}

void BuildPausePanel(qv::Node& root, CommonScreens& common, GridManager& grid,
                     GamePlayScreenButtons& buttons) {
    qv::Node& popup = ui::Popup(root, "PausePanel", {860, 1100}, "Paused");
    qv::Node& card = ui::CardOf(popup);
    auto& pause = popup.AddComponent<PausePanel>();
    pause.soundButton = &ui::Toggle(card, "soundButton", "Sound", {0, 300}, true,
                                    [&pause](bool on) { pause.OnSoundChanged(on); });
    pause.soundOnText =
        &ui::Label(card, "soundOnText", "ON", {-360, 300}, {80, 60}, 30, ui::Palette::Positive);
    pause.soundOffToggle =
        &ui::Label(card, "soundOffToggle", "OFF", {-360, 300}, {80, 60}, 30, ui::Palette::Negative);
    pause.musicBtn = &ui::Toggle(card, "musicBtn", "Music", {0, 170}, false,
                                 [&pause](bool on) { pause.OnMusicChanged(on); });
    pause.musicOnText =
        &ui::Label(card, "musicOnText", "ON", {-360, 170}, {80, 60}, 30, ui::Palette::Positive);
    pause.musicOffToggle =
        &ui::Label(card, "musicOffToggle", "OFF", {-360, 170}, {80, 60}, 30, ui::Palette::Negative);
    grid.errorToggle = &ui::Toggle(card, "errorToggle", "Hide typing errors", {0, 40}, true,
                                   [&grid](bool) { grid.OnChnageErrorDisplay(); });
    ui::Button(card, "OnClickResume", "Resume", {0, -120}, {520, 120}, ui::Palette::Positive,
               [&buttons] { buttons.OnClickResume(); });
    ui::Button(card, "OnClickRestart", "Restart", {0, -270}, {520, 120}, ui::Palette::Secondary,
               [&buttons] { buttons.OnClickRestart(); });
    ui::Button(card, "HomeButtonClick", "Home", {0, -420}, {520, 120}, ui::Palette::Primary,
               [&buttons] { buttons.HomeButtonClick(); });
    buttons.pausePanel = &popup;
    common.back->SetPanel(ScreenType::pause, &popup);
    // Back on the pause panel resumes, as its resume button does.
    common.back->SetAction(ScreenType::pause, [&buttons] {
        if (BackButtonManager* back = BackButtonManager::Instance())
            back->RemoveScreen(ScreenType::pause);
        buttons.OnClickResume();
    });
}

void BuildExitConfirmation(qv::Node& root, CommonScreens& common, GridManager& grid,
                           GamePlayScreenButtons& buttons) {
    qv::Node& popup = ui::Popup(root, "ExitConfirmation", {860, 560}, "Leave this level?");
    auto& manager = popup.AddComponent<OnExitScreenManager>();
    manager.lineDrawer = grid.lineDrawerNode;
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message", "Your progress on this level is kept.", {0, 60}, {760, 120}, 38,
              ui::Palette::InkSoft);
    ui::Button(card, "OnExitYesBtnClick", "Yes", {-190, -160}, {320, 120}, ui::Palette::Primary,
               [&buttons] { buttons.OnExitYesBtnClick(); });
    ui::Button(card, "OnExitNoBtnClick", "No", {190, -160}, {320, 120}, ui::Palette::Secondary,
               [&buttons] { buttons.OnExitNoBtnClick(); });
    buttons.exitConfirmation = &popup;
    buttons.lineDrawer = grid.lineDrawerNode;
    common.back->SetPanel(ScreenType::onexit, &popup);
}

void BuildLevelClear(qv::Node& root, GridManager& grid, GamePlayScreenButtons& buttons) {
    qv::Node& popup = ui::Popup(root, "LevelClearPopUp", {900, 1240});
    qv::Node& card = ui::CardOf(popup);
    auto& clear = popup.AddComponent<LevelClearPopUp>();
    clear.levelText = &ui::Label(card, "levelText", "", {0, 520}, {800, 100}, 70);
    clear.levelText->text.bold = true;
    clear.secondLine =
        &ui::Label(card, "secondLine", "", {0, 420}, {800, 70}, 40, ui::Palette::InkSoft);
    clear.resultText =
        &ui::Label(card, "resultText", "", {0, 320}, {800, 100}, 60, ui::Palette::PrimaryDark);
    clear.resultText->text.bold = true;
    clear.coinIcon = &ui::Panel(card, "coinIcon", {-70, 200}, {90, 90}, ui::Palette::Primary);
    clear.coinIcon->visual.sprite = std::string(Sprites::Coin);
    clear.coinText = &ui::Label(card, "coinText", "", {50, 200}, {160, 90}, 60);
    clear.typeText = &ui::Label(card, "typeText", "", {0, 90}, {800, 70}, 42, ui::Palette::InkSoft);
    ui::Button(card, "OnClickLibrary", "Next level", {0, -60}, {560, 130}, ui::Palette::Positive,
               [&buttons] { buttons.OnClickLibrary(); });
    clear.memoryVersionButton =
        &ui::Button(card, "LoadMemoryLevel", "Play in memory mode", {0, -220}, {560, 120},
                    ui::Palette::Secondary, [&buttons] { buttons.LoadMemoryLevel(); });
    ui::Button(card, "OnClickRestart", "Play again", {-150, -380}, {280, 110}, ui::Palette::Primary,
               [&buttons] { buttons.OnClickRestart(); });
    ui::Button(card, "OnclickHome", "Home", {150, -380}, {280, 110}, ui::Palette::Primary,
               [&buttons] { buttons.OnclickHome(); });
    grid.completionGroup.push_back(&popup);
    buttons.levelClearPopUp = &popup;
}

void BuildNotices(qv::Node& root, GamePlayScreenButtons& buttons, GridManager& grid) {
    // The one-hour notice of the clock.
    qv::Node& timeout = ui::Popup(root, "challengeTimeout", {860, 560}, "Time is up");
    qv::Node& tcard = ui::CardOf(timeout);
    ui::Label(tcard, "message", "An hour has passed on this board.", {0, 40}, {760, 120}, 40,
              ui::Palette::InkSoft);
    ui::Button(tcard, "OnCloseTimeout", "OK", {0, -170}, {360, 120}, ui::Palette::Primary,
               [&timeout] { timeout.SetActive(false); });
    grid.challengeTimeout = &timeout;

    // The end of a topic's levels. A topic finished for the first time also gets the
    // congratulation that checks for the end of the whole game, above the topic's panel.
    AllLevelClear& all = BuildAllLevelClear(root);
    AllLevelCompleteManager& complete = BuildAllLevelCompleteManager(root);
    buttons.showAllLevelClear = [&all, &complete] {
        all.Show();
        const GameManager& gm = GameManager::Main();
        if (gm.isPlayingNewLevel || gm.playerChooseNewMemoryLevel) complete.node().SetActive(true);
    };
    buttons.hideAllLevelClear = [&all, &complete] {
        complete.node().SetActive(false);
        all.Hide();
    };
}

}  // namespace

float CellPitchFor(int n) {
    return std::min(150.0f, 860.0f / static_cast<float>(std::max(1, n)));
}

PuzzleScreen BuildPuzzleScreen(qv::Node& root, CommonScreens& common) {
    ui::Panel(root, "background", {0, 0}, {qv::kCanvasWidth, qv::kCanvasHeight},
              ui::Palette::Background);
    qv::Node& screen = root.Add("GridManager");
    screen.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    // Components wake when the finished scene goes live, so every reference below is set by
    // then.
    auto& buttons = screen.AddComponent<GamePlayScreenButtons>();
    auto& grid = screen.AddComponent<GridManager>();
    InputKeyboard* keyboard = nullptr;

    BuildTopBar(screen, grid, buttons);
    BuildBoard(screen, grid);
    BuildKeyboard(screen, grid, keyboard);
    BuildClueArea(screen, grid, *keyboard);
    BuildPan(screen, grid);
    BuildHintPanels(screen, common, grid);
    BuildPausePanel(screen, common, grid, buttons);
    BuildExitConfirmation(screen, common, grid, buttons);
    BuildLevelClear(screen, grid, buttons);
    BuildNotices(screen, buttons, grid);
    TutorialScript& tutorial = BuildTutorial(screen, grid);
    // The board's own entry (`puzzle`; the level list it closes in the library is not in this
    // scene): the back key asks whether to leave the level, as with nothing open, and ends a
    // running tutorial as its skip button does.
    TutorialScript* t = &tutorial;
    common.back->SetAction(ScreenType::puzzle, [t] {
        if (t->running()) {
            if (t->skipTutorial) t->skipTutorial->Skip();
            return;
        }
        if (BackButtonManager* back = BackButtonManager::Instance()) back->AskToLeave();
    });
    return {&grid, &buttons, &tutorial};
}
