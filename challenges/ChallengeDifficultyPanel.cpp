// The challenge difficulty panel.
#include "challenges/ChallengeDifficultyPanel.h"

#include "platform/Engine.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/IndicationMarks.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Holds a choice between two difficulties and carries it into challenge mode. Enabling the panel
// clears the previous choice and its marks; a tap stores the index in choice_ and moves the mark,
// and NEXT does nothing until that has happened. GameManager's openedPanels is raised on enable
// and lowered on disable, with shown_ pairing the two. The builder wires the buttons and registers
// the screen.
void ChallengeDifficultyPanel::OnScreenEnabled() {
    GameManager& gm = GameManager::Main();
    gm.openedPanels = true;
    shown_ = true;
    choice_ = 0;
    for (IndicationMarks* mark : choices)
        if (mark) mark->ResetMark();
    backKey_.Add();
    if (_challengeFriendText)
        _challengeFriendText->text.value =
            gm.ChooseRandomChallenger ? " " : "you will be challenging \n" + gm.challengeFriendName;
}

void ChallengeDifficultyPanel::OnScreenDisabled() {
    backKey_.Remove();
    // A disable with no enable before it must leave openedPanels alone, since another panel may
    // have raised it.
    if (!shown_) return;
    shown_ = false;
    GameManager::Main().openedPanels = false;
}

void ChallengeDifficultyPanel::OnClick(int index) {
    if (index != ROOKIE && index != HARD) return;
    PlayTapSound();
    choice_ = index;
    // The array counts from 0 and index from 1, so OnClick(2) marks choices[1] and resets
    // choices[0].
    for (size_t i = 0; i < choices.size(); ++i)
        if (IndicationMarks* mark = choices[i]) {
            if (static_cast<int>(i) + 1 == index)
                mark->SetMark();
            else
                mark->ResetMark();
        }
    GameManager::Main().challenge_difficulty_level = static_cast<DifficultyLevel>(index);
}

void ChallengeDifficultyPanel::OnNextBtnClick() {
    if (choice_ == 0) return;
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    // An id of 0 makes this player the challenger: ChallengePuzzleLibrary then draws a new puzzle,
    // and the completed popup takes its challenger branch.
    gm.ChallengeID = 0;
    gm.isChallengeMode = true;
    engine().scenes().LoadScene(2);
}

void ChallengeDifficultyPanel::OnBackBtnCLick() {
    PlayTapSound();
    Deactivate();
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen("WagerPanel");
}

ChallengeDifficultyPanel& BuildChallengeDifficultyPanel(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "ChallengeDifficultyPanel", {920, 980}, "Difficulty");
    qv::Node& card = ui::CardOf(popup);
    auto& panel = popup.AddComponent<ChallengeDifficultyPanel>();
    // The button callbacks copy this pointer, because they run after the builder's locals are
    // gone.
    ChallengeDifficultyPanel* p = &panel;
    qv::Node& back = ui::Button(card, "OnBackBtnCLick", "", {-380, 410}, {100, 100},
                                ui::Palette::Secondary, [p] { p->OnBackBtnCLick(); });
    back.visual.cornerRadius = 50;
    ui::Panel(back, "icon", {0, 0}, {60, 60}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Back);
    panel._challengeFriendText =
        &ui::Label(card, "_challengeFriendText", "", {0, 260}, {800, 130}, 46, ui::Palette::Ink);
    const char* names[2] = {"ROOKIE", "HARD"};
    for (int i = 0; i < 2; ++i) {
        // A separate constant per pass, so the callbacks keep 1 and 2, the values of ROOKIE and
        // HARD that OnClick accepts.
        const int index = i + 1;
        qv::Node& button = ui::Button(card, "OnClick:" + std::to_string(index), names[i],
                                      {0, 80.0f - 180.0f * static_cast<float>(i)}, {620, 140},
                                      IndicationMarks::kPlain, [p, index] { p->OnClick(index); });
        button.text.color = ui::Palette::Ink;
        button.visual.outlineColor = ui::Palette::CardLine;
        button.visual.outlineWidth = 5;
        auto& mark = button.AddComponent<IndicationMarks>();
        mark.btnImage = &button;
        panel.choices[static_cast<size_t>(i)] = &mark;
    }
    ui::Button(card, "OnNextBtnClick", "NEXT", {0, -370}, {520, 120}, ui::Palette::Negative,
               [p] { p->OnNextBtnClick(); });
    AddScreen(common, panel);
    common.back->SetPanel(BackButtonManager::ScreenType::difficulty, &popup);
    return panel;
}
