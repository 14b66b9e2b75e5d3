// The bonus quiz on the real board scene: the question resource, a full quiz with right, wrong
// and late answers, the lives and the set cycle, a resource smaller or wider than the quiz, the
// credit with its failure and Retry, what follows the quiz (the next level, or the end-of-topic
// panel after a topic's last level), and the back key. Built into library_tests, which has the
// real scenes.
#include <functional>
#include <string>
#include <vector>

#include "bonus/BonusGameBtnController.h"
#include "bonus/BonusGameManager.h"
#include "bonus/SerializeBonusXml.h"
#include "crossword/XMLParser.h"
#include "session/GameManager.h"
#include "session/PuzzleLibrary.h"
#include "tests/library/LibraryFixture.h"

namespace qvtest {
namespace {

using State = BonusGameManager::State;

// A resource of `sets` sets; question q of set s asks "s.q" with `options` options, the first
// right, and `seconds` to answer.
std::string Resource(int sets, int questions, int options = 4, int seconds = 10) {
    // A comma goes before each element except the first, so a count of 0 gives an empty but valid
    // array. Resource(2, 1) asks "0.0" and "1.0", so the text shows which set is played.
    std::string json = R"({"set":[)";
    for (int s = 0; s < sets; ++s) {
        json += std::string(s ? "," : "") + R"({"questionList":[)";
        for (int q = 0; q < questions; ++q) {
            json += std::string(q ? "," : "") + R"({"questiontext":")" + std::to_string(s) + "." +
                    std::to_string(q) + R"(","completiontime":)" + std::to_string(seconds) +
                    R"(,"options":[)";
            for (int o = 0; o < options; ++o)
                json += std::string(o ? "," : "") + R"({"answertext":"option )" +
                        std::to_string(o) + R"(","iscorrect":)" + (o == 0 ? "true" : "false") + "}";
            json += "]}";
        }
        json += "]}";
    }
    return json + "]}";
}

// Sets the quiz up on the board scene and counts the credits in the fake server's own answer, so
// credits and creditedCoins measure what was asked of the server rather than what the game
// believes it did.
class BonusQuizTest : public LibraryTest {
  protected:
    BonusQuizTest() {
        // The handler reads creditAnswer at call time, so a test may set it after construction.
        // The counters go up before the reply is chosen, which means that a credit the server
        // refuses is counted as well.
        http.answers["coin.update"] = [this](const std::string& url) {
            ++credits;
            creditedCoins += std::stoi(FakeApi::Param(url, "coin"));
            return creditAnswer
                       ? creditAnswer(url)
                       : FakeApi::Ok(R"({"user_id":1,"coin":)" + FakeApi::Param(url, "coin") +
                                     R"(,"total_coin":2345})");
        };
    }
    // Opens English Easy level `number` and offers the quiz on it.
    void OfferOn(int number, const std::string& resource = {}) {
        // Without a resource, whatever is loaded already stays, be it the shipped one or the
        // outcome of a failed load. The ASSERT macros return from this helper alone, so after a
        // failure here the test body still runs on.
        if (!resource.empty()) {
            ASSERT_TRUE(SerializeBonusXml::Instance().Load(resource));
        }
        GameManager& gm = GameManager::Main();
        gm.currentTopicIndex = 5;
        gm.topicId = static_cast<TopicId>(5);
        // `number` counts from 1 and player_chose_level from 0: OfferOn(5) plays index 4, and the
        // tests expect 5 once the game has moved on.
        gm.player_chose_level = number - 1;
        LoadLibrary();
        ASSERT_TRUE(library().PrepareLevel(5, number - 1));
        LoadInGame();
        ASSERT_NE(quiz(), nullptr);
        quiz()->PlayPopUp();
    }
    BonusGameManager* quiz() { return BonusGameManager::Instance(); }
    void Start() {
        ASSERT_TRUE(IsActive("playPanel"));
        t.Tap(*Active("StartGame"));
    }
    // Taps option `k` of the question shown and lets its feedback pass.
    void Answer(int k) {
        qv::Node* b = Active("BonusGameBtnController:" + std::to_string(k));
        ASSERT_NE(b, nullptr) << k;
        t.Tap(*b);
        // The wait has to be longer than the feedback, because callers look for the next question
        // or the exit panel straight after this returns.
        t.Seconds(1.1);
    }
    // Goes by the buttons as the quiz filled them, skipping hidden ones, and not by the resource.
    // It gives -1 when no visible button holds the right answer.
    int RightOption() {
        for (BonusGameBtnController* b : quiz()->buttons)
            if (b->node().activeSelf() && b->isCorrectAnswer) return b->buttonNumber;
        return -1;
    }
    int WrongOption() { return RightOption() == 0 ? 1 : 0; }
    std::string Text(std::string_view path) {
        qv::Node* n = Active(path);
        return n ? n->text.value : "(not shown)";
    }
    // Lives are counted by their alpha and not by the length of lifeImages, so a life at alpha 0
    // counts as lost.
    int LivesShown() {
        int n = 0;
        for (qv::Node* life : quiz()->lifeImages)
            if (life->alpha > 0) ++n;
        return n;
    }

    int credits = 0;
    int creditedCoins = 0;
    std::function<std::string(const std::string&)> creditAnswer;
};

TEST_F(BonusQuizTest, TheShippedResourceHoldsEverySet) {
    LoadLibrary();
    const BonusGameQuestions& q = SerializeBonusXml::Instance().Questions();
    EXPECT_TRUE(SerializeBonusXml::Instance().error.empty()) << SerializeBonusXml::Instance().error;
    // The stored set number wraps to 0 after 32, as the cycle test below pins down, so a full
    // cycle without repeats needs 33 sets.
    ASSERT_GE(q.set.size(), 33u);
    for (const auto& set : q.set)
        for (const auto& question : set.questionList) {
            EXPECT_FALSE(question.questiontext.empty());
            EXPECT_GT(question.completiontime, 0);
        }
}

TEST_F(BonusQuizTest, MemberNamesMatchInAnyCaseAndOrder) {
    BonusGameQuestions q;
    std::string why;
    ASSERT_TRUE(SerializeBonusXml::Parse(
        R"({"SET":[{"QuestionList":[{"Options":[{"IsCorrect":true,"AnswerText":"yes"}],)"
        R"("CompletionTime":7,"QUESTIONTEXT":"Q","extra":1}]}]})",
        q, &why))
        << why;
    ASSERT_EQ(q.set.size(), 1u);
    const auto& question = q.set[0].questionList.at(0);
    EXPECT_EQ(question.questiontext, "Q");
    EXPECT_EQ(question.completiontime, 7);
    EXPECT_TRUE(question.options.at(0).iscorrect);
    for (const char* broken :
         {"", "[]", R"({"set":3})", R"({"set":[{"questionList":[{"completiontime":"x"}]}]})"})
        EXPECT_FALSE(SerializeBonusXml::Parse(broken, q, &why)) << broken;
}

TEST_F(BonusQuizTest, AFullQuizScoresRightWrongAndLateAnswersAndCreditsOnce) {
    t.prefs.SetInt("currentBonusGame", 0);
    OfferOn(5);
    const BonusGameQuestions& shipped = SerializeBonusXml::Instance().Questions();
    const auto& set0 = shipped.set.at(0).questionList;
    ASSERT_GE(set0.size(), 4u);
    EXPECT_TRUE(GameManager::Main().openedPanels);
    Start();
    EXPECT_EQ(Text("questionNumber"), "QUESTION 1");
    EXPECT_EQ(Text("questionText"), set0[0].questiontext);
    EXPECT_EQ(LivesShown(), 3);
    Answer(RightOption());
    EXPECT_EQ(Text("questionNumber"), "QUESTION 2");
    Answer(WrongOption());
    EXPECT_EQ(LivesShown(), 2);
    EXPECT_EQ(Text("questionNumber"), "QUESTION 3");
    t.Seconds(set0[2].completiontime + 0.5);  // late
    EXPECT_EQ(LivesShown(), 1);
    for (size_t q = 3; q < set0.size(); ++q)
        Answer(RightOption());
    ASSERT_TRUE(IsActive("exitPanel"));
    // The wrong and the late answer both count as misses at -5 each, and a right one earns 10. Ten
    // questions in the set would give 8 right and 80 - 10 = 70 points.
    const int right = static_cast<int>(set0.size()) - 2;
    const int score = 10 * right - 10;
    EXPECT_EQ(Text("finalScore"), std::to_string(score));
    EXPECT_EQ(Text("correctAttempt"), std::to_string(right));
    EXPECT_EQ(Text("correctScore"), "+" + std::to_string(10 * right));
    EXPECT_EQ(Text("wrongAttempt"), "2");
    EXPECT_EQ(Text("wrongScore"), "-10");
    EXPECT_EQ(t.prefs.GetInt("currentBonusGame"), 1) << "the next quiz plays the next set";

    int raised = 0;
    // The handler holds a reference to the local counter, so it has to be unsubscribed before the
    // test returns; a later raise would write to a dead variable.
    const auto token = BonusGameManager::bonusGameCoinUpdateEvent().Subscribe([&] { ++raised; });
    t.Tap(*Active("AddCoins"));
    Settle();
    BonusGameManager::bonusGameCoinUpdateEvent().Unsubscribe(token);
    EXPECT_EQ(credits, 1);
    EXPECT_EQ(creditedCoins, score);
    EXPECT_EQ(FakeApi::Param(http.Calls("coin.update").at(0), "type"), "4");
    EXPECT_EQ(raised, 1);
    // The total is the one in the server's reply, the fixture's fixed 2345, and not the old total
    // plus the score.
    EXPECT_EQ(GameManager::Main().total_coins, 2345);
    // On to the next level.
    EXPECT_EQ(Scene(), "InGame");
    EXPECT_EQ(GameManager::Main().player_chose_level, 5);
    EXPECT_FALSE(IsActive("exitPanel"));
}

TEST_F(BonusQuizTest, ATimeOutDuringTheFeedbackCostsNoSecondLife) {
    // Each question gives 1 second; every answer comes just before it runs out, so the time-out
    // falls inside the wrong answer's feedback.
    t.prefs.SetInt("currentBonusGame", 4);
    // The stored 4 picks set 4. Its five questions outnumber the three lives, so the quiz ends on
    // the third question for lack of lives and not of questions.
    OfferOn(5, Resource(33, 5, 4, 1));
    Start();
    for (int lives = 3; lives > 0; --lives) {
        EXPECT_EQ(LivesShown(), lives);
        EXPECT_EQ(Text("questionNumber"), "QUESTION " + std::to_string(4 - lives));
        t.Seconds(0.9);
        t.Tap(*Active("BonusGameBtnController:1"));
        // The feedback outlasts the second; the next question comes when it ends.
        for (int frame = 0; frame < 120 && quiz()->state() == State::Feedback; ++frame)
            t.Frame();
        // This line is reached even if the quiz is stuck in its feedback: the loop gives up after
        // 120 frames, and the checks that follow then fail.
        t.Frame();
    }
    ASSERT_TRUE(IsActive("exitPanel"));
    EXPECT_EQ(Text("wrongAttempt"), "3") << "three answers, three penalties";
    EXPECT_EQ(Text("finalScore"), "-15");
    EXPECT_EQ(t.prefs.GetInt("currentBonusGame"), 5) << "the quiz ended once";
    // A negative score credits nothing and the game goes on.
    t.Tap(*Active("AddCoins"));
    Settle();
    EXPECT_EQ(credits, 0);
    EXPECT_EQ(GameManager::Main().player_chose_level, 5);
}

TEST_F(BonusQuizTest, SetsCycleAndAResourceOfFewerSetsOrMoreOptionsStillPlays) {
    struct Case {
        int sets, stored, options;
        std::string firstQuestion;
        int next;
    };
    // The set played is the stored number modulo the sets in the resource, while the stored number
    // itself cycles through 33. With 2 sets, 5 plays set 1 and stores 6; with 1 set, 40 plays set
    // 0 and stores 41 mod 33 = 8; 32 stores 0.
    for (const Case& c :
         {Case{33, 32, 4, "32.0", 0}, Case{2, 5, 6, "1.0", 6}, Case{1, 40, 3, "0.0", 8}}) {
        t.prefs.SetInt("currentBonusGame", c.stored);
        OfferOn(5, Resource(c.sets, 2, c.options));
        Start();
        EXPECT_EQ(Text("questionText"), c.firstQuestion) << c.sets << " sets, stored " << c.stored;
        int shown = 0;
        for (BonusGameBtnController* b : quiz()->buttons)
            shown += b->node().activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, std::min(c.options, 4));
        Answer(RightOption());
        Answer(RightOption());
        ASSERT_TRUE(IsActive("exitPanel"));
        EXPECT_EQ(t.prefs.GetInt("currentBonusGame"), c.next);
    }
}

TEST_F(BonusQuizTest, AFailedCreditKeepsTheScoreUntilRetryPaysIt) {
    OfferOn(5, Resource(33, 1));
    Start();
    Answer(RightOption());
    ASSERT_TRUE(IsActive("exitPanel"));
    // Offline, an attempt does not reach the counting handler, which is why credits is 1 at the
    // end although the credit was tried three times.
    http.online = false;
    t.Tap(*Active("AddCoins"));
    Settle();
    EXPECT_EQ(quiz()->state(), State::CreditFailed);
    EXPECT_TRUE(IsActive("creditFailed"));
    EXPECT_EQ(Text("finalScore"), "10");
    EXPECT_EQ(GameManager::Main().player_chose_level, 4) << "still on the results";
    t.Back();  // the back key retries too; still offline
    Settle();
    EXPECT_EQ(quiz()->state(), State::CreditFailed);
    http.online = true;
    ASSERT_NE(Active("Retry"), nullptr) << static_cast<int>(quiz()->state());
    t.Tap(*Active("Retry"));
    EXPECT_EQ(quiz()->state(), State::Crediting);
    Settle();
    EXPECT_EQ(credits, 1);
    EXPECT_EQ(creditedCoins, 10);
    EXPECT_EQ(GameManager::Main().player_chose_level, 5);
}

TEST_F(BonusQuizTest, AnOfferTheServerHasPaidAlreadyGoesOn) {
    // Error 230 is taken as settled: the call counts once and the level moves on with no Retry,
    // unlike the offline case.
    creditAnswer = [](const std::string&) { return FakeApi::Fail(230); };
    OfferOn(5, Resource(33, 1));
    Start();
    Answer(RightOption());
    t.Tap(*Active("AddCoins"));
    Settle();
    EXPECT_EQ(credits, 1);
    EXPECT_EQ(GameManager::Main().player_chose_level, 5);
}

TEST_F(BonusQuizTest, AfterATopicsLastLevelTheQuizEndsOnTheEndOfTopicPanel) {
    // Level 32 is index 31, the last of its topic, so there is no next level to load and the index
    // must stay at 31.
    OfferOn(32, Resource(33, 1));
    Start();
    Answer(RightOption());
    t.Tap(*Active("AddCoins"));
    Settle();
    EXPECT_EQ(credits, 1);
    EXPECT_TRUE(IsActive("AllLevelClear"));
    EXPECT_EQ(GameManager::Main().player_chose_level, 31) << "no level after the last";
    EXPECT_FALSE(GameManager::Main().openedPanels && !IsActive("AllLevelClear"));
}

TEST_F(BonusQuizTest, TheBackKeyDeclinesTheOfferAndEndsAQuizEarly) {
    OfferOn(5, Resource(33, 5));
    t.Back();
    Settle();
    EXPECT_EQ(GameManager::Main().player_chose_level, 5) << "declined: the next level";
    EXPECT_EQ(t.prefs.GetInt("currentBonusGame"), 0) << "no quiz played";

    OfferOn(5, Resource(33, 5));
    Start();
    Answer(RightOption());
    t.Back();
    ASSERT_TRUE(IsActive("exitPanel"));
    EXPECT_EQ(Text("finalScore"), "10");
    EXPECT_EQ(t.prefs.GetInt("currentBonusGame"), 1);
    // Resource gives each question 10 seconds by default, so 15 are enough for a countdown still
    // running to expire and add a wrong attempt.
    t.Seconds(15);  // the stopped countdown costs nothing more
    EXPECT_EQ(Text("wrongAttempt"), "0");
}

TEST_F(BonusQuizTest, WithoutQuestionsTheOfferGoesStraightOn) {
    LoadLibrary();
    // The failed load leaves no questions to ask, and OfferOn is then called without a resource so
    // that nothing replaces that state.
    EXPECT_FALSE(SerializeBonusXml::Instance().Load("{not json"));
    OfferOn(5);
    Settle();
    EXPECT_FALSE(IsActive("playPanel"));
    EXPECT_EQ(GameManager::Main().player_chose_level, 5);
}

}  // namespace
}  // namespace qvtest
