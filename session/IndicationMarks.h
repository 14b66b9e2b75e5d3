// IndicationMarks: the selection mark of a choice button (a topic card, a wager button). Setting
// the mark paints the button's image green; the topic variant turns it white again a second
// later. The mark is reset (white) whenever it is shown.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class IndicationMarks : public qv::Component {
  public:
    static constexpr qv::Color kMarked{126, 214, 98, 255};
    static constexpr qv::Color kPlain{255, 255, 255, 255};
    static constexpr double kTopicMarkSeconds = 1.0;

    qv::Node* btnImage = nullptr;  // the painted image; the component's own node when not set

    void SetMark();       // green until reset
    void SetTopicMark();  // green, white again one second later
    void ResetMark();     // white

  protected:
    void OnEnable() override;

  private:
    void Paint(qv::Color color);
};
