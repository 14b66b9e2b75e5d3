// Pan: the letter pan, ten tokens on an ellipse below the board. It tokenises the puzzle's pan
// text, creates one letter object per token, keeps the persistent order in which the tokens sit
// on the ten slots (`indexes`), shuffles it on request, and lights the tiles a drawing passes
// through. One per puzzle screen.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

class TextPreview;
class LineDrawer;
namespace qv {
class Node;
}

// The pan's level record: its `word` is the puzzle's pan text.
struct GameLevel {
    std::string word;
};

class Pan : public qv::Component {
  public:
    static Pan* instance();

    std::array<std::string, 10> currentLetter;  // the pan tokens in file order
    int numLetters = 10;
    std::vector<qv::Vec2> letterLocalPositions;  // slot positions in the pan's local units
    std::vector<qv::Vec2> letterPositions;       // the same in canvas units (the line drawer's)
    std::vector<qv::Node*> letterTexts;          // letter objects, in token order
    std::vector<int> indexes;  // slot p shows token indexes[p]; a permutation of 0..9
    int world = 0, subWorld = 0, level = 0;
    TextPreview* textPreview = nullptr;
    LineDrawer* lineDrawer = nullptr;

    // Scene parts: the parent of the letter objects (the ellipse's centre) and the templates.
    qv::Node* centrePoint = nullptr;
    qv::Node* letterTemplate = nullptr;       // "letter"
    qv::Node* letter1Template = nullptr;      // "letter1" (with "Theme2")
    qv::Node* mathsLetterTemplate = nullptr;  // "mathsLetter"
    std::vector<qv::Node*> slotNodes;         // "slot:0" ... "slot:9", the circles under the tiles
    bool mathsTopic = false;

    static constexpr float kLitTileScale = 1.12f;  // a tile under the finger grows a little
    static constexpr float kLitSlotScale = 1.2f;   // and its slot glows around it
    qv::Color slotColor{255, 255, 255, 60};
    qv::Color litSlotColor{255, 166, 43, 255};

    // Tokenises `level.word` into `currentLetter` and loads the pan. False with a reason when the
    // text is cut off inside a "#" token.
    bool ReturnLetters(const GameLevel& level, std::string* error = nullptr);
    void Load(const GameLevel& level);
    void GetPanWord();     // the preview's `word` from `currentLetter` and `indexes`
    void GetShuffeWord();  // a new order, different from the current one
    void Shuffle();        // the shuffle button
    // Lights the tiles on `slots` (those of the drawing in progress) and unlights the others.
    void HighlightSlots(const std::vector<int>& slots);

    // The preference that keeps the order ("pan_word_indexes_v2_0_0_0").
    std::string OrderKey() const;
    // Reads a stored order; empty unless it is a permutation of 0..9.
    static std::vector<int> ParseOrder(std::string_view text);
    static std::string FormatOrder(const std::vector<int>& order);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void StoreOrder();
    void PlaceLetters();
    int SlotOf(int token) const;
};
