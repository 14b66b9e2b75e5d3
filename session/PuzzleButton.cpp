// A level button.
#include "session/PuzzleButton.h"

#include <algorithm>
#include <charconv>

#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PuzzleLibrary.h"

namespace {

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

// Whether level `n` of the open topic was completed in memory mode (the server's list, by
// library position; a missing entry colours nothing).
bool CompletedInMemoryMode(int n) {
    const GameManager& gm = GameManager::Main();
    const int position = gm.TopicPosition();
    // The position may be negative or beyond the list the server has filled so far, so both ends
    // are checked before indexing.
    if (position < 0 || static_cast<size_t>(position) >= gm.userCurrentLevelDetails.size())
        return false;
    const auto& levels = gm.userCurrentLevelDetails[static_cast<size_t>(position)].level_completed;
    return std::find(levels.begin(), levels.end(), n) != levels.end();
}

}  // namespace

// Blanks are trimmed first because from_chars does not skip them, and the whole rest must be a
// number. " 12\n" gives 12, while "12a", an empty text or a number too big for int falls back to
// the index, so puzzleNumber 4 gives 5.
int PuzzleButton::LevelNumber() const {
    std::string_view text = number;
    while (!text.empty() && (text.front() == ' ' || text.front() == '\n' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\t'))
        text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return value;
    return puzzleNumber + 1;
}

void PuzzleButton::Start() {
    Refresh(PuzzleLibrary::HighestLevel());
}

// With highest 4, level 4 is completed, 5 is open and 6 is locked. With highest 0 only level 1 is
// open. Every part is set both ways, so the method can be called again when progress changes.
void PuzzleButton::Refresh(int highest) {
    const int n = LevelNumber();
    const bool completed = n <= highest;
    locked_ = n > highest + 1;
    SetShown(normalModeImage, completed);
    SetShown(commonBg, !completed);
    SetShown(levelLocked, locked_);
    SetShown(numberDisplay, !locked_);
    qv::Node* control = levelButton ? levelButton : &node();
    control->control.interactable = !locked_;
    // Memory mode is tested first, so its colour wins over the completed one. The title below does
    // not follow memory mode.
    if (numberDisplay)
        numberDisplay->text.color = CompletedInMemoryMode(n) ? kMemoryCompleted
                                    : completed              ? completedNumberColor
                                                             : numberColor;
    if (nameDisplay)
        nameDisplay->text.color = locked_     ? lockedNameColor
                                  : completed ? completedNameColor
                                              : nameColor;
}

void PuzzleButton::OnLoadPuzzle() {
    // The lock is checked here as well as on the control, so a direct call cannot open a locked
    // level. It relies on the last Refresh; before the first one locked_ is false.
    if (locked_) return;
    if (PuzzleLibrary* library = PuzzleLibrary::Instance()) library->OnPuzzleSelected(*this);
}
