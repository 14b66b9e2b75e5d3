// The board's challenge screens, added to the puzzle screen of the "InGame" scene: the popups at
// the end of a challenge game (ChallengeCompletedPopup for each side, ChallengeResultPopup), the
// abandon question (ChallengeAbort), the one-hour limit (ChallengeTimeout) and the retry of a
// time that did not reach the backend (ChallengeRetryPanel), wired into the board and the back
// key.
#pragma once

#include "crossword/PuzzleScreen.h"
#include "ui/CommonScreens.h"

class ChallengeAbort;
class ChallengeResultPopup;
class ChallengeRetryPanel;
class ChallengeTimeout;
class ChallengeCompletedPopup;

struct ChallengeBoard {
    ChallengeCompletedPopup* challengerPopup = nullptr;
    ChallengeCompletedPopup* receiverPopup = nullptr;
    ChallengeResultPopup* result = nullptr;
    ChallengeAbort* abort = nullptr;
    ChallengeTimeout* timeout = nullptr;
    ChallengeRetryPanel* retry = nullptr;
};

// Builds the challenge screens under `parent` (above the board) and wires them into `screen`.
ChallengeBoard BuildChallengeBoard(qv::Node& parent, CommonScreens& common, PuzzleScreen screen);
