// One board cell.
#include "crossword/SingleCell.h"

#include <algorithm>

#include "crossword/GridManager.h"
#include "platform/Engine.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/Sprites.h"

namespace {
// Runs one board cell: its tap, its opening state and its fill effects. Taps are passed to the
// shared GridManager, which holds the selection and the direction. Start reads the grid's topic
// and restored record to decide how the cell opens, so the index, the blocked flag, the tokens and
// the child nodes must be set before it runs. The corner label and the effect nodes are made when
// first needed and then reused.
constexpr double kEffectSeconds = 0.6;
// The corner number's smallest size in canvas units: 13 pixels in a 540 x 960 window.
constexpr float kMinNumberSize = 26;
}  // namespace

void SingleCell::OnSetAsSelectedCell() {
    GridManager* grid = GridManager::Instance();
    if (grid && !blocked) {
        // Membership is judged by the selection as it stood before this tap.
        bool inWord = false;
        for (SingleCell* c : grid->selectedWordCells)
            if (c == this) inWord = true;
        if (inWord) {
            // A second tap on the selected word switches to the word crossing it here.
            grid->selectedCell = this;
            // Switched before OnSetSelectedCell, so that call comes after the change of direction.
            grid->SetDirection(!grid->acrossSelecion);
        }
        grid->OnSetSelectedCell(this);
    }
    if (Prefs::Get(PrefKeys::intermediate) == 1 &&
        Prefs::Get(PrefKeys::SettingsTutorial) != "false") {
        // BuildTutorial fills these hooks; each is tested because a board may have none.
        if (grid && grid->hideTutorialHand) grid->hideTutorialHand();
        if (grid && grid->tutorialCellTapped) grid->tutorialCellTapped();
    }
}

void SingleCell::Start() {
    GridManager* grid = GridManager::Instance();
    if (!grid || blocked) return;
    const GameManager& gm = GameManager::Main();
    if (grid->IsMathsTopic()) {
        if (numberText) numberText->alpha = 0;
        fontSize = static_cast<std::int32_t>(GridManager::kMathsFontSize);
        if (valueText) {
            valueText->text.fontSize = GridManager::kMathsFontSize;
            valueText->text.bestFit = true;
        }
    } else if (numberText) {
        numberText->alpha = 1;
    }
    // A given letter appears only if its token is already in `inputValue`; while a tutorial is in
    // progress this step leaves it unshown.
    if (isHint && !inputValue.empty() && !gm.tutorialInProgress) {
        SetValueColor(grid->solvedColor);
        ShowValue();
    }
    // Restored progress: the cells the game had filled come back filled.
    const std::optional<SaveData>& saved = grid->restoredRecord();
    if (!gm.isChallengeMode && saved) {
        for (std::int32_t filled : saved->cellsFilled) {
            // With cellsFilled [0,1,2,2,7], cell 2 matches at the first 2 and the break skips the
            // repeat; cell 5 matches nothing and stays as it was.
            if (filled != index_) continue;
            isHint = true;
            inputValue = defaultValue;
            SetValueColor(grid->solvedColor);
            ShowValue();
            grid->lastIndexTraced = index_;
            break;
        }
    }
}

void SingleCell::ShowValue() {
    if (valueText) valueText->text.value = inputValue;
}

void SingleCell::SetBackground(qv::Color color) {
    node().visual.color = color;
}

qv::Color SingleCell::Background() const {
    return node().visual.color;
}

void SingleCell::SetValueColor(qv::Color color) {
    if (valueText) valueText->text.color = color;
}

void SingleCell::SetGlow(bool on) {
    if (glow && !blocked) glow->SetActive(on);
}

void SingleCell::SetNumber(std::int32_t number) {
    cellNumeredWith = number;
    // A 0 on a cell without a label creates nothing; on a labelled cell it empties the text and
    // keeps the node.
    if (number != 0 && !numberText) {
        // Only numbered cells carry the corner label; most cells never need one. It sits inside
        // the top-left corner, clear of the edge, and stays legible on the smallest cells.
        const float side = node().size.x;
        // For a side of 200 the inset is 12 and the text size 52, so the label is 100 wide,
        // centred at x -38, with its left edge 12 inside the cell. For a side of 60 the minimums
        // apply: inset 4, size 26.
        const float inset = std::max(4.0f, side * 0.06f);
        const float size = std::max(kMinNumberSize, side * 0.26f);
        qv::Node& label = node().Add("numberText", qv::NodeKind::Label);
        label.size = {side * 0.5f, size * 1.2f};
        label.localPosition = {-side * 0.5f + inset + label.size.x * 0.5f,
                               side * 0.5f - inset * 0.5f - label.size.y * 0.5f};
        label.text.fontSize = size;
        label.text.minFontSize = size;
        label.text.color = {96, 100, 122, 255};
        label.text.align = qv::TextAlign::Left;
        numberText = &label;
    }
    if (numberText) numberText->text.value = number != 0 ? std::to_string(number) : std::string();
}

qv::Node& SingleCell::Effect(const char* name, float size) {
    // An existing node is returned as it is, so `size` counts only on the first call for a name.
    if (qv::Node* existing = node().Find(name)) return *existing;
    qv::Node& effect = node().Add(name);
    effect.size = {size, size};
    effect.visual.sprite =
        std::string(std::string_view(name) == "sparkle" ? Sprites::Sparkle : Sprites::Star);
    effect.visual.color = {255, 214, 90, 255};
    effect.SetActive(false);
    return effect;
}

void SingleCell::PlayFillEffects() {
    if (!node().live()) return;
    const float size = node().size.x;
    for (const char* name : {"sparkle", "stars"}) {
        // The second letter tells the names apart: on a cell 100 wide, "sparkle" gets 90 and
        // "stars" 130.
        qv::Node& effect = Effect(name, size * (name[0] == 's' && name[1] == 'p' ? 0.9f : 1.3f));
        effect.SetActive(true);
        effect.alpha = 1;
        // The capture binds to the node itself, not to the loop's local name, so it outlasts this
        // turn of the loop. The node must still exist when the fade ends.
        engine().tweens().Fade(effect, 1, 0, kEffectSeconds,
                               [&effect] { effect.SetActive(false); });
    }
}
