// BonusGameManager: the bonus quiz on the board scene. After a new level whose number is a
// multiple of five, the next-level button offers it (PlayPopUp); the player answers the questions
// of one set from the question resource against a countdown per question, with three lives: a
// right answer scores 10, a wrong or late one costs 5 and a life. The results panel credits a
// positive score through the backend (`coin.update` type 4) and then opens the next level, or the
// end-of-topic panel after a topic's last level. The sets are played in turn across runs
// ("currentBonusGame"), cycling through 33.
//
// One per board scene (Instance()); its panels are built by BuildBonusGame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bonus/SerializeBonusXml.h"
#include "coins/CurrencyController.h"
#include "platform/Component.h"

class BonusGameBtnController;
namespace qv {
class Node;
}

class BonusGameManager : public qv::Component {
  public:
    using Question = BonusGameQuestions::QuestionList;
    using Answer = BonusGameQuestions::Option;

    enum class State { Closed, Offer, Question, Feedback, Results, Crediting, CreditFailed };

    static constexpr int BONUS_GAME_COIN = 4;  // the coin.update type of the quiz's credit
    static constexpr int kSets = 33;           // set numbers cycle through 0..32
    static constexpr int kLives = 3;
    static constexpr int kRightPoints = 10;
    static constexpr int kWrongPoints = 5;

    static BonusGameManager* Instance();
    // Raised once the backend confirmed a credit; balance labels (UpdateCoins) re-read then.
    static CurrencyEvent<>& bonusGameCoinUpdateEvent();

    // --- question data
    std::vector<BonusGameQuestions::Set> set_Of_Quests;
    std::vector<Question> current_Quest;  // the set being played
    std::vector<Question> qno_List;       // the same, while it is copied
    std::vector<Answer> answer_List;      // the options of the question last shown
    int bonusSet = 0;                     // the set number being played (0..32)

    // --- progress
    int i = 0;  // the current question
    int gameLife = 0;
    int correctQuestions = 0;
    int wrongQuestions = 0;
    int timeToComplete = 0;       // whole seconds left on the current question
    static inline int score = 0;  // may go below 0
    bool nextQuestion = false;    // requests handled once per frame
    bool isLifeOver = false;

    // --- display parts
    std::vector<BonusGameBtnController*> buttons;
    qv::Node* OptionsHolder = nullptr;
    std::vector<qv::Node*> lifeImages;
    qv::Node* questionText = nullptr;
    qv::Node* questionNumber = nullptr;
    qv::Node* timeSlider = nullptr;  // the countdown bar (its fill)
    qv::Node* timeText = nullptr;    // the seconds left
    qv::Node* scoreText = nullptr;   // the score so far
    qv::Node* playPanel = nullptr;   // the offer
    qv::Node* bonusGamePanel = nullptr;
    qv::Node* themeLayer = nullptr;  // darkens the quiz in the second theme
    qv::Node* exitPanel = nullptr;   // the results
    qv::Node* finalScore = nullptr;
    qv::Node* correctAttempt = nullptr;
    qv::Node* correctScore = nullptr;
    qv::Node* wrongAttempt = nullptr;
    qv::Node* wrongScore = nullptr;
    qv::Node* addCoinsButton = nullptr;  // the results button
    qv::Node* creditFailed = nullptr;    // the message and Retry shown when the credit failed
    // The end of a topic's levels (the congratulation); when empty the next level opens anyway.
    std::function<void()> showCongratulation;

    // --- the panels' buttons
    void PlayPopUp();         // shows the offer (the board's next-level button)
    void StartGame();         // the offer's play button
    void NotNow();            // the offer's other button: on to the next level without a quiz
    void AddCoins();          // the results button: credit the score, then go on
    void Retry();             // after a failed credit: send it again
    void GoOnWithoutCoins();  // after a failed credit: leave the score
    void OnBackKey();         // the back key while the quiz shows

    // --- called by the answer buttons
    void OnAnswerTapped(BonusGameBtnController& tapped);
    void ButtonClick(bool btn_Answer);

    State state() const { return state_; }
    double secondsLeft() const;  // on the current question, for the bar

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void ShowQuestion();
    void LoseLife();
    void EndQuiz();
    void StopCountdown();
    qv::Routine Countdown(int seconds);
    void SendCredit();
    void SendCreditNow(int attempt);
    void OnCreditFailed(int kind);
    void GoOn();  // hides the quiz; the next level, or the congratulation after the last one
    void ShowPanel(qv::Node* panel, bool shown);

    State state_ = State::Closed;
    qv::RoutineId countdown_ = 0;
    double questionStart_ = 0;  // game time the current question's countdown began
    int questionTime_ = 0;
    int attempt_ = 0;  // credits sent
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
