// SingleCell: one grid position of the board, blocked positions included. It lives on the cell's
// button node (named "row-column", both 1-based), whose fill is the cell's background; children
// carry the highlight of the selected word ("glow", drawn under the text), the value
// ("valueText") and the corner number ("numberText"). The sparkle and star burst of a filled cell
// are made when first played.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class SingleCell : public qv::Component {
  public:
    std::string defaultValue;          // the solution token (the solid marker for a blocked cell)
    std::string inputValue;            // the token shown; empty while unsolved
    bool isHint = false;               // filled by the game; cannot be typed over
    bool isOnce = false;               // on a start cell: its across word is complete
    bool isDownCompleted = false;      // on a start cell: its down word is complete
    bool isPencil = false;             // the last typed token used the pencil colour
    std::int32_t cellNumeredWith = 0;  // the corner number, 0 for none
    bool numbered = false;             // the numbering pass has decided this cell
    std::int32_t cellAcrossOrder = 0;  // 1-based column
    std::int32_t cellDownOrder = 0;    // 1-based row
    bool isAcrossStartWord = false;
    bool isDownStartWord = false;
    bool HintPurchasedRows = false;    // memory mode: the across clue was bought
    bool HintPurchasedColumn = false;  // memory mode: the down clue was bought
    std::int32_t fontSize = 0;         // value text size, from the cell template
    bool blocked = false;              // the token is the puzzle's solid marker

    // Grid index: row x N + column, 0-based.
    int Index() const { return index_; }
    void SetIndex(int index) { index_ = index; }

    // The cell's tap handler.
    void OnSetAsSelectedCell();

    // Visual parts.
    void ShowValue();  // the value text shows `inputValue`
    void SetBackground(qv::Color color);
    qv::Color Background() const;
    void SetValueColor(qv::Color color);
    void SetGlow(bool on);
    void SetNumber(std::int32_t number);  // corner text; 0 clears it
    void PlayFillEffects();               // the sparkle ("show") and the star burst

    qv::Node* valueText = nullptr;
    qv::Node* numberText = nullptr;
    qv::Node* glow = nullptr;

  protected:
    void Start() override;  // the cell's own start step (given letters, restored cells)

  private:
    qv::Node& Effect(const char* name, float size);
    int index_ = 0;
};
