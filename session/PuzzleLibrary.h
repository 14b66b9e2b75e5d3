// PuzzleLibrary: the eleven topics ("magazines") with their puzzle files, and the hand-over that
// opens a level on the board: it loads the topic's file into the puzzle loader, sets the level to
// open and the play mode, and loads the "InGame" scene. One per scene that offers a hand-over
// ("Home", "library", "InGame"); it registers itself as Instance() while its scene is loaded.
//
// The library screen itself (topic cards, level buttons) builds on this class.
#pragma once

#include <string>
#include <vector>

#include "platform/Component.h"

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

    static PuzzleLibrary* Instance();

    std::vector<Magazine> gameMagazinesLibrary;  // the 11 topics in library order
    std::vector<qv::Node*> CurrentMagazine;      // level buttons of the open topic

    // Hand-overs. Each loads the topic's file into the loader, sets the level to open and loads
    // "InGame"; false (nothing loaded, the reason logged) when the file cannot be read or parsed
    // or holds no such level.
    bool OnLoadNextPuzzle();         // topicId, player_chose_level + 1, normal mode
    bool RestartLevel();             // topicId, player_chose_level, mode unchanged
    bool OnLoadMemoryPuzzle();       // topicId, player_chose_level, memory mode
    bool OnLoadTutorial();           // "English Easy", level 1, normal mode
    bool OnLoadTutorialForMaths();   // "Maths Easy", level 1, normal mode
    bool previousLevelLoaded();      // the saved level of the resume screen
    void SelectModeOfPlay(int num);  // the mode choice of a completed level: 0 normal

    // Loads topic `position`'s file into the loader (clearing what it held) and checks that it
    // has level `index`.
    bool PrepareLevel(int position, int index, std::string* error = nullptr);
    // The puzzle file of a topic position (empty for a position outside 0..10).
    std::string DataFile(int position) const;

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool HandOver(int position, int index);
    void ClearCurrentMagazine();
};
