// PuzzleButton: one level button of the library's level list. When it starts it shows the unlock
// rule for its level number N against the highest level H completed in normal mode in the open
// topic: N <= H completed (enabled), N = H + 1 the next level (enabled), N > H + 1 locked
// (number hidden, lock shown, disabled); a level also completed in memory mode has its number
// drawn green. Tapped, it hands its puzzle to the library. Created by the library from its
// template and destroyed with the level list.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class PuzzleButton : public qv::Component {
  public:
    static constexpr qv::Color kMemoryCompleted{66, 207, 23, 255};

    int puzzleNumber = 0;      // the puzzle's 0-based index in the topic file
    std::string number;        // the puzzle's number from the file (the level number)
    std::string name;          // the puzzle's title
    int gridSize = 0;          // the side of its grid
    bool isCompleted = false;  // the puzzle's completion key is 1
    bool isDeluxe = false;     // no shipped level is one

    // Display parts (any may be null).
    qv::Node* numberDisplay = nullptr;
    qv::Node* nameDisplay = nullptr;
    qv::Node* levelButton = nullptr;      // the control; the component's own node when not set
    qv::Node* normalModeImage = nullptr;  // the completed look
    qv::Node* commonBg = nullptr;         // the plain look
    qv::Node* levelLocked = nullptr;      // the lock
    qv::Node* cellsParent = nullptr;
    qv::Node* deluxeLocked = nullptr;
    qv::Node* deluxeUnlocked = nullptr;
    // The number's colour on the plain and on the completed look (outside memory mode).
    qv::Color numberColor{255, 255, 255, 255};
    qv::Color completedNumberColor{40, 40, 52, 255};
    // The title's colour on the plain, the completed and the locked look.
    qv::Color nameColor{255, 255, 255, 255};
    qv::Color completedNameColor{110, 110, 128, 255};
    qv::Color lockedNameColor{190, 198, 222, 255};

    // The level number N: `number` as an integer, or the index + 1 when it is not one.
    int LevelNumber() const;
    // Shows the state of the unlock rule for highest level `highest` (what Start does with the
    // open topic's progress).
    void Refresh(int highest);
    bool IsLocked() const { return locked_; }
    // The button tapped.
    void OnLoadPuzzle();

  protected:
    void Start() override;

  private:
    bool locked_ = false;
};
