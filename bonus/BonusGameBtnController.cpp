// One answer button.
#include "bonus/BonusGameBtnController.h"

#include <utility>

#include "bonus/BonusGameManager.h"
#include "platform/Node.h"
#include "session/AudioManager.h"

// SetData arms the button for one question, and a tap then runs Clicked, which colours it, tells
// the quiz at once through OnAnswerTapped and delivers the result later through ButtonClick.
void BonusGameBtnController::Awake() {
    if (!tempImage) tempImage = &node();
    node().tag = kTag;
    node().control.onClick = [this] { Clicked(); };
}

void BonusGameBtnController::Paint(qv::Color background, qv::Color text) {
    if (tempImage) tempImage->visual.color = background;
    if (label) label->text.color = text;
}

void BonusGameBtnController::SetData(bool answer, int number, std::string btnText) {
    isCorrectAnswer = answer;
    buttonNumber = number;
    btn_Name = std::move(btnText);
    if (label) label->text.value = btn_Name;
    answerable = true;
    Paint(kPlain, kPlainLabel);
}

void BonusGameBtnController::ShowCorrect() {
    Paint(kRight, qv::Color::White());
}

void BonusGameBtnController::Clicked() {
    if (!answerable || !bonusGameManager) return;
    PlayTapSound();
    Paint(isCorrectAnswer ? kRight : kWrong, qv::Color::White());
    // The answer is in: no second tap, no time-out while the feedback shows.
    bonusGameManager->OnAnswerTapped(*this);
    // The delayed call captures copies of the answer and the manager, so refilling this button
    // with SetData in the meantime cannot change the result that is delivered.
    const bool answer = isCorrectAnswer;
    BonusGameManager* manager = bonusGameManager;
    Invoke("ButtonClick", answer ? kRightDelay : kWrongDelay,
           [manager, answer] { manager->ButtonClick(answer); });
}
