// Level-clear popup texts.
#include "crossword/LevelClearPopUp.h"

#include "crossword/XMLParser.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/LoadingPanel.h"

namespace {
void SetText(qv::Node* node, std::string text) {
    if (node) node->text.value = std::move(text);
}
void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
}  // namespace

void LevelClearPopUp::OnEnable() {
    Refresh();
}

void LevelClearPopUp::Refresh() {
    HideLoadingPanel();
    SetShown(memoryVersionButton, false);
    XMLParser* loader = XMLParser::Existing();
    const int level = loader ? loader->puzzleToLoad : 0;
    const size_t levels = loader ? loader->puzzles.size() : 0;
    if (static_cast<size_t>(level) + 1 > levels) return;
    SetText(levelText, "Level " + std::to_string(level + 1));
    SetText(secondLine, "");
    const GameManager& gm = GameManager::Main();
    const bool memory = Prefs::Get(PrefKeys::difficulty) != 0;
    const bool won = memory ? gm.playerChooseNewMemoryLevel : gm.isPlayingNewLevel;
    SetText(resultText, won ? "YOU WON" : "continue playing next levels");
    SetShown(coinIcon, won);
    SetShown(coinText, won);
    SetText(coinText, won ? kReward : "");
    if (!memory) SetShown(memoryVersionButton, true);
    SetText(typeText, (memory ? "Memory : " : "Normal : ") + gm.currentIndex);
}
