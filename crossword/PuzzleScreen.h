// The node tree and components of the puzzle screen: top bar, board, clue area, letter pan,
// keyboard, screen buttons and the board's popups. The "InGame" scene builds it after the common
// screens; tests build it the same way.
#pragma once

#include "ui/CommonScreens.h"

class GridManager;
class GamePlayScreenButtons;
class TutorialScript;

struct PuzzleScreen {
    GridManager* grid = nullptr;
    GamePlayScreenButtons* buttons = nullptr;
    TutorialScript* tutorial = nullptr;
};

// Builds the puzzle screen under `root` and wires its back-key actions into `common`.
PuzzleScreen BuildPuzzleScreen(qv::Node& root, CommonScreens& common);

// The cell pitch the board uses for a grid of side `n` (canvas units).
float CellPitchFor(int n);
