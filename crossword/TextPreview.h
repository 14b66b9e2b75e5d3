// TextPreview: the strip that shows the tokens of the drawing in progress and, once it is judged,
// the answer or wrong colour while it fades out. Lives on the strip's node; `text` is its label.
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
    static constexpr float kPadding = 60;  // strip width beyond the text

    std::array<std::string, 10> word;       // token shown in each slot
    std::vector<std::string> returnString;  // the drawing's tokens, in drawing order
    qv::Node* text = nullptr;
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
    void FadeOut();
    void SetAnswerColor();
    void SetWrongColor();

  private:
    void FitWidth();
};
