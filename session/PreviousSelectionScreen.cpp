// The resume panel.
#include "session/PreviousSelectionScreen.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/Topics.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {

// The record of a mode when its button is to be offered.
std::optional<SaveData> Offer(int mode) {
    const bool memory = mode == 1;
    // The key is tested first, so a mode that has never been saved is turned down without loading
    // a record.
    if (!Prefs::Has(memory ? PrefKeys::gamestatem : PrefKeys::gamestaten)) return std::nullopt;
    std::optional<SaveData> record = SaveGameState::Instance().LoadDataForSelection(mode);
    if (!record) return std::nullopt;  // text that is not a record offers nothing
    if (!record->cellsFilled.empty()) return record;
    // A memory-mode level without filled cells is still offered while its start cells exist.
    if (memory && Prefs::Has(PrefKeys::statecellm)) return record;
    // What ends here is a record without filled cells: one in normal mode, or one in memory mode
    // whose start cells are gone.
    return std::nullopt;
}

}  // namespace

std::string PreviousSelectionScreen::LabelFor(const SaveData& record) {
    // levelID counts from 0 and the label from 1, so a record with levelID 4 ends in " : 5".
    return std::string(Topics::DisplayName(record.topicId)) + " : " +
           std::to_string(record.levelID + 1);
}

bool PreviousSelectionScreen::HasSavedLevel() {
    return Offer(0).has_value() || Offer(1).has_value();
}

void PreviousSelectionScreen::OnEnable() {
    HideLoadingPanel();
    // registered_ pairs each registration with one removal. Without a back button manager it stays
    // false, and OnDisable then removes nothing.
    if (!registered_)
        if (auto* back = BackButtonManager::Instance()) {
            back->RegisterScreen(BackButtonManager::ScreenType::confirmationPop);
            registered_ = true;
        }
    bool offered[2] = {false, false};
    for (int mode = 0; mode < 2; ++mode) {
        // Both modes are read again at every showing. A mode with nothing to offer gets an empty
        // SaveData, so no record from an earlier showing lingers in the public fields.
        const std::optional<SaveData> record = Offer(mode);
        (mode == 0 ? savedNormalTypeData : savedMemoryTypeData) = record.value_or(SaveData{});
        const size_t i = static_cast<size_t>(mode);
        offered[i] = record.has_value();
        if (record && buttonsText[i]) buttonsText[i]->text.value = LabelFor(*record);
        if (buttons[i]) buttons[i]->SetActive(offered[i]);
    }
    // Layout needs both results, so it waits until the loop has finished.
    Layout(offered[0], offered[1]);
}

void PreviousSelectionScreen::Layout(bool normal, bool memory) {
    qv::Node* card = node().Find("card");
    if (!card) return;
    // Heights measured from the card's top edge: the title, the message, the offered levels
    // one under the other, then the library button; the card fits round them and stays centred.
    float y = -kFirstRowDepth;
    std::vector<std::pair<qv::Node*, float>> rows;
    for (size_t i = 0; i < 2; ++i) {
        // A mode that is not offered takes up no depth, so a lone memory button moves up into the
        // first row.
        if (!(i == 0 ? normal : memory) || !buttons[i]) continue;
        rows.emplace_back(buttons[i], y);
        y -= kRowStep;
    }
    // After the loop y is one step below the last row, so that step is taken back before the gap
    // is applied. With both levels the rows are at -380 and -570, y ends at -760 and the library
    // button goes to -750. With no rows it takes the first row's place at -380.
    const float library = rows.empty() ? y : y + kRowStep - kLibraryGap;
    const float height = -library + kBottomMargin;
    card->size.y = height;
    // Depths count down from the top edge, while child positions count from the card's centre, so
    // half the height is added. With both levels the height is 880 and top is 440, which puts the
    // rows at 60 and -130 and the library button at -310.
    const float top = height / 2;
    for (auto& [button, depth] : rows)
        button->localPosition.y = top + depth;
    if (libraryButton) libraryButton->localPosition.y = top + library;
    if (qv::Node* title = card->Find("title")) title->localPosition.y = top - 90;
    if (qv::Node* message = card->Find("message")) message->localPosition.y = top - 220;
    if (qv::Node* close = card->Find("Close")) close->localPosition.y = top - 70;
}

void PreviousSelectionScreen::OnDisable() {
    if (registered_)
        if (auto* back = BackButtonManager::Instance())
            back->RemoveScreen(BackButtonManager::ScreenType::confirmationPop);
    // Cleared even when the manager is already gone, so that the next showing registers again.
    registered_ = false;
}

void PreviousSelectionScreen::ButtonClick(int num) {
    if (num != 0 && num != 1) return;
    // The record is loaded again here, not taken from the fields OnEnable filled. If it can no
    // longer be read, the tap changes nothing.
    const std::optional<SaveData> record = SaveGameState::Instance().LoadDataForSelection(num);
    if (!record) return;
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    // These fields carry the choice across the scene change, so they are set before LoadScene.
    // PuzzleLibrary::previousLevelLoaded later reads the topic, level and difficulty from them.
    gm.previousLevelLoad = true;
    gm.previousLoadedDifficulty = num;
    gm.currentTopicIndex = record->topicId;
    gm.player_chose_level = record->levelID;
    // The library restores the mode from previousLoadedDifficulty.
    Prefs::Set(PrefKeys::difficulty, 0);
    engine().scenes().LoadScene("library");
}

void PreviousSelectionScreen::GoToLevelSelection() {
    PlayTapSound();
    // Cleared so that a resume chosen earlier is not taken up when the player only wants the list.
    GameManager::Main().previousLevelLoad = false;
    engine().scenes().LoadScene("library");
}

void PreviousSelectionScreen::Close() {
    PlayTapSound();
    node().SetActive(false);
}

PreviousSelectionScreen& BuildPreviousSelectionScreen(qv::Node& parent) {
    qv::Node& popup = ui::Popup(parent, "PreviousSelectionScreen", {900, 980}, "Continue playing");
    qv::Node& card = ui::CardOf(popup);
    auto& screen = popup.AddComponent<PreviousSelectionScreen>();
    ui::Label(card, "message", "Pick up where you left off:", {0, 260}, {800, 90}, 42,
              ui::Palette::InkSoft);
    const char* modes[2] = {"NORMAL", "MEMORY"};
    for (int i = 0; i < 2; ++i) {
        // Starting places only, 110 and -80; Layout moves the buttons each time the panel is
        // enabled.
        const float y = 110.0f - PreviousSelectionScreen::kRowStep * static_cast<float>(i);
        qv::Node& button =
            ui::Button(card, "ButtonClick:" + std::to_string(i), "", {0, y}, {760, 160},
                       i == 0 ? ui::Palette::Primary : ui::Palette::Secondary,
                       [&screen, i] { screen.ButtonClick(i); });
        ui::Label(button, "mode", modes[i], {0, 38}, {700, 60}, 34, ui::Palette::OnDark).text.bold =
            true;
        screen.buttonsText[static_cast<size_t>(i)] =
            &ui::Label(button, "buttonsText", "", {0, -22}, {700, 80}, 46, ui::Palette::OnDark);
        // OnEnable and Layout reach the buttons through this array, whose index is the mode, as is
        // the number passed to ButtonClick.
        screen.buttons[static_cast<size_t>(i)] = &button;
    }
    screen.libraryButton =
        &ui::Button(card, "GoToLevelSelection", "CHOOSE ANOTHER LEVEL", {0, -240}, {760, 120},
                    ui::Palette::Positive, [&screen] { screen.GoToLevelSelection(); });
    qv::Node& close = ui::Button(card, "Close", "", {380, 420}, {90, 90}, ui::Palette::Disabled,
                                 [&screen] { screen.Close(); });
    ui::Panel(close, "icon", {0, 0}, {50, 50}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Close);
    return screen;
}
