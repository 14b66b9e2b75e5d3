// Puzzle screen buttons.
#include "crossword/GamePlayScreenButtons.h"

#include "crossword/SaveGameState.h"
#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "ui/BackButtonManager.h"
#include "ui/BaseUIScreen.h"
#include "ui/LoadingPanel.h"

namespace {

// The handlers here turn button presses into changes of the shared GameManager flags, the engine's
// time scale and the visible panels, then hand on to the puzzle library, a hook or a scene load.
// Pausing stops time and marks a panel as open; resuming, restarting and both home handlers undo
// those two. Handlers that move to another board empty the loader's puzzle list first, so anything
// read from that list must be read earlier.
GamePlayScreenButtons* instance = nullptr;

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// Shows or hides a panel that is a screen (its show and hide steps run) or a plain node.
void ShowScreen(qv::Node* node, bool shown) {
    if (!node) return;
    if (auto* screen = node->GetComponent<BaseUIScreen>())
        shown ? screen->Activate() : screen->Deactivate();
    else
        node->SetActive(shown);
}

// Empties the list only when a loader already exists; puzzleToLoad keeps its value.
void ClearLoader() {
    if (XMLParser* loader = XMLParser::Existing()) loader->puzzles.clear();
}

// May return null, so callers test the result. By then their flags and panels have already
// changed.
PuzzleLibrary* Library() {
    PuzzleLibrary* library = PuzzleLibrary::Instance();
    if (!library) qv::Log("puzzle screen: no puzzle library in this scene");
    return library;
}

}  // namespace

GamePlayScreenButtons* GamePlayScreenButtons::Instance() {
    return instance;
}

void GamePlayScreenButtons::Awake() {
    instance = this;
}

void GamePlayScreenButtons::OnDestroy() {
    // If a newer screen has already registered itself in Awake, the old one's destruction must not
    // erase that pointer.
    if (instance == this) instance = nullptr;
}

void GamePlayScreenButtons::CloseBothPanels() {
    SetShown(pausePanel, false);
    SetShown(levelClearPopUp, false);
}

void GamePlayScreenButtons::OnClickPause() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    // With another panel already open the press ends here, leaving that panel's flag and the
    // running clock untouched.
    if (gm.openedPanels) return;
    SetShown(pausePanel, true);
    gm.openedPanels = true;
    // Scaled time stands still until a handler sets the scale back to 1.
    engine().time().SetTimeScale(0);
}

void GamePlayScreenButtons::OnClickResume() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.DontTakeTouch = false;
    gm.openedPanels = false;
    engine().time().SetTimeScale(1);
    CloseBothPanels();
}

void GamePlayScreenButtons::OnClickRestart() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.DontTakeTouch = false;
    // The saved progress goes before the library restarts the level, so the old letters are no
    // longer stored when the board is loaded again.
    SaveGameState::Instance().DeleteState();
    gm.openedPanels = false;
    engine().time().SetTimeScale(1);
    CloseBothPanels();
    ClearLoader();
    if (PuzzleLibrary* library = Library()) library->RestartLevel();
}

// Only asks the question; the scene changes in OnExitYesBtnClick. Time runs again while the
// question is open.
void GamePlayScreenButtons::HomeButtonClick() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.openedPanels = false;
    engine().time().SetTimeScale(1);
    gm.isChallengeMode = false;
    SetShown(pausePanel, false);
    if (BackButtonManager* back = BackButtonManager::Instance())
        back->RegisterScreen(BackButtonManager::ScreenType::onexit);
    ShowScreen(exitConfirmation, true);
}

// Leaves at once, without the confirmation that HomeButtonClick shows.
void GamePlayScreenButtons::OnclickHome() {
    PlayTapSound();
    ShowLoadingPanel();
    GameManager& gm = GameManager::Main();
    gm.openedPanels = false;
    // The level-clear popup set DontTakeTouch; the home screen's back key must work again.
    gm.DontTakeTouch = false;
    engine().time().SetTimeScale(1);
    gm.isChallengeMode = false;
    gm.isGameBegin = 1;
    ClearLoader();
    CloseBothPanels();
    if (closeBonusCongratulation) closeBonusCongratulation();
    engine().scenes().LoadScene(1);
}

void GamePlayScreenButtons::OnClickLibrary() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.DontTakeTouch = false;
    const bool wasNew = gm.isPlayingNewLevel || gm.playerChooseNewMemoryLevel;
    // player_chose_level counts from 0: value 4 is level 5, and 5 % 5 is 0, so levels 5, 10 and 15
    // qualify.
    const bool bonusNumber = (gm.player_chose_level + 1) % bonusGamePlayLevel == 0;
    // A scene without the quiz goes on as after any other level.
    if (openBonusQuiz && wasNew && bonusNumber && Prefs::Has(PrefKeys::hasBonusLevel) &&
        Prefs::Get(PrefKeys::hasBonusLevel) == 1) {
        gm.openedPanels = false;
        CloseBothPanels();
        // Spends the flag that completing the level set, so the next press falls through to the
        // ordinary next-level path instead of offering the quiz again.
        Prefs::Set(PrefKeys::hasBonusLevel, 0);
        openBonusQuiz();  // after the panels closed: the offer marks itself a modal panel
        return;
    }
    XMLParser* loader = XMLParser::Existing();
    // Read before ClearLoader below, which would make the count 0 and hide the end of the topic.
    const size_t levels = loader ? loader->puzzles.size() : 0;
    const int current = loader ? loader->puzzleToLoad : 0;
    // With 10 puzzles, index 9 is the last, since 9 + 1 equals 10. Without a loader the test is 1
    // against 0, so the library is still asked for the next puzzle.
    if (static_cast<size_t>(current) + 1 == levels) {
        SetShown(levelClearPopUp, false);
        if (showAllLevelClear) showAllLevelClear();
        return;
    }
    ShowLoadingPanel();
    ClearLoader();
    if (PuzzleLibrary* library = Library()) library->OnLoadNextPuzzle();
    CloseBothPanels();
}

void GamePlayScreenButtons::LoadMemoryLevel() {
    PlayTapSound();
    // The level-clear popup set DontTakeTouch; the memory-mode board's back key must work.
    GameManager::Main().DontTakeTouch = false;
    ClearLoader();
    if (PuzzleLibrary* library = Library()) library->OnLoadMemoryPuzzle();
}

void GamePlayScreenButtons::ExitChallenge() {
    PlayTapSound();
    if (challengeExitPanel)
        challengeExitPanel->SetActive(true);
    else
        qv::Log("puzzle screen: no challenge exit panel in this scene");
}

// Finishes what HomeButtonClick began; that handler has already set the time scale back to 1.
void GamePlayScreenButtons::OnExitYesBtnClick() {
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = false;
    gm.isGameBegin = 1;
    engine().scenes().LoadScene("Home");
}

// Answering no returns to the board rather than to the pause panel, which HomeButtonClick has
// already hidden.
void GamePlayScreenButtons::OnExitNoBtnClick() {
    PlayTapSound();
    SetShown(lineDrawer, true);
    ShowScreen(exitConfirmation, false);
}
