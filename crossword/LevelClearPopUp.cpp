// Level-clear popup texts.
#include "crossword/LevelClearPopUp.h"

#include <algorithm>
#include <string>
#include <utility>

#include "crossword/GridManager.h"
#include "crossword/XMLParser.h"
#include "platform/Engine.h"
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

std::string Clock(int seconds) {
    seconds = std::max(seconds, 0);
    return GridManager::FormatClock(seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

// Rows of the card that a level may not need (canvas units, in the card's full layout): the reward
// of a replay, the memory-mode button in memory mode. Without them the card closes up around the
// rest instead of leaving a hole.
struct Band {
    float y;
    float height;
};
constexpr Band kRewardBand{215, 120};
constexpr Band kMemoryBand{-300, 150};
}  // namespace

void LevelClearPopUp::Awake() {
    if (coinText) coinInk_ = coinText->text.color;
}

void LevelClearPopUp::OnEnable() {
    Refresh();
}

void LevelClearPopUp::OnDisable() {
    EndCountUp();  // closed while rolling: the amount shows as it is when next opened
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
    SetShown(rewardRow, won);
    ShowTimes();
    CloseUp(won, memory);
    const GridManager* grid = GridManager::Instance();
    StopAllCoroutines();
    StartCoroutine(CountUp(won ? GridManager::ROOKIE : 0, grid ? grid->solvedSeconds : 0));
}

void LevelClearPopUp::ShowTimes() {
    const GridManager* grid = GridManager::Instance();
    if (!grid) {
        SetShown(timesRow, false);
        return;
    }
    SetShown(timesRow, true);
    const int time = grid->solvedSeconds;
    const std::optional<int> before = grid->bestBefore;
    const bool record = grid->timeIsRecord && (!before || time < *before);
    const int best =
        grid->timeIsRecord ? (before ? std::min(*before, time) : time) : before.value_or(-1);
    SetText(timeText, Clock(time));
    SetText(bestText, best >= 0 ? Clock(best) : "-");
    // The mark only for a time that beat an earlier one, not for the first time of all.
    SetShown(newBestMark, record && before.has_value());
}

void LevelClearPopUp::CloseUp(bool won, bool memory) {
    qv::Node* card = node().Find("card");
    if (!card) return;
    if (layout_.empty()) {  // the full layout, as built
        cardHeight_ = card->size.y;
        for (const auto& child : card->children())
            layout_.push_back({child.get(), child->localPosition.y});
    }
    // Each band left out takes its height off the card; what lay above it moves down by half of
    // it, what lay below moves up by half, so the card stays centred.
    float height = cardHeight_;
    for (auto& [child, y] : layout_)
        child->localPosition.y = y;
    for (const auto& [band, dropped] :
         {std::pair{kRewardBand, !won}, std::pair{kMemoryBand, memory}}) {
        if (!dropped) continue;
        height -= band.height;
        for (auto& [child, y] : layout_)
            child->localPosition.y += y > band.y ? -band.height * 0.5f : band.height * 0.5f;
    }
    card->size.y = height;
}

qv::Routine LevelClearPopUp::CountUp(int coins, int seconds) {
    // The reward and the time roll up from zero; `coinText` holds the reward all along and shows
    // again when the roll ends.
    if (coinText && coinCount && coins > 0) {
        coinText->text.color = coinInk_.WithAlpha(0);
        coinCount->SetActive(true);
    }
    const double start = engine().time().time();
    for (double t = 0; t < kCountUpSeconds; t = engine().time().time() - start) {
        const double k = t / kCountUpSeconds;
        const double eased = 1 - (1 - k) * (1 - k);
        if (coinCount && coinCount->activeSelf())
            coinCount->text.value = std::to_string(static_cast<int>(coins * eased));
        SetText(timeText, Clock(static_cast<int>(seconds * eased)));
        co_await qv::NextFrame();
    }
    EndCountUp();
    SetText(timeText, Clock(seconds));
}

void LevelClearPopUp::EndCountUp() {
    if (coinCount) coinCount->SetActive(false);
    if (coinText) coinText->text.color = coinInk_;
}
