// The library's tutorial check.
#include "crossword/CheckTutorial.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "ui/Widgets.h"

void CheckTutorial::OnEnable() {
    const GameManager& gm = GameManager::Main();
    const bool resumingLevel = gm.previousLevelLoad || (resuming && resuming());
    // Back from a level that could not be played (the tutorial's own, perhaps): no tutorial now.
    if (gm.isChallengeMode || resumingLevel || gm.returnToLevelList ||
        Prefs::Has(PrefKeys::TutorialPlayer)) {
        node().SetActive(false);
        return;
    }
    progress_ = 1;
    if (loader) loader->visual.fillAmount = 0.01f;
    StartCoroutine(FillBar());
    Invoke("OpenTutorial", kDelay, [this] { OpenTutorial(); });
}

void CheckTutorial::OnDisable() {
    // The screen closed first (the back key left the library): no tutorial is set up.
    CancelInvoke("OpenTutorial");
}

qv::Routine CheckTutorial::FillBar() {
    // One step per kBarStep of game time, however long the frames are.
    const double start = engine().time().time();
    while (progress_ < 100) {
        co_await qv::NextFrame();
        const double steps = (engine().time().time() - start) / kBarStep;
        progress_ = std::min(100, static_cast<int>(steps) + 1);
        if (loader) loader->visual.fillAmount = static_cast<float>(progress_) / 100.0f;
    }
}

void CheckTutorial::OpenTutorial() {
    StopAllCoroutines();
    GameManager& gm = GameManager::Main();
    gm.tutorial = true;
    gm.tutorialInProgress = true;
    PuzzleLibrary* library = PuzzleLibrary::Instance();
    const bool opened = library && (gm.choosenMathsLevel ? library->OnLoadTutorialForMaths()
                                                         : library->OnLoadTutorial());
    if (opened) return;
    qv::Log("tutorial: the tutorial level could not be opened");
    gm.tutorial = false;
    gm.tutorialInProgress = false;
    node().SetActive(false);
}

CheckTutorial& BuildCheckTutorial(qv::Node& parent) {
    qv::Node& root = ui::Panel(parent, "CheckTutorial", {0, 0},
                               {qv::kCanvasWidth, qv::kCanvasHeight}, ui::Palette::Background);
    root.blocksPointer = true;  // nothing behind it can be tapped while it waits
    ui::Label(root, "title", "HOW TO PLAY", {0, 260}, {900, 130}, 86, ui::Palette::OnDark)
        .text.bold = true;
    ui::Label(root, "message", "Learn how to play in a few steps", {0, 120}, {900, 90}, 44,
              ui::Palette::Primary);
    qv::Node& track = ui::Panel(root, "loaderTrack", {0, -80}, {820, 48}, {18, 26, 52, 255}, 24);
    qv::Node& bar = ui::Panel(track, "loader", {0, 0}, {820, 48}, ui::Palette::Primary, 24);
    bar.visual.fillAmount = 0;
    auto& check = root.AddComponent<CheckTutorial>();
    check.loader = &bar;
    return check;
}
