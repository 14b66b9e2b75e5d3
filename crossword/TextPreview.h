// TextPreview: the strip that shows the tokens of the drawing in progress and, once it is judged,
// its verdict: a wrong word stays in red and shakes before it fades, a right word turns green and
// flies towards its place on the board as it fades. The strip only shows while it holds tokens.
// Lives on the strip's node; `text` is its label.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class TextPreview : public qv::Component {
  public:
    static constexpr double kFadeSeconds = 0.4;
    static constexpr double kShakeSeconds = 0.3;  // a wrong word shakes, then fades
    static constexpr double kFlySeconds = 0.4;    // a right word flies to the board as it fades
    static constexpr float kPadding = 60;         // strip width beyond the text

    std::array<std::string, 10> word;       // token shown in each slot
    std::vector<std::string> returnString;  // the drawing's tokens, in drawing order
    qv::Node* text = nullptr;
    // Shown between tokens: Maths numbers are spaced ("9 7"), letters run together.
    std::string separator;
    qv::Color answerColor{88, 190, 92, 255};
    qv::Color wrongColor{226, 76, 76, 255};
    qv::Color validColor{74, 144, 226, 255};
    qv::Color existColor{255, 166, 43, 255};
    qv::Color defaultColor{40, 52, 94, 235};

    void CreateStringArray();
    // Shows the tokens of `slots` in order (and keeps them in `returnString`).
    void SetIndexes(const std::vector<int>& slots);
    void SetText(const std::string& value);
    const std::string& GetText() const;
    void ClearText();
    void SetActive(bool active);
    void FadeIn();
    // Fades the strip out; a judged word first shakes (wrong) or flies on its way (right).
    void FadeOut();
    void SetAnswerColor();
    void SetWrongColor();
    // Where a right word flies to (canvas units): the centre of its cells on the board.
    void FlyTowards(qv::Vec2 target);

  protected:
    void Awake() override;

  private:
    enum class Verdict { None, Wrong, Right };
    void FitWidth();
    void ResetPlace();  // back in the pan's middle, upright, at full size
    qv::Routine Shake();
    qv::Routine Fly();

    Verdict verdict_ = Verdict::None;
    qv::Vec2 home_;  // the strip's place in the pan
    qv::Vec2 flyTarget_;
    bool hasFlyTarget_ = false;
};
