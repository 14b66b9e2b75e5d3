// BonusGameBtnController: one answer button of the bonus quiz (node "BonusGameBtnController:<k>",
// tagged "BonusButtons"). SetData fills it with an option; a tap shows at once whether the answer
// was right (green) or wrong (red, with the right one shown green), and after a short delay hands
// the result to the quiz (BonusGameManager::ButtonClick).
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Math.h"

class BonusGameManager;
namespace qv {
class Node;
}

class BonusGameBtnController : public qv::Component {
  public:
    static constexpr const char* kTag = "BonusButtons";
    static constexpr double kRightDelay = 1.0;  // the result follows the feedback this much later
    static constexpr double kWrongDelay = 0.5;
    static constexpr qv::Color kPlain = qv::Color::White();
    static constexpr qv::Color kPlainLabel{110, 110, 128, 255};
    static constexpr qv::Color kRight{88, 190, 92, 255};
    static constexpr qv::Color kWrong{226, 76, 76, 255};

    bool isCorrectAnswer = false;
    int buttonNumber = 0;
    std::string btn_Name;
    qv::Node* tempImage = nullptr;  // the background (the button's own node when not set)
    qv::Node* label = nullptr;      // the option's text
    BonusGameManager* bonusGameManager = nullptr;
    // False once an answer is in: the button ignores taps but keeps its feedback colours (a
    // disabled control would be drawn faded).
    bool answerable = false;

    // Fills the button with option `number` and shows it enabled, white with a grey label.
    void SetData(bool answer, int number, std::string btnText);
    void Clicked();
    // Colours it as the right answer (green, white label).
    void ShowCorrect();

  protected:
    void Awake() override;

  private:
    void Paint(qv::Color background, qv::Color text);
};
