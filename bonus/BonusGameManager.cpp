// The bonus quiz: offer, questions with their countdown and lives, results and credit.
#include "bonus/BonusGameManager.h"

#include <algorithm>
#include <string>

#include "backend/ConnectionManager.h"
#include "backend/RestApiMethods.h"
#include "bonus/BonusGameBtnController.h"
#include "coins/BalanceAnswers.h"
#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "session/ThemeManager.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"

using com::Quorvelle::RESTApi::BadRequestType;
using com::Quorvelle::RESTApi::RestApiMethods;
using com::Quorvelle::RESTApi::UserCoinUpdateResponse;

namespace {

// Runs the quiz as a small state machine: PlayPopUp makes the offer, StartGame shows the first
// question, EndQuiz fills the results, and GoOn closes everything and opens the next level. Player
// actions and backend answers first check state_, so those that come late or twice are dropped.
// Answers and time-outs do not change the question themselves; they raise nextQuestion or
// isLifeOver, and Update acts on these. A positive score is sent to the backend before GoOn, and a
// failed credit can be retried or given up. OnEnable has to load the questions before PlayPopUp is
// called.
BonusGameManager* instance = nullptr;

void SetShown(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}
void SetText(qv::Node* node, const std::string& text) {
    if (node) node->text.value = text;
}

// A stored set number outside 0..32 (an older or damaged value) counts from 0 again.
int SetNumber(int stored) {
    // The remainder keeps the sign of the stored number, so a negative one is lifted back into
    // range: 40 becomes 7, and -1 becomes 32.
    const int n = stored % BonusGameManager::kSets;
    return n < 0 ? n + BonusGameManager::kSets : n;
}

// The quiz's panels take the back key through the scene's otherwise unused `ingame` entry.
constexpr BackButtonManager::ScreenType kBackEntry = BackButtonManager::ScreenType::ingame;

}  // namespace

BonusGameManager* BonusGameManager::Instance() {
    return instance;
}

// The event is a function-local static, so it does not depend on any one manager existing.
CurrencyEvent<>& BonusGameManager::bonusGameCoinUpdateEvent() {
    static CurrencyEvent<> event;
    return event;
}

// ---------------------------------------------------------------------------------- lifecycle

void BonusGameManager::OnEnable() {
    instance = this;
    isLifeOver = false;
    set_Of_Quests = SerializeBonusXml::Instance().Questions().set;
    if (!Prefs::Has(PrefKeys::currentBonusGame)) Prefs::Set(PrefKeys::currentBonusGame, 0);
    bonusSet = SetNumber(Prefs::Get(PrefKeys::currentBonusGame));
    // A resource with fewer sets than the cycle plays them over again.
    qno_List.clear();
    // With only 10 sets in the resource, a bonusSet of 25 plays set 5.
    if (!set_Of_Quests.empty())
        qno_List = set_Of_Quests[static_cast<size_t>(bonusSet) % set_Of_Quests.size()].questionList;
    current_Quest = qno_List;
    // The counters and the question index start over here, not in StartGame, which resets only the
    // lives.
    correctQuestions = wrongQuestions = 0;
    score = 0;
    i = 0;
}

void BonusGameManager::OnDisable() {
    // Dropping the handle keeps a later StopCountdown from trying to stop a countdown of the
    // earlier activation.
    countdown_ = 0;
    // The back key must not keep an entry for a quiz that is no longer active.
    if (state_ != State::Closed)
        if (BackButtonManager* back = BackButtonManager::Instance()) back->RemoveScreen(kBackEntry);
}

// Backend callbacks hold their own copy of alive_ and test it before touching this object, so an
// answer that arrives after destruction does nothing.
void BonusGameManager::OnDestroy() {
    *alive_ = false;
    // Another manager may have enabled itself already; its registration must stay.
    if (instance == this) instance = nullptr;
}

void BonusGameManager::ShowPanel(qv::Node* panel, bool shown) {
    SetShown(panel, shown);
}

// -------------------------------------------------------------------------------- the offer

void BonusGameManager::PlayPopUp() {
    if (state_ != State::Closed) return;
    if (current_Quest.empty()) {
        // No questions to ask (the resource could not be read): the game simply goes on.
        qv::Log("bonus quiz: no question set to play; going on to the next level");
        // state_ is still Closed here, so GoOn does not remove a back-key entry that was never
        // registered.
        GoOn();
        return;
    }
    state_ = State::Offer;
    GameManager::Main().openedPanels = true;
    if (BackButtonManager* back = BackButtonManager::Instance()) back->RegisterScreen(kBackEntry);
    ShowPanel(playPanel, true);
}

void BonusGameManager::NotNow() {
    if (state_ != State::Offer) return;
    PlayTapSound();
    ShowPanel(playPanel, false);
    GoOn();
}

void BonusGameManager::StartGame() {
    if (state_ != State::Offer) return;
    PlayTapSound();
    ShowPanel(playPanel, false);
    gameLife = kLives;
    // Full alpha shows the layer for Theme2; alpha 0 makes it invisible for the other themes.
    if (themeLayer)
        themeLayer->visual.color.a =
            GameManager::Main().currentTheme == ThemeManager::Theme2 ? 255 : 0;
    ShowPanel(bonusGamePanel, true);
    for (qv::Node* life : lifeImages)
        if (life) life->alpha = 1;
    ShowPanel(exitPanel, false);
    ShowQuestion();
    nextQuestion = false;
}

// ------------------------------------------------------------------------------- questions

void BonusGameManager::ShowQuestion() {
    // All buttons are hidden first, so that those beyond the number of options of this question do
    // not keep showing an old one.
    for (BonusGameBtnController* b : buttons)
        b->node().SetActive(false);
    // The index has passed the last question, so the quiz ends here without the lives having run
    // out.
    if (static_cast<size_t>(i) >= current_Quest.size()) {
        qno_List.clear();
        current_Quest.clear();
        EndQuiz();
        return;
    }
    state_ = State::Question;
    const Question& q = current_Quest[static_cast<size_t>(i)];
    SetText(questionText, q.questiontext);
    answer_List = q.options;
    // A question with more options than buttons shows as many as fit.
    if (answer_List.size() > buttons.size())
        qv::Log("bonus quiz: question " + std::to_string(i + 1) + " has " +
                std::to_string(answer_List.size()) + " options; " + std::to_string(buttons.size()) +
                " are shown");
    for (size_t k = 0; k < answer_List.size() && k < buttons.size(); ++k) {
        BonusGameBtnController& b = *buttons[k];
        b.SetData(answer_List[k].iscorrect, static_cast<int>(k), answer_List[k].answertext);
        b.node().SetActive(true);
    }
    questionTime_ = q.completiontime;
    SetText(questionNumber, "QUESTION " + std::to_string(i + 1));
    SetText(scoreText, std::to_string(score));
    // The countdown of the question before must not run on beside the new one and take a second
    // life.
    StopCountdown();
    // The bar and the seconds shown are worked out from this start time, while the coroutine
    // decides when time is up.
    questionStart_ = engine().time().time();
    countdown_ = StartCoroutine(Countdown(q.completiontime));
    nextQuestion = false;
}

// Counts down in whole seconds. With 10 seconds, the tenth wait brings timeToComplete to 0, which
// books one wrong answer and its penalty; the loop then ends and a life is lost.
qv::Routine BonusGameManager::Countdown(int seconds) {
    timeToComplete = seconds;
    // A question given no time costs a life at once, without the penalty.
    while (timeToComplete > 0) {
        co_await qv::WaitForSeconds(1);
        --timeToComplete;
        if (timeToComplete == 0) {
            ++wrongQuestions;
            score -= kWrongPoints;
        }
    }
    // The coroutine is about to finish by itself, so its handle is cleared and StopCountdown finds
    // nothing to stop.
    countdown_ = 0;
    // Too late: no answer counts now; the right one is shown until the next question.
    state_ = State::Feedback;
    for (BonusGameBtnController* b : buttons) {
        b->answerable = false;
        // A hidden button can still carry isCorrectAnswer from an earlier question, so only active
        // ones are painted.
        if (b->isCorrectAnswer && b->node().activeSelf()) b->ShowCorrect();
    }
    LoseLife();
}

void BonusGameManager::StopCountdown() {
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = 0;
}

double BonusGameManager::secondsLeft() const {
    if (state_ != State::Question) return static_cast<double>(std::max(0, timeToComplete));
    return std::max(0.0, questionTime_ - (engine().time().time() - questionStart_));
}

// Called by the button before its delayed ButtonClick. Moving to Feedback closes the question to
// other taps and is also the state ButtonClick requires; the points are booked only there.
void BonusGameManager::OnAnswerTapped(BonusGameBtnController& tapped) {
    if (state_ != State::Question) return;
    state_ = State::Feedback;
    StopCountdown();
    for (qv::Node* n : node().FindAllWithTag(BonusGameBtnController::kTag))
        if (auto* b = n->GetComponent<BonusGameBtnController>()) b->answerable = false;
    // After a right tap nothing is left to do, because the button has already painted itself
    // green.
    if (!tapped.isCorrectAnswer)
        for (BonusGameBtnController* b : buttons)
            if (b->isCorrectAnswer && b->node().activeSelf()) b->ShowCorrect();
}

void BonusGameManager::ButtonClick(bool btn_Answer) {
    // The back key may have ended the quiz during the feedback delay. The late result is then
    // dropped, so the score on the results panel stays as shown.
    if (state_ != State::Feedback) return;
    if (btn_Answer) {
        score += kRightPoints;
        ++correctQuestions;
        nextQuestion = true;
    } else {
        ++wrongQuestions;
        score -= kWrongPoints;
        LoseLife();
    }
    SetText(scoreText, std::to_string(score));
}

// Shared by wrong answers and time-outs; the callers book the penalty. The count drops before it
// is used as an index, so going from 3 lives to 2 blanks lifeImages[2], and the images disappear
// from the end.
void BonusGameManager::LoseLife() {
    --gameLife;
    if (gameLife >= 0 && static_cast<size_t>(gameLife) < lifeImages.size() &&
        lifeImages[static_cast<size_t>(gameLife)])
        lifeImages[static_cast<size_t>(gameLife)]->alpha = 0;
    // Only a flag is raised here; Update makes the change of question or ends the quiz.
    if (gameLife <= 0)
        isLifeOver = true;
    else
        nextQuestion = true;
    SetText(scoreText, std::to_string(score));
}

void BonusGameManager::Update() {
    if (state_ == State::Question) {
        WakeNextFrame();  // the time bar shrinks smoothly
        const double left = secondsLeft();
        // A question without a time limit would divide by zero.
        if (timeSlider && questionTime_ > 0)
            timeSlider->visual.fillAmount = static_cast<float>(left / questionTime_);
        // Adding 0.999 before the cut rounds up, so 12.3 shows as 13 while exactly 12 stays 12.
        // The display thus reaches 0 only when practically no time is left.
        SetText(timeText, std::to_string(static_cast<int>(left + 0.999)));
    }
    // One request per frame; the end wins over a next question asked in the same frame.
    if (isLifeOver) {
        // Both flags are cleared, so that a pending next question cannot open over the results.
        isLifeOver = nextQuestion = false;
        StopCountdown();
        EndQuiz();
    } else if (nextQuestion) {
        nextQuestion = false;
        StopCountdown();
        // The index moves on before ShowQuestion, which reads it and also detects the end of the
        // list.
        ++i;
        ShowQuestion();
    }
}

// ------------------------------------------------------------------------------- the results

void BonusGameManager::EndQuiz() {
    if (state_ != State::Question && state_ != State::Feedback) return;  // the end comes once
    StopCountdown();
    state_ = State::Results;
    // The next set is stored when a quiz ends, before any credit is sent. Declining the offer
    // therefore keeps the same set for next time, while a failed credit does not bring it back.
    // Set 32 is followed by 0.
    bonusSet = bonusSet + 1 >= kSets ? 0 : bonusSet + 1;
    Prefs::Set(PrefKeys::currentBonusGame, bonusSet);
    for (BonusGameBtnController* b : buttons)
        b->node().SetActive(false);
    SetText(finalScore, std::to_string(score));
    SetText(correctAttempt, std::to_string(correctQuestions));
    // Each count changes together with its points, so this amount minus the wrong one below equals
    // the final score.
    SetText(correctScore, std::string("+").append(std::to_string(kRightPoints * correctQuestions)));
    SetText(wrongAttempt, std::to_string(wrongQuestions));
    SetText(wrongScore, std::string("-").append(std::to_string(kWrongPoints * wrongQuestions)));
    if (addCoinsButton) addCoinsButton->text.value = score > 0 ? "COLLECT" : "CONTINUE";
    SetShown(creditFailed, false);
    SetShown(addCoinsButton, true);
    ShowPanel(exitPanel, true);
}

void BonusGameManager::AddCoins() {
    if (state_ != State::Results) return;
    PlayTapSound();
    // A zero or negative score has nothing to credit, so no request is sent.
    if (score <= 0) {
        GoOn();
        return;
    }
    SendCredit();
}

void BonusGameManager::Retry() {
    if (state_ != State::CreditFailed) return;
    PlayTapSound();
    SendCredit();
}

void BonusGameManager::GoOnWithoutCoins() {
    if (state_ != State::CreditFailed) return;
    PlayTapSound();
    qv::Log("bonus quiz: the player went on without the credit of " + std::to_string(score));
    GoOn();
}

// Used for the first try and for each retry. The Crediting state blocks further taps, since
// AddCoins requires Results and Retry requires CreditFailed.
void BonusGameManager::SendCredit() {
    state_ = State::Crediting;
    SetShown(creditFailed, false);
    SetShown(addCoinsButton, false);
    ShowLoadingPanel();
    auto alive = alive_;
    // Only the first answer of the latest attempt counts (an unreachable backend would report
    // twice).
    const int attempt = ++attempt_;
    // The connection is checked first: offline the transport's own popup would offer only the
    // way Home, and the score with it.
    ConnectionManager::Get().CheckConnection([this, alive, attempt](bool reachable) {
        // The alive flag is tested first because the other two checks read members of this object.
        // An older attempt, or one already settled, is ignored.
        if (!*alive || attempt != attempt_ || state_ != State::Crediting) return;
        if (!reachable) {
            OnCreditFailed(BadRequestType::NoInternet);
            return;
        }
        SendCreditNow(attempt);
    });
}

void BonusGameManager::OnCreditFailed(int kind) {
    HideLoadingPanel();
    GameManager::Main().openedPanels = true;
    qv::Log("bonus quiz: the credit failed: " + std::to_string(kind));
    // Retrying could not succeed in this case, so the quiz closes instead of offering it.
    if (kind == BadRequestType::InsufficientResouce) {
        // The server owes nothing for this quiz (its offer was paid already).
        GoOn();
        return;
    }
    // The score stays on the panel until the credit goes through.
    state_ = State::CreditFailed;
    SetShown(creditFailed, true);
}

void BonusGameManager::SendCreditNow(int attempt) {
    auto alive = alive_;
    // The ticket is taken before the request goes out and handed back with the balance from its
    // answer.
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().UserCoinUpdate(
        BONUS_GAME_COIN, score,
        [this, alive, attempt](BadRequestType kind) {
            if (!*alive || attempt != attempt_ || state_ != State::Crediting) return;
            OnCreditFailed(kind.value());
        },
        [this, alive, attempt, sent](const UserCoinUpdateResponse& answer) {
            if (!*alive || attempt != attempt_ || state_ != State::Crediting) return;
            HideLoadingPanel();
            // The backend's balance after the credit, for the boards that follow.
            BalanceAnswers::Take(sent, answer.total_coin);
            // Raised after the new balance has been handed over, so listeners that read it there
            // see the credit. GoOn then leaves Crediting, which makes a second answer to this
            // request a no-op.
            bonusGameCoinUpdateEvent().Raise();
            GoOn();
        });
}

// The single way out of the quiz, whether it was declined, finished, given up or never opened.
void BonusGameManager::GoOn() {
    StopCountdown();
    // Must be read before state_ is overwritten, since it decides whether a back-key entry exists.
    const bool wasOpen = state_ != State::Closed;
    state_ = State::Closed;
    ShowPanel(playPanel, false);
    ShowPanel(exitPanel, false);
    ShowPanel(bonusGamePanel, false);
    GameManager& gm = GameManager::Main();
    gm.openedPanels = false;
    if (wasOpen)
        if (BackButtonManager* back = BackButtonManager::Instance()) back->RemoveScreen(kBackEntry);
    XMLParser* loader = XMLParser::Existing();
    const size_t levels = loader ? loader->puzzles.size() : 0;
    const int current = loader ? loader->puzzleToLoad : 0;
    // puzzleToLoad counts from 0, so with 20 levels the value 19 is the last one. There is no next
    // level then, and the congratulation takes over without loading.
    if (levels > 0 && static_cast<size_t>(current) + 1 == levels && showCongratulation) {
        showCongratulation();
        return;
    }
    ShowLoadingPanel();
    // Emptied only after the level count above has been read from it.
    if (loader) loader->puzzles.clear();
    PuzzleLibrary* library = PuzzleLibrary::Instance();
    if (!library || !library->OnLoadNextPuzzle()) {
        qv::Log("bonus quiz: the next level could not be opened");
        // Without this the loading panel would stay over the game, as no new level is coming to
        // replace it.
        HideLoadingPanel();
    }
}

void BonusGameManager::OnBackKey() {
    switch (state_) {
        case State::Offer:
            NotNow();
            return;
        case State::Question:
        case State::Feedback:
            // Closing the quiz ends it: the score so far goes to the results.
            EndQuiz();
            return;
        // Back does the same as the collect button, so leaving this way does not lose the coins.
        case State::Results:
            AddCoins();
            return;
        case State::CreditFailed:
            Retry();
            return;
        // Closed has nothing to leave, and while a credit is under way the key is ignored until
        // the answer decides the next state.
        default:
            return;
    }
}
