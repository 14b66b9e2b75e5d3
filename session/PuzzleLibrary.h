// PuzzleLibrary: the eleven topics ("magazines") with their puzzle files, the library screen
// (topic cards, level list, mode choice) and the hand-overs that open a level on the board: each
// loads the topic's file into the puzzle loader, sets the level to open and the play mode, and
// loads the "InGame" scene.
//
// One per scene that offers a hand-over ("Home", "library", "InGame"); it registers itself as
// Instance() while its scene is loaded. Only the library scene sets the screen fields below; with
// them left null the component is the hand-over service alone.
//
// The class is split by concern: PuzzleLibrary.cpp (topics and hand-overs),
// PuzzleLibraryTopics.cpp (topic cards, topic tapped, challenge pick) and
// PuzzleLibraryLevels.cpp (level list, mode choice, leaving the library).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"

namespace qv {
class Node;
}
class MagazineUnit;
class PuzzleButton;

class PuzzleLibrary : public qv::Component {
  public:
    // One topic of a stack topic (no shipped topic is one).
    struct SingleMagazine {
        std::string dataFile;
        std::string displayName;
        std::string displayImage;
    };
    // One topic: its puzzle file (a path under the content folder) and how its card looks.
    struct Magazine {
        bool isStack = false;
        bool isDeluxe = false;
        std::vector<SingleMagazine> stackContent;
        std::string dataFile;
        std::string displayName;
        std::string displayImage;
        bool isAvaliable = true;  // kept; nothing reads it
    };

    // Layout: the gap between topic cards (canvas units), the pitch of level buttons in world
    // units (columns and rows alike), and the buttons per row.
    static constexpr float SPACE_BETWEEN_MAGAZINES_X = 25;
    static constexpr float SPACE_BETWEEN_PUZZLES_X = 1.5f;
    static constexpr int PUZZLES_PER_ROW = 3;
    // Canvas units per world unit of the level list.
    static constexpr float kWorldUnit = 220;

    static PuzzleLibrary* Instance();

    std::vector<Magazine> gameMagazinesLibrary;  // the 11 topics in library order
    std::vector<qv::Node*> CurrentMagazine;      // level buttons of the open topic (owned here)

    // --- the library screen (set by the library scene's builder; null elsewhere)
    std::vector<MagazineUnit*> magazineSample;  // the 11 topic cards, in library order
    qv::Node* puzzleSample = nullptr;           // template of a level button (inactive)
    qv::Node* magazinesPanel = nullptr;         // the topics
    qv::Node* puzzlesPanel = nullptr;           // the level list of the open topic
    qv::Node* selectionPanel = nullptr;         // normal or memory mode for a completed level
    qv::Node* searchingPanel = nullptr;         // the random-opponent search (ChooseRandomPlayer)
    qv::Node* magazinesParent = nullptr;        // scroll list the cards are placed in
    qv::Node* puzzlesParent = nullptr;          // scroll list the level buttons are placed in
    qv::Node* scrollBar = nullptr;              // the level list's position indicator
    qv::Node* progressText = nullptr;           // "N of M completed" under the topic banner

    // --- hand-overs. Each loads the topic's file into the loader, sets the level to open and
    // loads "InGame"; false (nothing loaded, the reason logged and told in the scene's notice)
    // when the file cannot be read or parsed or holds no such level.
    bool OnLoadNextPuzzle();         // topicId, player_chose_level + 1, normal mode
    bool RestartLevel();             // topicId, player_chose_level, mode unchanged
    bool OnLoadMemoryPuzzle();       // topicId, player_chose_level, memory mode
    bool OnLoadTutorial();           // "English Easy", level 1, normal mode
    bool OnLoadTutorialForMaths();   // "Maths Easy", level 1, normal mode
    bool previousLevelLoaded();      // the saved level of the resume screen
    void SelectModeOfPlay(int num);  // the mode choice of a completed level: 0 normal

    // Every ordinary hand-over (level, next, restart, memory, resume, tutorial) plays outside any
    // challenge: ChallengeID 0 and challenge mode off.
    static void OrdinaryPlay();

    // Loads topic `position`'s file into the loader, clearing what it held first. A file that is
    // missing, unreadable, damaged or without levels is refused and the player told which topic
    // could not be opened.
    bool LoadTopicFile(int position, std::string* error = nullptr);
    // Loads the puzzle file at `file` into the loader the same way, telling the player likewise
    // (any scene's hand-over).
    static bool LoadPuzzleFile(const std::string& file, std::string* error = nullptr);
    // LoadTopicFile, then checks that the file has level `index` and makes it the one to open.
    bool PrepareLevel(int position, int index, std::string* error = nullptr);
    // The puzzle file of a topic position (empty for a position outside 0..10).
    std::string DataFile(int position) const;

    // --- the library screen's operations (PuzzleLibraryTopics.cpp, PuzzleLibraryLevels.cpp)
    // A topic card was tapped: the user record is read, then the level list (or, in challenge
    // mode, the challenge pick) follows.
    void OnMagazineSelected(MagazineUnit& card);
    // Reads the user record (the loading panel is up), then opens topic `position`.
    void RequestTopic(int position);
    // The record arrived: open topic `position` (level list or challenge pick).
    void OpenMagazine(int position);
    // Empties the level list and builds one button per puzzle of topic `position`.
    bool BuildLevelList(int position);
    // A level button was tapped.
    void OnPuzzleSelected(PuzzleButton& button);
    void ExitSelectionPanel();          // the mode choice's close button
    void OnLoadLibraryMagazinesList();  // back from the level list to the topics
    void OnSettingsBtnClick();
    void OnBackButtonClick();  // back to Home (the challenge screens in challenge mode)
    void OnBackToChallenge();  // back to Home's friends list
    void OnLoadHome();
    // The back key while the topics are on top: closes an open topic description, otherwise
    // leaves the library as the back button does (and empties the back-key list).
    void OnMagazineBackKey();
    // The back key while the level list is on top: closes the mode choice if it is open,
    // otherwise closes the level list.
    void OnPuzzleBackKey();

    // The highest level completed in normal mode in the open topic (0 when not known).
    static int HighestLevel();

  protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Tells the player, in the scene's notice, that the topic of puzzle file `file` cannot be
    // opened and why.
    static void TellUnopenable(const std::string& file, const std::string& problem);
    bool HandOver(int position, int index);
    void ClearCurrentMagazine();
    void BuildMagazines();       // names and fills the topic cards (library scene start)
    void RequestMemoryLevels();  // memory-mode completions for the level colouring
    void ChallengePick(int position);
    void ShowTopics(bool shown);  // topics panel shown, level list hidden (or the reverse)
    void LeaveLibrary(bool toMainChallenge);
    void ScrollLevelsToTop();
    void UpdateScrollBar();
    bool HasScreen() const { return magazinesPanel != nullptr; }

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
