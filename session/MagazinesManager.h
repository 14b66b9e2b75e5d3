// MagazinesManager: the topics panel of the library. Each time the panel is shown it decides
// which topic cards are visible (in challenge mode all eleven; with `choosenMathsLevel` only the
// two Maths topics; otherwise the nine word topics), lays the visible ones out in rows, and
// registers the panel with the back key as `magazine` 0.1 seconds later; hidden, it removes it.
#pragma once

#include <vector>

#include "platform/Component.h"

namespace qv {
class Node;
}
class MagazineUnit;

class MagazinesManager : public qv::Component {
  public:
    static constexpr double kRegisterDelay = 0.1;
    static constexpr int kCardsPerRow = 3;
    static constexpr float kCardWidth = 320;
    static constexpr float kCardHeight = 470;

    std::vector<MagazineUnit*> allMagazines;  // the 11 cards in library order
    qv::Node* cardsParent = nullptr;          // the scroll list the cards are laid out in
    qv::Node* subtitle = nullptr;             // says which topics are shown (may be null)

    // Whether the card at `position` is shown, by the rule above.
    static bool IsVisible(int position);
    // Shows the cards of the rule and lays them out (what becoming active does).
    void ShowCards();
    // The card of `position` whose description is open, or null.
    MagazineUnit* OpenDescription() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    bool registered_ = false;
};
