// The end-of-topic and end-of-game congratulation.
#include "session/AllLevelCompleteManager.h"

#include <string>

#include "backend/RestApiMethods.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;

namespace {
// Each activation shows the end-of-topic texts at once, then requests the user record and replaces
// them with the end-of-game texts if the level sum matches. The reply can arrive after the panel
// has been destroyed, so the callback shares the alive_ flag, which OnDestroy clears. The
// session's openedPanels flag follows the panel's activation. SetText skips a label that was not
// wired.
void SetText(qv::Node* label, const std::string& text) {
    if (label) label->text.value = text;
}
}  // namespace

void AllLevelCompleteManager::OnEnable() {
    GameManager& gm = GameManager::Main();
    gm.openedPanels = true;
    // Written on every activation, because an earlier one may have left the end-of-game texts in
    // the labels. These texts also stay when the request fails.
    SetText(message1, "You have completed all levels in " + gm.currentIndex);
    SetText(message2, "Continue playing and complete all topics!");
    SetText(buttonText, "Okay");
    // The copied shared_ptr keeps the flag itself alive, so the callback can still read it after
    // this component is gone.
    auto alive = alive_;
    RestApiMethods::getInstance().GetUserDetail(
        [](BadRequestType kind) {
            qv::Log("all levels complete: reading the user record failed: " +
                    std::to_string(kind.value()));
        },
        [this, alive](const UserGetDetailResponse& detail) {
            // Must come before any use of a member, since `this` is dangling once the flag is
            // false.
            if (!*alive) return;
            int sum = 0;
            // A record with fewer than five topics is summed as far as it goes; entries from the
            // sixth on do not count.
            for (size_t i = 0; i < detail.topic.size() && i < kCountedTopics; ++i)
                sum += detail.topic[i].highestLevel;
            totalLevelsCompleted = sum;
            // Five topics at 32 give 160 and go on to the end-of-game texts; 32, 32, 32, 32 and 31
            // give 159 and keep the topic texts.
            if (sum != kGameLevels) return;
            SetText(message1, "You have completed all levels of Quorvelle!");
            SetText(message2, "Show off your new vocabulary by challenging your friends!");
            SetText(buttonText, "Great");
        });
}

void AllLevelCompleteManager::OnDisable() {
    GameManager::Main().openedPanels = false;
}

void AllLevelCompleteManager::OnDestroy() {
    *alive_ = false;
}

void AllLevelCompleteManager::LaodTopicsScene() {
    PlayTapSound();
    engine().scenes().LoadScene("library");
}

AllLevelCompleteManager& BuildAllLevelCompleteManager(qv::Node& parent) {
    qv::Node& popup = ui::Popup(parent, "AllLevelCompleteManager", {900, 900});
    qv::Node& card = ui::CardOf(popup);
    auto& panel = popup.AddComponent<AllLevelCompleteManager>();
    qv::Node& star = ui::Panel(card, "star", {0, 270}, {180, 180}, ui::Palette::Primary);
    star.visual.sprite = std::string(Sprites::Star);
    panel.message1 = &ui::Label(card, "message1", "", {0, 70}, {800, 170}, 52, ui::Palette::Ink);
    panel.message1->text.bold = true;
    panel.message2 =
        &ui::Label(card, "message2", "", {0, -100}, {800, 140}, 40, ui::Palette::InkSoft);
    // Built with an empty caption: the separate buttonText label carries the words, so that
    // OnEnable can change them.
    qv::Node& button = ui::Button(card, "LaodTopicsScene", "", {0, -320}, {420, 130},
                                  ui::Palette::Positive, [&panel] { panel.LaodTopicsScene(); });
    panel.buttonText =
        &ui::Label(button, "buttonText", "", {0, 0}, {380, 110}, 52, ui::Palette::OnDark);
    panel.buttonText->text.bold = true;
    return panel;
}
