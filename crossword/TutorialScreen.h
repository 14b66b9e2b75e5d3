// The tutorial's parts of the puzzle screen: its four panels (cards over the pan, so the board
// stays in view), the demonstration line and hand, the highlight mask with its instruction, the
// two touch blockers and the skip button; all hidden until a tutorial runs.
#pragma once

namespace qv {
class Node;
}
class GridManager;
class TutorialScript;

// Builds them under `screen` (the puzzle screen's root, canvas-sized at the origin) and hooks the
// board's cell taps to the tutorial. Call after the rest of the screen, so they lie on top.
TutorialScript& BuildTutorial(qv::Node& screen, GridManager& grid);
