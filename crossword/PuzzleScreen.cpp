// Puzzle screen layout. Canvas units, y up, (0, 0) at the centre of the 1080 x 1920 canvas:
//   top bar        y  800 ..  960   pause, level, topic, mode, clock, coins
//   board          y  -75 ..  805   the grid, zoomable
//   clue area      y -182 ..  -82   the selected word's clue, the direction switch
//   letter pan     y -781 .. -189   in the lower 40 %: pan, preview, shuffle and hint buttons
//   keyboard       y -951 .. -789   (clear of the pan)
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
#include "crossword/PhysicalKeyboard.h"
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

// Builds the puzzle screen's node tree in code and wires its parts together through plain pointers
// and click handlers. One builder per screen area adds nodes under the screen node and stores
// their addresses in the board, which later builders read back, so the order of the builders
// matters: the keyboard comes before the clue area, the clue area before the pan, and the pan
// before the exit popup. Nodes added later lie above earlier ones. Handlers mostly forward to the
// board or the screen buttons, so the rules of play stay out of the layout.
constexpr qv::Vec2 kBoardCentre{0, 365};
constexpr float kBoardSide = 880;
// Shared by the ring, the pan node and the preview strip, so all three move together when this
// changes.
constexpr qv::Vec2 kPanCentre{0, -485};
// The pan's ring around the tiles, in pan units (the pan node is scaled by kPanScale).
constexpr qv::Vec2 kPanRing{PanGeometry::kEllipseX * 2 + 84, PanGeometry::kEllipseY * 2 + 60};
// The pitches exceed the key size by the gaps: 104 - 96 leaves 8 units between columns and 56 - 50
// leaves 6 between rows.
constexpr float kKeyWidth = 96, kKeyHeight = 50, kKeyPitch = 104, kKeyRowPitch = 56;
// The middle of the three letter rows. Row centres fall at -814, -870 and -926, and with half a
// key height of 25 the block spans -789 to -951, just above the canvas bottom at -960.
constexpr float kKeyboardY = -870;
// The selected word's cells carry a crisp ring ("glow") inside their edge.
constexpr qv::Color kWordRing{74, 144, 226, 255};

// Makes a round button with a sprite in place of a caption. No click handler is set here: the
// caller assigns control.onClick on the returned node.
qv::Node& IconButton(qv::Node& parent, std::string name, std::string_view sprite, qv::Vec2 at,
                     float side, qv::Color color = ui::Palette::Primary) {
    qv::Node& b = ui::Button(parent, std::move(name), "", at, {side, side}, color);
    // A radius of half the side turns the square into a circle.
    b.visual.cornerRadius = side * 0.5f;
    qv::Node& icon = b.Add("icon");
    icon.size = {side * 0.62f, side * 0.62f};
    icon.visual.sprite = std::string(sprite);
    icon.visual.color = ui::Palette::OnDark;
    return b;
}

// Builds the pattern cell for a grid of side n, sized from the same pitch the board receives with
// it, so that cells and spacing agree.
qv::Node& CellTemplate(qv::Node& holder, int n) {
    const float pitch = CellPitchFor(n);
    // The gap between cells is 6 % of the pitch but at least 4 units. For n = 10 the pitch is 86,
    // the gap 5.16 and the side 80.84; for n = 5 the pitch is 150, the gap 9 and the side 141.
    const float side = pitch - std::max(4.0f, pitch * 0.06f);
    qv::Node& cell = holder.Add("cell" + std::to_string(n), qv::NodeKind::Button);
    cell.size = {side, side};
    cell.visual.color = qv::Color::White();
    cell.visual.cornerRadius = side * 0.12f;
    cell.visual.outlineColor = ui::Palette::CardLine;
    cell.visual.outlineWidth = 2;
    // The selected word's mark: a clean ring just inside the cell's edge, under the letter.
    qv::Node& glow = cell.Add("glow");
    glow.size = {side, side};
    glow.visual.cornerRadius = cell.visual.cornerRadius;
    glow.visual.outlineColor = kWordRing;
    // 5 % of the side, with a floor of 3 so that the ring stays visible on small cells; a side of
    // 80.84 gives about 4.
    glow.visual.outlineWidth = std::max(3.0f, side * 0.05f);
    glow.SetActive(false);
    qv::Node& value =
        ui::Label(cell, "valueText", "", {0, -side * 0.1f}, {side, side * 0.8f}, side * 0.56f);
    value.text.bold = true;
    // The corner number ("numberText") is added to numbered cells only (SingleCell::SetNumber).
    return cell;
}

// Builds one pattern for a pan tile. The text belongs to the tile node itself, not to a child
// label, and a radius of 30 on a 60-unit square makes the tile round.
qv::Node& LetterTemplate(qv::Node& holder, const char* name, qv::Color color, qv::Color ink) {
    qv::Node& letter = ui::Panel(holder, name, {0, 0}, {60, 60}, color, 30);
    letter.text.fontSize = 34;
    letter.text.bold = true;
    letter.text.color = ink;
    letter.text.bestFit = true;
    return letter;
}

// The handlers capture the buttons component by reference, so it has to outlive the bar's nodes;
// both hang under the same screen node.
void BuildTopBar(qv::Node& root, GridManager& grid, GamePlayScreenButtons& buttons) {
    qv::Node& bar = ui::Panel(root, "topBar", {0, 880}, {1080, 160}, ui::Palette::Background);
    grid.pauseButton = &IconButton(bar, "OnClickPause", Sprites::Pause, {-470, 0}, 104);
    grid.pauseButton->control.onClick = [&buttons] { buttons.OnClickPause(); };
    // This button takes exactly the place of the pause button, so the two must not be shown
    // together. It starts hidden, which leaves pause as the default.
    grid.challengeBackButton = &IconButton(bar, "ExitChallenge", Sprites::Back, {-470, 0}, 104);
    grid.challengeBackButton->control.onClick = [&buttons] { buttons.ExitChallenge(); };
    grid.challengeBackButton->SetActive(false);
    // First line: the level and its topic ("LEVEL 3 : English Easy"; the board places the topic
    // right after the level once both are known). Second line: the mode and the clock.
    grid.levelText = &ui::Label(bar, "levelText", "LEVEL", {-250, 30}, {300, 64}, 50,
                                ui::Palette::OnDark, qv::TextAlign::Left);
    grid.levelText->text.bold = true;
    grid.topicText = &ui::Label(bar, "topicText", "", {60, 28}, {320, 56}, 40, ui::Palette::OnDark,
                                qv::TextAlign::Left);
    grid.modeText = &ui::Label(bar, "modeText", "NORMAL", {-305, -36}, {190, 50}, 36,
                               ui::Palette::Primary, qv::TextAlign::Left);
    grid.modeText->text.bold = true;
    grid.timerText = &ui::Label(bar, "timerText", "00:00:00", {-95, -36}, {210, 50}, 36,
                                ui::Palette::OnDark, qv::TextAlign::Left);
    // The balance in its pill, the coin clear of the digits.
    qv::Node& pill = ui::Panel(bar, "balance", {395, 0}, {250, 84}, {18, 26, 52, 255}, 42);
    qv::Node& coin = ui::Panel(pill, "coinIcon", {-83, 0}, {64, 64}, ui::Palette::Primary);
    coin.visual.sprite = std::string(Sprites::Coin);
    // Within the pill the coin ends at x = -83 + 32 = -51 and this label starts at 33 - 75 = -42,
    // a gap of 9 units. Widening the label without moving it closes that gap.
    grid.scoreText = &ui::Label(pill, "scoreText", "0", {33, 0}, {150, 64}, 44, ui::Palette::OnDark,
                                qv::TextAlign::Left);
    grid.scoreText->text.bold = true;
}

// Nests three nodes: the fixed viewport, the content handed to the zoom component, and the board
// inside that content. Whatever is placed under the board node therefore follows the content's
// transform.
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

    // An invisible sheet over the board that takes pointer input while it is active. It covers the
    // board square only, so the pan and the keyboard need their own guard.
    qv::Node& blocker = ui::Panel(root, "InteractionControl", kBoardCentre,
                                  {kBoardSide, kBoardSide}, qv::Color::Clear());
    blocker.blocksPointer = true;
    blocker.SetActive(false);
    grid.InteractionControl = &blocker;
    // Added after the clear sheet and of the same size, so it lies on top when both are active.
    qv::Node& loading = ui::Panel(root, "LoadingLevels", kBoardCentre, {kBoardSide, kBoardSide},
                                  ui::Palette::Dim, 24);
    loading.blocksPointer = true;
    ui::Label(loading, "loadingText", "Loading...", {0, 0}, {600, 90}, 52, ui::Palette::OnDark);
    loading.SetActive(false);
    grid.LoadingLevels = &loading;

    // The holder is inactive, so the patterns under it are not shown; they exist to be copied
    // from.
    qv::Node& templates = root.Add("cellTemplates");
    templates.SetActive(false);
    // Entry n - 1 of the list belongs to side n, from 1 to 10. A larger grid has no entry here, so
    // supporting one means raising this limit. Sides 1 to 5 share the capped pitch of 150.
    for (int n = 1; n <= 10; ++n)
        grid.GridCoreInfo.push_back({n, CellPitchFor(n), &CellTemplate(templates, n)});
}

// Needs the keyboard component to exist already, since the clue label is stored in it as well as
// in the board.
void BuildClueArea(qv::Node& root, GridManager& grid, InputKeyboard& keyboard) {
    // Memory mode's note, under the clue area: seen whenever the clue itself is hidden.
    qv::Node& notice =
        ui::Panel(root, "clueHiddenNotice", {-80, -132}, {880, 100}, {18, 26, 52, 255}, 26);
    // The notice has the same position and size as the clue card and is added before it, so the
    // card covers it whenever both are visible.
    notice.visual.outlineColor = {255, 255, 255, 60};
    notice.visual.outlineWidth = 3;
    ui::Label(notice, "clueHiddenText", GridManager::kClueHiddenNote, {0, 0}, {830, 56}, 36,
              {214, 222, 240, 255});
    notice.SetActive(false);
    grid.clueHiddenNotice = &notice;
    qv::Node& area =
        ui::Panel(root, "descriptionBackground", {-80, -132}, {880, 100}, ui::Palette::Card, 26);
    qv::Node& clue = ui::Label(area, "clueDisplay", "", {0, 0}, {840, 90}, 38, ui::Palette::Ink);
    grid.descriptionBackground = &area;
    // Both fields point at the one clue label, so text written through either shows in the same
    // place.
    grid.description = &clue;
    grid.clueDisplay = &clue;
    keyboard.clueDisplay = &clue;
    // The direction switch: a pill that names the direction it selects in, lit in both states
    // (either direction is a live choice, neither is "off").
    qv::Node& toggle = root.Add("acrossSelectionToggle", qv::NodeKind::Toggle);
    // The clue card ends at x = -80 + 440 = 360 and this pill starts at 446 - 76 = 370, which
    // keeps them 10 units apart.
    toggle.localPosition = {446, -132};
    toggle.size = {152, 90};
    toggle.visual.color = ui::Palette::Secondary;
    toggle.visual.cornerRadius = 45;
    toggle.control.isOn = true;
    // The new toggle value is ignored: the board is told only that the choice changed and works
    // out the direction itself. The toggle therefore must not be read as the source of the
    // direction.
    toggle.control.onValueChanged = [&grid](bool) { grid.OnChangeSelectionType(); };
    qv::Node& face = ui::Panel(toggle, "face", {0, 0}, toggle.size, ui::Palette::Secondary, 45);
    face.visual.outlineColor = {255, 255, 255, 90};
    face.visual.outlineWidth = 3;
    qv::Node& caption =
        ui::Label(face, "directionText", "Across", {0, 0}, {134, 60}, 32, ui::Palette::OnDark);
    caption.text.bold = true;
    grid.acrossSelectionToggle = &toggle;
    grid.directionText = &caption;
}

// Reads the clue nodes and the hidden-clue notice out of the board, so it has to run after the
// clue area is built; it sets the line drawer node that the exit popup needs later.
void BuildPan(qv::Node& root, GridManager& grid) {
    // Bottom to top: the ring, the drawn line, the slots with their tiles, the preview strip. The
    // line runs beneath the tiles, so it never crosses a letter.
    qv::Node& ring = ui::Panel(root, "panBackground", kPanCentre, kPanRing * PanGeometry::kPanScale,
                               {255, 255, 255, 40}, 120);
    ring.visual.sprite = std::string(Sprites::Circle);
    // Lets the circle sprite stretch to the ring's width and height, which differ; keeping the
    // aspect would leave a true circle inside the ellipse.
    ring.visual.preserveAspect = false;

    qv::Node& lineNode = root.Add("LineDrawer", qv::NodeKind::Line);
    // The line node covers the full canvas and stays unscaled, unlike the pan node, so the two do
    // not share a coordinate space.
    lineNode.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    lineNode.line.width = 22;
    lineNode.line.color = {255, 166, 43, 235};
    auto& drawer = lineNode.AddComponent<LineDrawer>();
    grid.lineDrawerNode = &lineNode;

    qv::Node& panNode = root.Add("Pan");
    panNode.localPosition = kPanCentre;
    // Slot positions and sizes below are in pan units and shrink or grow with this scale. The ring
    // lies outside this node, which is why its size is multiplied by the same factor by hand.
    panNode.scale = {PanGeometry::kPanScale, PanGeometry::kPanScale};
    auto& pan = panNode.AddComponent<Pan>();
    // Slots are added in index order, so slotNodes[p] is the node at SlotLocalPosition(p). Keep
    // the two in step if the loop changes. A 64-unit slot leaves a rim of 2 units around a 60-unit
    // tile.
    for (int p = 0; p < PanGeometry::kSlots; ++p) {
        qv::Node& slot = ui::Panel(panNode, "slot:" + std::to_string(p),
                                   PanGeometry::SlotLocalPosition(p), {64, 64}, pan.slotColor, 32);
        slot.visual.sprite = std::string(Sprites::Circle);
        pan.slotNodes.push_back(&slot);
    }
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
    // Hidden by transparency instead of being deactivated, so the node and its preview component
    // stay active.
    strip.alpha = 0;
    qv::Node& stripText = ui::Label(strip, "text", "", {0, 0}, {120, 80}, 50, ui::Palette::OnDark);
    stripText.text.bestFit = false;
    stripText.text.bold = true;
    auto& preview = strip.AddComponent<TextPreview>();
    preview.text = &stripText;
    pan.textPreview = &preview;
    grid.textPreview = &preview;

    // The drawer and the pan point at each other, and both at the preview, so these links can be
    // made only once all three components exist.
    drawer.textPreview = &preview;
    drawer.pan = &pan;
    // The names shift by one here: the drawer's descriptionArea is the clue card, and its
    // descriptionBackground is the clue label inside that card.
    drawer.descriptionArea = grid.descriptionBackground;
    drawer.descriptionBackground = grid.description;
    drawer.clueHiddenNotice = grid.clueHiddenNotice;
    pan.lineDrawer = &drawer;

    IconButton(root, "Shuffle", Sprites::Shuffle, {-470, -300}, 110, ui::Palette::Secondary)
        .control.onClick = [&pan] { pan.Shuffle(); };
    grid.hint = &IconButton(root, "OnHintBtnClick", Sprites::Hint, {470, -300}, 110);
    grid.hint->control.onClick = [&grid] { grid.OnHintBtnClick(); };
    // Sits below the hint button: the hint's lower edge is at -355 and this one's upper edge at
    // -375, so 20 units separate the touch areas.
    grid.videoHint =
        &IconButton(root, "videoHint", Sprites::Video, {470, -430}, 110, ui::Palette::Positive);
    // The callback is tested at the time of the click, not while building, so it may be assigned
    // after the screen exists. Until then a click only writes a log line.
    grid.videoHint->control.onClick = [&grid] {
        if (grid.watchVideoForHint)
            grid.watchVideoForHint();
        else
            qv::Log("hint video: no advert player is wired to this board");
    };
}

// Builds one key whose token serves as caption and as part of its name: for "Q" the button is
// "key:Q" and its resting image "keyQ". The two prefixes differ by the colon, so a lookup has to
// use the right one.
qv::Node& Key(qv::Node& parent, const std::string& token, qv::Vec2 at) {
    qv::Node& key =
        ui::Button(parent, "key:" + token, token, at, {kKeyWidth, kKeyHeight}, ui::Palette::Card);
    key.text.color = ui::Palette::Ink;
    key.text.fontSize = 30;  // 15 px in a 540 x 960 window
    key.visual.cornerRadius = 12;
    qv::Node& normal =
        ui::Panel(key, "key" + token, {0, 0}, {kKeyWidth, kKeyHeight}, qv::Color::Clear(), 12);
    qv::Node& pressed =
        ui::Panel(key, "pressed", {0, 0}, {kKeyWidth, kKeyHeight}, {255, 166, 43, 120}, 12);
    // The highlight lies above the resting image and starts hidden; the key component holds both
    // images so that it can switch them.
    pressed.SetActive(false);
    auto& component = key.AddComponent<InputKeyboardKey>();
    component.normalImage = &normal;
    component.pressedImage = &pressed;
    return key;
}

// Hands the new component back through keyboardOut, which the caller passes in as null and
// dereferences right after this call. It must therefore be set on every path.
void BuildKeyboard(qv::Node& root, GridManager& grid, InputKeyboard*& keyboardOut) {
    qv::Node& keyboardNode = root.Add("InputKeyboard");
    keyboardNode.localPosition = {0, kKeyboardY};
    keyboardOut = &keyboardNode.AddComponent<InputKeyboard>();
    keyboardNode.AddComponent<PhysicalKeyboard>();  // the desktop's keys play as these do
    qv::Node& letters = keyboardNode.Add("keyboardLetters");
    const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    for (int r = 0; r < 3; ++r) {
        const std::string row = rows[r];
        // The distance from the first key's centre to the last, so starting at -width / 2 centres
        // the row. Ten letters give 9 x 104 = 936 and run from -468 to 468; nine give 832 and
        // start at -416, half a pitch further in, which produces the usual stagger.
        const float width = static_cast<float>(row.size() - 1) * kKeyPitch;
        for (size_t i = 0; i < row.size(); ++i)
            Key(letters, std::string(1, row[i]),
                {-width / 2 + static_cast<float>(i) * kKeyPitch,
                 kKeyRowPitch - kKeyRowPitch * static_cast<float>(r)});
    }
    qv::Node& digits = keyboardNode.Add("keyboardDigits");
    // (d + 1) % 10 orders the digits 1 to 9 and then 0. They use the same ten columns as the top
    // letter row, from -468 to 468.
    for (int d = 0; d < 10; ++d)
        Key(digits, std::to_string((d + 1) % 10),
            {-4.5f * kKeyPitch + static_cast<float>(d) * kKeyPitch, kKeyRowPitch * 0.5f});
    // A one-digit number is committed with OK; a second digit commits a two-digit one.
    qv::Node& ok = Key(digits, InputKeyboard::kCommitKey, {0, -kKeyRowPitch * 0.5f - 8});
    // As wide as three keys with the two gaps between them: 312 - 8 = 304, which equals 3 x 96 + 2
    // x 8.
    ok.size.x = kKeyPitch * 3 - (kKeyPitch - kKeyWidth);
    ok.visual.color = ui::Palette::Positive;
    ok.text.color = ui::Palette::OnDark;
    // The resting and pressed images were created at the normal key width; without this the
    // highlight would cover only the middle 96 units of the wide key.
    for (const auto& child : ok.children())
        child->size.x = ok.size.x;
    // Letters are the starting layout. The board gets both groups below so that it can swap them
    // for a Maths topic.
    digits.SetActive(false);
    grid.keyboardLetters = &letters;
    grid.keyboardDigits = &digits;
}

// Builds the hint offer and the notice for too few coins. The price on the captions is plain text,
// so changing the real cost elsewhere does not update it here.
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
                       qv::Log("hint video: no advert player is wired to this board");
               });
    ui::Button(card, "OnCancelHintButton", "Cancel", {0, -280}, {360, 110}, ui::Palette::Disabled,
               [&grid] { grid.OnCancelHintButton(); });
    grid.hintPopup = &popup;
    // Ties the popup to its back-key entry, so the back manager knows which panel belongs to the
    // hint screen.
    common.back->SetPanel(ScreenType::hint, &popup);

    qv::Node& insufficient = ui::Popup(root, "insufficientPane", {860, 880}, "Not enough coins");
    insufficient.AddComponent<InsufficientPaneManager>();
    qv::Node& icard = ui::CardOf(insufficient);
    ui::Label(icard, "message", "A hint costs 25 coins.", {0, 230}, {760, 100}, 40,
              ui::Palette::InkSoft);
    // More coins without leaving the level: a quick purchase, or the coin store.
    AddQuickBuy(icard, {0, 100}, {640, 120});
    // Given the same closing call as the OK button, so the pane is closed through the board in
    // either case.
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
    // The ON/OFF word sits between the caption and its switch, as on the settings screen.
    auto indicator = [&card](const char* name, const char* text, float y, qv::Color color) {
        qv::Node* label = &ui::Label(card, name, text, {130, y}, {140, 70}, 36, color);
        label->text.bold = true;
        return label;
    };
    pause.soundOnText = indicator("soundOnText", "ON", 300, ui::Palette::Positive);
    pause.soundOffToggle = indicator("soundOffToggle", "OFF", 300, ui::Palette::InkSoft);
    pause.musicBtn = &ui::Toggle(card, "musicBtn", "Music", {0, 170}, false,
                                 [&pause](bool on) { pause.OnMusicChanged(on); });
    pause.musicOnText = indicator("musicOnText", "ON", 170, ui::Palette::Positive);
    pause.musicOffToggle = indicator("musicOffToggle", "OFF", 170, ui::Palette::InkSoft);
    // Only the fact of a change is passed on; the board holds a pointer to this toggle and can
    // read its state from there.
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

// Copies the line drawer node from the board into the popup's manager and the screen buttons. Run
// before the pan is built, it would copy a pointer that has not been set yet.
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

// Fills the result card and gives its component pointers to the labels whose text varies. Captions
// that do not change, such as TIME and BEST, are created without keeping a pointer.
void BuildLevelClear(qv::Node& root, GridManager& grid, GamePlayScreenButtons& buttons) {
    qv::Node& popup = ui::Popup(root, "LevelClearPopUp", {900, 1130});
    qv::Node& card = ui::CardOf(popup);
    auto& clear = popup.AddComponent<LevelClearPopUp>();
    clear.levelText = &ui::Label(card, "levelText", "", {0, 470}, {800, 100}, 70);
    clear.levelText->text.bold = true;
    clear.secondLine =
        &ui::Label(card, "secondLine", "", {0, 400}, {800, 50}, 34, ui::Palette::InkSoft);
    clear.resultText =
        &ui::Label(card, "resultText", "", {0, 350}, {800, 100}, 60, ui::Palette::PrimaryDark);
    clear.resultText->text.bold = true;

    // The reward: the coin and the amount (the label rolls up to it when the card opens).
    qv::Node& reward = card.Add("rewardRow");
    reward.localPosition = {0, 215};
    reward.size = {800, 110};
    clear.rewardRow = &reward;
    clear.coinIcon = &ui::Panel(reward, "coinIcon", {-75, 0}, {96, 96}, ui::Palette::Primary);
    clear.coinIcon->visual.sprite = std::string(Sprites::Coin);
    clear.coinText = &ui::Label(reward, "coinText", "", {60, 0}, {170, 100}, 68, ui::Palette::Ink,
                                qv::TextAlign::Left);
    clear.coinText->text.bold = true;
    // Occupies the same box as coinText, in the same size and weight, so one can stand in for the
    // other without a jump. It starts hidden to keep the two from overprinting.
    clear.coinCount = &ui::Label(reward, "coinCount", "", {60, 0}, {170, 100}, 68, ui::Palette::Ink,
                                 qv::TextAlign::Left);
    clear.coinCount->text.bold = true;
    clear.coinCount->SetActive(false);

    // The time taken and the best time of this level in this mode, side by side.
    qv::Node& times = ui::Panel(card, "timesRow", {0, 95}, {760, 112}, {238, 232, 220, 255}, 28);
    clear.timesRow = &times;
    ui::Label(times, "timeCaption", "TIME", {-190, 26}, {340, 40}, 28, ui::Palette::InkSoft);
    clear.timeText =
        &ui::Label(times, "timeText", "", {-190, -18}, {340, 56}, 44, ui::Palette::Ink);
    clear.timeText->text.bold = true;
    ui::Panel(times, "divider", {0, 0}, {3, 80}, ui::Palette::CardLine);
    ui::Label(times, "bestCaption", "BEST", {190, 26}, {340, 40}, 28, ui::Palette::InkSoft);
    clear.bestText = &ui::Label(times, "bestText", "", {190, -18}, {340, 56}, 44, ui::Palette::Ink);
    clear.bestText->text.bold = true;
    // Centred at x = 330 with a half width of 75, it reaches 405 while the row ends at 380, so the
    // badge overhangs the right edge on purpose of its placement, before the small tilt is
    // applied.
    clear.newBestMark =
        &ui::Panel(times, "newBestMark", {330, 40}, {150, 52}, ui::Palette::Positive, 26);
    ui::Label(*clear.newBestMark, "newBestText", "NEW BEST", {0, 0}, {136, 44}, 26,
              ui::Palette::OnDark)
        .text.bold = true;
    clear.newBestMark->rotation = -8;
    clear.newBestMark->SetActive(false);

    clear.typeText =
        &ui::Label(card, "typeText", "", {0, -25}, {800, 70}, 42, ui::Palette::InkSoft);
    ui::Button(card, "OnClickLibrary", "Next level", {0, -150}, {560, 130}, ui::Palette::Positive,
               [&buttons] { buttons.OnClickLibrary(); });
    clear.memoryVersionButton =
        &ui::Button(card, "LoadMemoryLevel", "Play in memory mode", {0, -300}, {560, 120},
                    ui::Palette::Secondary, [&buttons] { buttons.LoadMemoryLevel(); });
    ui::Button(card, "OnClickRestart", "Play again", {-150, -450}, {280, 110}, ui::Palette::Primary,
               [&buttons] { buttons.OnClickRestart(); });
    ui::Button(card, "OnclickHome", "Home", {150, -450}, {280, 110}, ui::Palette::Primary,
               [&buttons] { buttons.OnclickHome(); });
    // The popup is registered twice: in the board's completion group and as the buttons' own
    // pointer. Replacing it means updating both.
    grid.completionGroup.push_back(&popup);
    buttons.levelClearPopUp = &popup;
}

void BuildNotices(qv::Node& root, GamePlayScreenButtons& buttons, GridManager& grid) {
    // The one-hour notice of the clock.
    qv::Node& timeout = ui::Popup(root, "challengeTimeout", {860, 560}, "Time is up");
    qv::Node& tcard = ui::CardOf(timeout);
    ui::Label(tcard, "message", "An hour has passed on this board.", {0, 40}, {760, 120}, 40,
              ui::Palette::InkSoft);
    // Hides the popup directly, without telling the board, so closing it changes nothing else.
    ui::Button(tcard, "OnCloseTimeout", "OK", {0, -170}, {360, 120}, ui::Palette::Primary,
               [&timeout] { timeout.SetActive(false); });
    grid.challengeTimeout = &timeout;

    // The end of a topic's levels. A topic finished for the first time also gets the
    // congratulation that checks for the end of the whole game, above the topic's panel.
    AllLevelClear& all = BuildAllLevelClear(root);
    AllLevelCompleteManager& complete = BuildAllLevelCompleteManager(root);
    // The two flags are read when the panel is shown, not when the screen is built. Replaying an
    // old level leaves both false, and then only the topic's panel appears.
    buttons.showAllLevelClear = [&all, &complete] {
        all.Show();
        const GameManager& gm = GameManager::Main();
        if (gm.isPlayingNewLevel || gm.playerChooseNewMemoryLevel) complete.node().SetActive(true);
    };
    // Hides both panels whether or not the congratulation was shown, so the caller need not know
    // which case applied.
    buttons.hideAllLevelClear = [&all, &complete] {
        complete.node().SetActive(false);
        all.Hide();
    };
}

}  // namespace

// Fits n cells into 860 of the board's 880 units, leaving 10 on each side, but caps the pitch at
// 150 so small grids do not get huge cells. n = 5 would give 172 and is capped; n = 6 gives about
// 143.3 and n = 10 gives 86. Zero or a negative n counts as 1, which avoids a division by zero and
// yields 150.
float CellPitchFor(int n) {
    return std::min(150.0f, 860.0f / static_cast<float>(std::max(1, n)));
}

PuzzleScreen BuildPuzzleScreen(qv::Node& root, CommonScreens& common) {
    // Added to the root before the screen node, so it lies beneath everything else.
    ui::Panel(root, "background", {0, 0}, {qv::kCanvasWidth, qv::kCanvasHeight},
              ui::Palette::Background);
    qv::Node& screen = root.Add("GridManager");
    screen.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    // Components wake when the finished scene goes live, so every reference below is set by
    // then.
    auto& buttons = screen.AddComponent<GamePlayScreenButtons>();
    // Both components are created before any area, since the builders store pointers in them and
    // capture them in handlers.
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
    // Comes last, when the board already holds its pan, keyboard, clue and popup nodes.
    TutorialScript& tutorial = BuildTutorial(screen, grid);
    // The board's own entry (`puzzle`; the level list it closes in the library is not in this
    // scene): the back key asks whether to leave the level, as with nothing open, and ends a
    // running tutorial as its skip button does.
    TutorialScript* t = &tutorial;
    // The lambda keeps a copy of the pointer, so the component must live as long as this action
    // stays registered. While the tutorial runs the press is used up even if there is no skip
    // button, so the question about leaving cannot appear over it.
    common.back->SetAction(ScreenType::puzzle, [t] {
        if (t->running()) {
            if (t->skipTutorial) t->skipTutorial->Skip();
            return;
        }
        if (BackButtonManager* back = BackButtonManager::Instance()) back->AskToLeave();
    });
    // These are plain pointers to components attached to the tree; the struct does not own them,
    // and they are valid only as long as the nodes under root exist.
    return {&grid, &buttons, &tutorial};
}
