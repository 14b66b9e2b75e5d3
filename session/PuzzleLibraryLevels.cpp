// The library's level list: building it, a level tapped, the mode choice, closing the list and
// leaving the library.
#include <algorithm>
#include <string>

#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleButton.h"
#include "session/PuzzleLibrary.h"
#include "session/SettingsScreen.h"
#include "ui/ScreenManager.h"

namespace {

// Parts left null in a scene are skipped, so callers can switch them without checking first.
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// The puzzle's size as an integer (0 when it is not one).
int SizeOf(const XMLParser::aPuzzle& puzzle) {
    if (!puzzle.puzzleSize) return 0;
    try {
        // stoi reads the leading digits and ignores the rest, so "13x13" gives 13. Text with no
        // leading number, or one too large for an int, throws and ends as 0 below.
        return std::stoi(*puzzle.puzzleSize);
    } catch (const std::exception&) {
        return 0;
    }
}

// Puzzle `i`'s button: its fields and display parts, found by name in the clone.
PuzzleButton& Equip(qv::Node& button, int i, const XMLParser::aPuzzle& puzzle) {
    auto& b = button.AddComponent<PuzzleButton>();
    // The index counts from 0 and is what a tap hands to the loader; the printed number is
    // separate text. For i = 4 without a number in the file, the button shows "5".
    b.puzzleNumber = i;
    b.number = puzzle.number.value_or(std::to_string(i + 1));
    b.name = puzzle.title.value_or("");
    b.gridSize = SizeOf(puzzle);
    // A puzzle without a tag has no stored completion, so it counts as not completed.
    b.isCompleted = puzzle.tag && qv::Engine::Get().preferences().GetInt(*puzzle.tag, 0) == 1;
    b.levelButton = &button;
    b.numberDisplay = button.Find("numberDisplay");
    b.nameDisplay = button.Find("nameDisplay");
    b.normalModeImage = button.Find("normalModeImage");
    b.commonBg = button.Find("commonBg");
    b.levelLocked = button.Find("levelLocked");
    b.cellsParent = button.Find("cellsParent");
    if (b.numberDisplay) b.numberDisplay->text.value = b.number;
    if (b.nameDisplay) b.nameDisplay->text.value = b.name;
    // The callback sits on the node that holds the component it refers to, so the two go together.
    button.control.onClick = [&b] { b.OnLoadPuzzle(); };
    return b;
}

}  // namespace

// A topic outside the record counts as having nothing completed, which gives "0 of N" in the
// progress line.
int PuzzleLibrary::HighestLevel() {
    const GameManager& gm = GameManager::Main();
    const int position = gm.TopicPosition();
    if (position < 0 || static_cast<size_t>(position) >= gm.topicType.size()) return 0;
    return gm.topicType[static_cast<size_t>(position)].highestLevel;
}

void PuzzleLibrary::ScrollLevelsToTop() {
    if (puzzlesParent) puzzlesParent->scroll.offset = 0;
}

void PuzzleLibrary::ShowTopics(bool shown) {
    SetShown(puzzlesPanel, !shown);
    SetShown(magazinesPanel, shown);
}

// Fails only when the topic's file cannot be loaded, and by then the old buttons are gone, so the
// caller has to bring the topics back. A missing template or list parent still counts as success,
// with no buttons built.
bool PuzzleLibrary::BuildLevelList(int position) {
    ClearCurrentMagazine();
    if (!LoadTopicFile(position)) return false;
    ScrollLevelsToTop();
    if (!puzzleSample || !puzzlesParent) return true;
    const XMLParser& loader = XMLParser::Instance();
    // 1.5 world units at 220 canvas units each give a pitch of 330.
    const float pitch = SPACE_BETWEEN_PUZZLES_X * kWorldUnit;
    // Positions count from the parent's centre, so this puts the first row 20 units below the
    // upper edge. A parent 1200 high and a button 300 high give 600 - 150 - 20 = 430.
    const float top = puzzlesParent->size.y / 2 - puzzleSample->size.y / 2 - 20;
    for (size_t i = 0; i < loader.puzzles.size(); ++i) {
        const XMLParser::aPuzzle& puzzle = loader.puzzles[i];
        // Puzzle 7 lands in column 7 % 3 = 1 and row 7 / 3 = 2, the middle of the third row.
        const int column = static_cast<int>(i) % PUZZLES_PER_ROW;
        const int row = static_cast<int>(i) / PUZZLES_PER_ROW;
        std::unique_ptr<qv::Node> clone = puzzleSample->Clone();
        clone->SetName(puzzle.number.value_or(std::to_string(i + 1)));
        clone->scale = {1, 1};
        // Subtracting 1 centres the three columns at -330, 0 and 330; it has to change along with
        // PUZZLES_PER_ROW.
        clone->localPosition = {(static_cast<float>(column) - 1) * pitch,
                                top - static_cast<float>(row) * pitch};
        // The template is inactive, so its copy has to be switched on.
        clone->SetActive(true);
        qv::Node& button = puzzlesParent->AddChild(std::move(clone));
        Equip(button, static_cast<int>(i), puzzle);
        CurrentMagazine.push_back(&button);
    }
    // Rounds up so that a part-filled row counts: 7 puzzles give 9 / 3 = 3 rows, 6 give 8 / 3 = 2,
    // none gives 0.
    const int rows =
        (static_cast<int>(loader.puzzles.size()) + PUZZLES_PER_ROW - 1) / PUZZLES_PER_ROW;
    // Three rows of buttons 300 high need 2 * 330 + 300 + 40 = 1000; the 40 is the 20 above the
    // first row and as much below the last.
    puzzlesParent->scroll.contentHeight =
        rows > 0 ? static_cast<float>(rows - 1) * pitch + puzzleSample->size.y + 40 : 0;
    if (progressText) {
        const int levels = static_cast<int>(loader.puzzles.size());
        // A record higher than the file's level count is cut down, so 25 against 20 levels reads
        // "20 of 20".
        const int done = std::clamp(HighestLevel(), 0, levels);
        progressText->text.value =
            std::to_string(done) + " of " + std::to_string(levels) + " levels completed";
    }
    UpdateScrollBar();
    return true;
}

void PuzzleLibrary::OnPuzzleSelected(PuzzleButton& button) {
    GameManager& gm = GameManager::Main();
    // The level is stored before the branch, so it is already set when a mode is picked later in
    // the selection panel.
    gm.player_chose_level = button.puzzleNumber;
    XMLParser::Instance().puzzleToLoad = button.puzzleNumber;
    PlayTapSound();
    // With 4 as the highest completed level, level 4 offers the mode choice and level 5 starts at
    // once.
    if (button.LevelNumber() <= HighestLevel()) {
        SetShown(selectionPanel, true);
        return;
    }
    // A level not yet completed starts in normal mode without a choice (a deluxe level would
    // play its unlocking first; none is shipped).
    OrdinaryPlay();
    // The settings screen reads the same preference and shows 0 as rookie mode.
    Prefs::Set(PrefKeys::difficulty, 0);
    engine().scenes().LoadScene("InGame");
}

void PuzzleLibrary::ExitSelectionPanel() {
    PlayTapSound();
    SetShown(selectionPanel, false);
}

void PuzzleLibrary::OnLoadLibraryMagazinesList() {
    PlayTapSound();
    SetShown(selectionPanel, false);
    ShowTopics(true);
    ClearCurrentMagazine();
    XMLParser::Instance().puzzles.clear();
}

// One press undoes one layer: the mode choice first, then the list itself.
void PuzzleLibrary::OnPuzzleBackKey() {
    if (selectionPanel && selectionPanel->activeSelf()) {
        ExitSelectionPanel();
        return;
    }
    OnLoadLibraryMagazinesList();
}

void PuzzleLibrary::OnSettingsBtnClick() {
    PlayTapSound();
    if (ScreenManager* screens = ScreenManager::Instance())
        if (SettingsScreen* settings = screens->GetScreen<SettingsScreen>()) {
            screens->ActivateScreen(*settings);
            return;
        }
    qv::Log("library: no settings screen in this scene");
}

void PuzzleLibrary::LeaveLibrary(bool toMainChallenge) {
    GameManager& gm = GameManager::Main();
    // Only a library opened for a challenge leaves a return flag, and just one of the two; outside
    // challenge mode both stay as they were.
    if (gm.isChallengeMode) {
        gm.isChallengeMode = false;
        (toMainChallenge ? gm.returnToMainChallenge : gm.returnToChallenge) = true;
    }
    gm.isGameBegin = 1;
    engine().scenes().LoadScene(1);
}

void PuzzleLibrary::OnBackButtonClick() {
    PlayTapSound();
    LeaveLibrary(false);
}

void PuzzleLibrary::OnBackToChallenge() {
    PlayTapSound();
    LeaveLibrary(true);
}

// Unlike LeaveLibrary, this leaves challenge mode and its return flags untouched and empties the
// loader.
void PuzzleLibrary::OnLoadHome() {
    PlayTapSound();
    XMLParser::Instance().puzzles.clear();
    GameManager::Main().isGameBegin = 1;
    engine().scenes().LoadScene("Home");
}
