// The letter pan.
#include "crossword/Pan.h"

#include <algorithm>
#include <cctype>

#include "crossword/ChooseLetter.h"
#include "crossword/LineDrawer.h"
#include "crossword/PanGeometry.h"
#include "crossword/PluginExtension.h"
#include "crossword/PuzzleTokens.h"
#include "crossword/TextPreview.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace {

// ReturnLetters splits the puzzle text into currentLetter, and Load builds the tiles from it,
// restores or creates the order in `indexes`, fills the preview's word and places the tiles. Two
// numberings meet here: letterTexts and currentLetter go by token, while slotNodes, the position
// lists and the preview's word go by slot. `indexes` leads from slot to token and SlotOf leads
// back. world, subWorld, level and mathsTopic must be set before loading, as they choose the
// stored order and the tile template.
Pan* panInstance = nullptr;

constexpr double kShuffleSeconds = 0.15;
constexpr int kShuffleTilt = 10;  // degrees a tile may swing while it travels

// Used for the tile faces only; currentLetter and the preview keep the token as written. The cast
// to unsigned char is needed because toupper is undefined for negative values.
std::string Upper(std::string_view token) {
    std::string out(token);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

Pan* Pan::instance() {
    return panInstance;
}

void Pan::Awake() {
    panInstance = this;
}

void Pan::OnDestroy() {
    // A newer pan may have taken over the pointer in its Awake, and destroying the older one must
    // not clear it.
    if (panInstance == this) panInstance = nullptr;
}

std::string Pan::OrderKey() const {
    // The underscores keep levels apart: world 1, subWorld 12 and world 11, subWorld 2 would
    // otherwise run together.
    return std::string(PrefKeys::panWordIndexesPrefix) + std::to_string(world) + "_" +
           std::to_string(subWorld) + "_" + std::to_string(level);
}

std::vector<int> Pan::ParseOrder(std::string_view text) {
    std::vector<int> order;
    std::array<bool, PanGeometry::kSlots> seen{};
    size_t start = 0;
    while (start <= text.size()) {
        const size_t bar = text.find('|', start);
        const std::string_view part = text.substr(
            start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        const auto value = PuzzleTokens::ParseDecimal(part);
        // Anything but a permutation of 0..9 would show a token twice and hide another.
        if (!value || *value < 0 || *value >= PanGeometry::kSlots ||
            seen[static_cast<size_t>(*value)])
            return {};
        seen[static_cast<size_t>(*value)] = true;
        order.push_back(*value);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    // The loop lets a short list such as "0|1|2" through, so the count is checked last. More than
    // ten cannot get here, since an eleventh value would repeat one.
    if (order.size() != PanGeometry::kSlots) return {};
    return order;
}

std::string Pan::FormatOrder(const std::vector<int>& order) {
    std::string text;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i) text += '|';
        text += std::to_string(order[i]);
    }
    return text;
}

bool Pan::ReturnLetters(const GameLevel& levelRecord, std::string* error) {
    std::vector<std::string> tokens;
    // A failure returns before anything is changed, so the pan keeps the tokens and tiles it had.
    if (!PuzzleTokens::TokenisePan(levelRecord.word, tokens, error)) return false;
    // Emptied first, so that a text with fewer than ten tokens leaves blanks and not tokens of the
    // previous puzzle. Tokens after the tenth are dropped.
    currentLetter = {};
    for (size_t i = 0; i < tokens.size() && i < currentLetter.size(); ++i)
        currentLetter[i] = tokens[i];
    Load(levelRecord);
    return true;
}

// The record is not read here: the tokens come from currentLetter, which must be filled
// beforehand.
void Pan::Load(const GameLevel&) {
    for (qv::Node* letter : letterTexts)
        letter->Destroy();
    letterTexts.clear();
    numLetters = PanGeometry::kSlots;
    letterLocalPositions.clear();
    letterPositions.clear();
    for (int i = 0; i < numLetters; ++i) {
        const qv::Vec2 local = PanGeometry::SlotLocalPosition(i);
        letterLocalPositions.push_back(local);
        // Canvas positions are worked out once per load, so moving or scaling the centre
        // afterwards calls for another load. Without a centre the local values are used as they
        // are.
        letterPositions.push_back(centrePoint ? centrePoint->LocalToCanvas(local) : local);
    }
    if (lineDrawer) lineDrawer->letterPositions = letterPositions;
    // Maths numbers are spaced in the preview, so that 9 then 7 does not read as 97.
    if (textPreview) textPreview->separator.assign(mathsTopic ? 1 : 0, ' ');

    const std::string& theme = GameManager::Main().currentTheme;
    const bool secondTheme = theme == "Theme2";
    for (int i = 0; i < numLetters; ++i) {
        const std::string& token = currentLetter[static_cast<size_t>(i)];
        qv::Node* templ =
            mathsTopic ? mathsLetterTemplate : (secondTheme ? letter1Template : letterTemplate);
        // The outcome is the same on every pass, so either ten tiles are made or none. That keeps
        // letterTexts[k] the tile of token k.
        if (!centrePoint || !templ) continue;
        auto copy = templ->Clone();
        copy->SetName("letterTexts:" + std::to_string(i));
        copy->SetActive(true);
        copy->scale = {1, 1};
        copy->rotation = 0;
        qv::Node& letter = centrePoint->AddChild(std::move(copy));
        auto& chooser = letter.AddComponent<ChooseLetter>();
        if (mathsTopic)
            chooser.DisplayNumber(token);
        else
            chooser.DisplayLetter(Upper(token), theme);
        letterTexts.push_back(&letter);
    }

    indexes = ParseOrder(Prefs::Store().GetString(OrderKey()));
    // No usable stored order: the list starts as 0 to 9 and is shuffled with the level number as
    // seed, then stored at once so that later loads find it.
    if (indexes.empty()) {
        indexes.resize(PanGeometry::kSlots);
        for (int i = 0; i < PanGeometry::kSlots; ++i)
            indexes[static_cast<size_t>(i)] = i;
        qv::Random seeded(static_cast<std::uint64_t>(level));  // the first order of an install
        PluginExtension::Shuffle(indexes, seeded);
        StoreOrder();
    }
    GetPanWord();
    PlaceLetters();
}

void Pan::GetPanWord() {
    if (!textPreview) return;
    textPreview->CreateStringArray();
    // If indexes[0] is 3, word[0] becomes currentLetter[3]. The preview can then look tokens up by
    // the slot numbers a drawing consists of.
    for (size_t p = 0; p < indexes.size() && p < textPreview->word.size(); ++p)
        textPreview->word[p] = currentLetter[static_cast<size_t>(indexes[p])];
}

void Pan::GetShuffeWord() {
    const std::vector<int> before = indexes;
    // This ends because Load leaves ten entries in `indexes`; a list of fewer than two could never
    // differ from itself. The order differs by token number, so swapping two equal letters counts
    // as new even though the pan looks the same.
    do
        PluginExtension::Shuffle(indexes, engine().random());
    while (indexes == before);
    GetPanWord();
}

void Pan::Shuffle() {
    GetShuffeWord();
    // GetShuffeWord changes only `indexes` and the preview's word; the new order is stored here,
    // before the tiles start to move.
    StoreOrder();
    qv::Random& random = engine().random();
    for (size_t k = 0; k < letterTexts.size(); ++k) {
        const int slot = SlotOf(static_cast<int>(k));
        if (slot < 0) continue;
        // Each tile swings by a random tilt on its way and lands upright on its new slot.
        qv::Node* letter = letterTexts[k];
        letter->rotation = static_cast<float>(random.Range(-kShuffleTilt, kShuffleTilt));
        engine().tweens().MoveLocal(*letter, letterLocalPositions[static_cast<size_t>(slot)],
                                    kShuffleSeconds, [letter] { letter->rotation = 0; });
    }
    PlayTapSound();
}

// Each call sets the state of all slots, so an empty list turns every light off. A lit slot 2 with
// indexes[2] = 7 enlarges letterTexts[7]; a null slot node is skipped, but its tile still changes.
void Pan::HighlightSlots(const std::vector<int>& slots) {
    for (size_t p = 0; p < slotNodes.size(); ++p) {
        const bool lit = std::find(slots.begin(), slots.end(), static_cast<int>(p)) != slots.end();
        qv::Node* slot = slotNodes[p];
        if (slot) {
            slot->visual.color = lit ? litSlotColor : slotColor;
            slot->scale = lit ? qv::Vec2{kLitSlotScale, kLitSlotScale} : qv::Vec2{1, 1};
        }
        const int token = p < indexes.size() ? indexes[p] : -1;
        if (token >= 0 && static_cast<size_t>(token) < letterTexts.size()) {
            const float s = lit ? kLitTileScale : 1.0f;
            letterTexts[static_cast<size_t>(token)]->scale = {s, s};
        }
    }
}

void Pan::StoreOrder() {
    Prefs::Store().SetString(OrderKey(), FormatOrder(indexes));
}

int Pan::SlotOf(int token) const {
    const auto it = std::find(indexes.begin(), indexes.end(), token);
    return it == indexes.end() ? -1 : static_cast<int>(it - indexes.begin());
}

// Puts the tiles straight onto their slots for a fresh load, where Shuffle lets them travel.
void Pan::PlaceLetters() {
    for (size_t k = 0; k < letterTexts.size(); ++k) {
        const int slot = SlotOf(static_cast<int>(k));
        if (slot >= 0)
            letterTexts[k]->localPosition = letterLocalPositions[static_cast<size_t>(slot)];
    }
}
