// PreviousSelectionScreen: the resume panel. It offers the level interrupted in normal mode
// (button 0) and the one interrupted in memory mode (button 1), each labelled with its topic and
// level number, and a way to the library. A resume button hands the saved topic and level to the
// library scene, whose resume check opens it. On Home it opens from the home screen's continue
// button; while shown it is registered with the back key as `confirmationPop`.
#pragma once

#include <array>

#include "crossword/SaveGameState.h"
#include "platform/Component.h"

class PreviousSelectionScreen : public qv::Component {
  public:
    // The card's layout, in canvas units from its top edge.
    static constexpr float kFirstRowDepth = 380;
    static constexpr float kRowStep = 190;
    static constexpr float kLibraryGap = 180;
    static constexpr float kBottomMargin = 130;

    std::array<qv::Node*, 2> buttons{};      // 0 resumes the normal-mode level, 1 the memory one
    std::array<qv::Node*, 2> buttonsText{};  // their labels
    qv::Node* libraryButton = nullptr;       // placed under the offered levels
    SaveData savedNormalTypeData;
    SaveData savedMemoryTypeData;

    // 0 normal, 1 memory; other values do nothing.
    void ButtonClick(int num);
    void GoToLevelSelection();
    void Close();

    // Whether the panel has a level to offer (either button would show).
    static bool HasSavedLevel();
    // The label of a resume button: topic name + " : " + level number.
    static std::string LabelFor(const SaveData& record);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Layout(bool normal, bool memory);
    bool registered_ = false;
};

// Builds the panel (root "PreviousSelectionScreen", inactive; buttons "ButtonClick:0",
// "ButtonClick:1", "GoToLevelSelection", "Close") under `parent`.
PreviousSelectionScreen& BuildPreviousSelectionScreen(qv::Node& parent);
