// GridManager: the controller of the puzzle screen, one per opening of the "InGame" scene
// (GridManager::Instance()). It builds the board from the loader's chosen record, numbers it,
// attaches the clues, restores saved progress, and then runs play: selection in both directions,
// judging drawn words, revealing solved words cell by cell, typed letters, moving on to the next
// word, hints, the clocks, completion with the level reward or the challenge hand-over, and the
// saving of progress.
//
// The board owns its cells (child nodes of `board`) for one opening; it rebuilds them each time.
// Its methods are spread over GridManager.cpp (construction), GridSelection.cpp (selection and
// answers), GridHints.cpp, GridCompletion.cpp (clocks, completion, statistics) and
// GridProgress.cpp (saving and restoring).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crossword/BackKeyRegistration.h"
#include "crossword/BoardLayout.h"
#include "crossword/Pan.h"
#include "crossword/PuzzleStatistics.h"
#include "crossword/SaveGameState.h"
#include "crossword/XMLParser.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Routine.h"

class SingleCell;
class LineDrawer;
class TextPreview;
class ZoomPanView;
namespace qv {
class Node;
}

class GridManager : public qv::Component {
  public:
    // One numbered cell and the clues of the words that start there.
    struct FoundPuzzle {
        SingleCell* startingCell = nullptr;
        std::int32_t puzzleIndex = 0;     // its number
        bool isAcross = false;            // an across word starts here
        bool isDown = false;              // a down word starts here
        bool isDiscriptionShown = false;  // memory mode: the selected direction's clue is shown
        std::optional<std::string> acrossPrimaryClue;
        std::optional<std::string> downPrimaryClue;
    };

    // The cell pitch and template for one grid side.
    struct GridCellSizes {
        int gridRange = 0;
        float cellSize = 0;
        qv::Node* cellTemplate = nullptr;
    };

    // The board of the loaded scene, or null.
    static GridManager* Instance();

    // The level reward in normal and memory mode.
    static constexpr int ROOKIE = 250;
    static constexpr int HARD = 250;
    static constexpr int kHintCost = 25;
    // Value text size of Maths cells, whose two-digit numbers need a smaller face.
    static constexpr float kMathsFontSize = 34;
    // What the clue area says in memory mode while the selected word's clue is not bought.
    static constexpr const char* kClueHiddenNote =
        "This clue is hidden: tap the bulb to reveal it.";

    // ------------------------------------------------------------------ configuration (scene)
    bool isAutoSelectFirstPuzzle = true;
    bool penFont = true;
    qv::Color plainColor = qv::Color::White();
    qv::Color selectedPrimary{255, 190, 60, 255};
    qv::Color selectedSecondary{170, 214, 255, 255};
    qv::Color penColor{28, 36, 72, 255};
    qv::Color pencilColor{130, 130, 140, 255};
    qv::Color errorsColor{214, 40, 40, 255};
    qv::Color solvedColor{22, 128, 62, 255};  // values filled by the game
    std::vector<GridCellSizes> GridCoreInfo;

    // ------------------------------------------------------------------ scene references
    qv::Node* board = nullptr;  // parent of the cells
    qv::Node* levelText = nullptr;
    qv::Node* topicText = nullptr;
    qv::Node* modeText = nullptr;
    qv::Node* timerText = nullptr;
    qv::Node* scoreText = nullptr;
    qv::Node* descriptionBackground = nullptr;  // the clue text area
    qv::Node* description = nullptr;            // its text
    qv::Node* clueDisplay = nullptr;            // the clue label (the keyboard's)
    qv::Node* hint = nullptr;                   // the hint button
    qv::Node* videoHint = nullptr;              // the video-hint button
    qv::Node* pauseButton = nullptr;
    qv::Node* challengeBackButton = nullptr;
    qv::Node* hintPopup = nullptr;
    qv::Node* insufficientPane = nullptr;
    qv::Node* InteractionControl = nullptr;  // blocks taps on the board while a word is revealed
    qv::Node* LoadingLevels = nullptr;       // the board's overlay while it is being prepared
    qv::Node* acrossSelectionToggle = nullptr;
    qv::Node* directionText = nullptr;  // the switch's caption: "Across" or "Down"
    qv::Node* clueHiddenNotice =
        nullptr;  // memory mode: says the clue is hidden, and how to see it
    qv::Node* errorToggle = nullptr;
    qv::Node* lineDrawerNode = nullptr;
    qv::Node* keyboardLetters = nullptr;     // letter keys (word topics)
    qv::Node* keyboardDigits = nullptr;      // digit keys (Maths topics)
    std::vector<qv::Node*> completionGroup;  // the level-clear popup and its decorations
    qv::Node* challengeCompletedPopup = nullptr;
    qv::Node* ReceiverChallengePopup = nullptr;
    qv::Node* challengeTimeout = nullptr;  // the one-hour notice
    Pan* pan = nullptr;
    TextPreview* textPreview = nullptr;
    ZoomPanView* zoomPanView = nullptr;

    // Hooks other screens attach to (all may stay empty).
    std::function<void()> decideAfterLevelAd;  // the ad chooser, for the every-second-level ad
    std::function<void()> tutorialCellTapped;  // the tutorial's cell-tap step
    std::function<void()> hideTutorialHand;
    std::function<void()> watchVideoForHint;  // the rewarded video that pays for a hint
    // A challenge time did not reach the backend: `code` is the failure (or the server's answer
    // code), `sending` tells the challenger's send from the opponent's report, and `retry` makes
    // the same call again with the same values. Empty: the board stays as it is.
    std::function<void(int code, bool sending, std::function<void()> retry)> challengeReportFailed;

    // ------------------------------------------------------------------ board state
    XMLParser::aPuzzle currentPuzzle;
    bool built = false;  // the board was built; false when the record could not make one
    std::string buildError;
    int gridSize = 0;
    std::array<std::string, 100> currentLetter;
    std::array<std::int32_t, 100> predefinedLetter{};
    std::vector<SingleCell*> currentPuzzleCells;
    std::vector<FoundPuzzle> FoundPuzzles;
    int totalWordCount = 0;
    qv::Node* usedGridCell = nullptr;
    float usedGridCellSize = 0;
    GameLevel game;
    std::vector<StartingCellStats> startingCellData;

    // ------------------------------------------------------------------ selection state
    SingleCell* selectedCell = nullptr;  // after every selection: the first cell of the word
    SingleCell* typingCell = nullptr;    // where the next typed token goes
    bool acrossSelecion = true;
    std::vector<SingleCell*> selectedWordCells;
    std::vector<SingleCell*> prevSelectedWordCells;
    std::int32_t selectedWordPuzzleIndex = 0;
    std::vector<SingleCell*> selectionHistory;
    std::int32_t lastIndexTraced = 0;
    std::vector<std::int32_t> cellsTraced;
    bool isfilling = false;
    bool isComplete = false;
    bool hintButtonPressed = false;
    bool displayErrorsOff = true;

    // ------------------------------------------------------------------ clocks
    float capturedTime = 0;
    std::int32_t seconds = 0, minutes = 0, hours = 0;
    std::string niceTime;
    bool checkTimer = false;
    float timer = 0;          // challenge count-down: seconds left
    float negativeTimer = 0;  // challenge overtime
    bool negativeScore = false;
    double challengetime = 0;
    bool isPaused = false;
    std::int32_t whenPausing = 0, whenUnPausing = 0;
    PuzzleStatistics currentStatistics;
    // The finished level's time for the level-clear card (whole seconds), whether it counts as a
    // record, and the best time kept before it.
    int solvedSeconds = 0;
    bool timeIsRecord = false;
    std::optional<int> bestBefore;

    // ------------------------------------------------------------------ construction
    // Tokenises the record, builds the cells, numbers them, attaches clues and restores or
    // starts fresh. False (with `buildError`) when the record cannot make a board.
    bool BuildBoard();
    void BuildTheGrid(const BoardLayout& layout);
    void NumberTheCells(const BoardLayout& layout);
    void CheckedAndSettAllPuzzlesDataFromXML(const BoardLayout& layout);
    void IsAutomicSelection();
    bool IsMemoryMode() const;
    bool IsMathsTopic() const;
    bool IsChallenge() const;         // a challenge game (challenge mode)
    bool AnsweringChallenge() const;  // a received challenge is being answered (count-down)
    SingleCell* CellAt(int row, int column) const;
    SingleCell* CellByName(std::string_view name) const;
    const FoundPuzzle* FoundFor(std::int32_t number) const;
    FoundPuzzle* FoundFor(std::int32_t number);
    // Shows the level's given letters (hidden while a tutorial runs).
    void ShowGivenLetters();
    // Shows (true) or hides the clue text area.
    void SetClueAreaVisible(bool visible);
    bool ClueAreaVisible() const;

    // ------------------------------------------------------------------ selection and answers
    void OnSetSelectedCell(SingleCell* cell);
    void OnChangeSelectionType();
    void CheckAnswer(const std::vector<std::string>& tokens);
    void OnGiveHintWord();
    void OnKeyboardInputValue(const std::string& token);
    // Shows digits typed for a Maths token in the cell the next token goes to, without filling
    // it; empty shows the cell's own value again.
    void PreviewTypedToken(const std::string& digits);
    SingleCell* TypingTarget() const;  // the cell the next typed token goes to
    // The desktop keyboard (GridKeyboard.cpp): Backspace clears the current cell, or steps back
    // to the previous one and clears it; an arrow moves the current cell (turning first to the
    // word that runs its way); Tab and Space switch direction where the current cell is.
    void OnKeyboardErase();
    void MoveTypingCell(int dRow, int dColumn);
    void SwitchDirectionAtCursor();
    // Makes `cell` of the selected word the current cell (typing goes there).
    void PlaceTypingCell(SingleCell* cell);
    void OnChnageErrorDisplay();
    void UpdateTheKeyboardInputCells();
    void OnMoveToTheNextWord();
    void CheckDown();
    void CheckAcross();
    void CheckForTheRemainingCells();
    void OnUpdateTheClue(bool unused = false);
    // Marks the selected word complete on its first cell in the current direction.
    void MarkSelectedWordComplete();
    bool SelectedWordFull() const;
    bool SelectedWordSolved() const;  // every cell of the selected word holds its solution
    void SetDirection(bool across);
    void ShowDirection();  // the direction switch's caption
    // Puts the topic label right after the level label on the top bar's first line.
    void PlaceTopicAfterLevel();
    static constexpr float kTitleGap = 14;  // canvas units between "LEVEL 3" and ": Topic"

    // ------------------------------------------------------------------ hints
    void OnHintBtnClick();
    void OnCancelHintButton();
    void CheckHintPermission();
    void OnGiveHintLetter();
    void OnGiveHintLetterForVideo();
    void ConfirmTheHintsAndUpdate();
    void CheckHasPurchased();
    void OnCloseInsufficientPane();

    // ------------------------------------------------------------------ completion
    int CountSolvedCells() const;  // blocked cells and cells whose value is the solution
    void OnCheckForCompletion();
    void OnCheckForCompletionBeforeEntering();
    void StartCompletion();
    void ChallengeCompleteInitiation();
    // The challenger's time and the opponent's game_time, in whole seconds, from the clocks'
    // values: the count-up's seconds; the count-down's seconds left, or minus its whole seconds
    // of overtime.
    int ChallengerSeconds() const;
    int OpponentSeconds() const;
    void ShowCompletePopUps();
    // Keeps the finished level's time, and the level's best time per mode (BestTimes).
    void RecordSolvingTime();
    void DoCompleteSequence();
    void PlayAdsAfter2Level();
    void OnDefineAllWords();
    void OnUpdateStatistics();
    void ShowScore(int coins);
    // Re-reads the balance from the backend for the score label (on every balance-changed
    // notification, e.g. after a hint's charge).
    void RefreshBalance();
    // Advances the clocks by one frame of `deltaTime` seconds of game time.
    void TickClock(float deltaTime);
    // Game seconds until the clock's label next changes (0 when the clock has stopped).
    double SecondsToNextClockTick() const;
    static std::string FormatClock(int h, int m, int s);
    static std::optional<double> ParseClock(std::string_view text);
    // Challenges count the time spent away on the clock.
    void OnApplicationPause(bool paused) override;
    // Away from the game, the loading overlay covers the board; coming back restores what was
    // open before.
    void OnApplicationFocus(bool focused) override;

    // ------------------------------------------------------------------ saved progress
    void UpdateGameState();
    void UpdateSingleCell();
    void UpdateSingleCellForWords();
    void ReloadingPreviousLevel();
    // The progress record the cells refill from in their start step (set by the restore).
    const std::optional<SaveData>& restoredRecord() const { return restoredRecord_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    qv::Routine CreateLetterForCells();
    qv::Routine RevealWord(std::vector<SingleCell*> word, bool across);
    qv::Routine OnComplete();
    qv::Routine FlashCells();
    void SendLevelReward();
    // The challenge's calls; a failure offers a retry with the same values.
    void SendChallenge(std::string friendUserId, int wager, int time, int topic, int puzzle,
                       int type);
    void ReportChallenge(int challengeId, int gameTime, bool retried);
    void ApplyRestore();
    void StartFresh();
    void WalkRun(SingleCell* cell, bool across, std::vector<SingleCell*>& run) const;
    SaveData ProgressRecord() const;
    bool SavesProgress() const;
    void GiveHint(bool charge);

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // answers check it
    std::optional<SaveData> restoredRecord_;
    bool flippingSingleRun_ = false;
    SingleCell* previewCell_ = nullptr;  // shows typed digits that are not committed yet
    // Away from the app: the focus lost, with what was open then; the clock at a pause.
    bool away_ = false;
    bool openedBeforeAway_ = false;
    bool loadingBeforeAway_ = false;
    float capturedAtPause_ = 0;
    float timerAtPause_ = 0;  // what was left of the count-down at a pause
    BackKeyRegistration backKey_{BackButtonManager::ScreenType::puzzle};
    std::uint64_t balanceListener_ = 0;
};
