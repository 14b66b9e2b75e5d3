// Hints: letters for 25 coins or a video, clues first in memory mode, the coin threshold.
#include "tests/crossword/BoardFixture.h"

#include "session/GameManager.h"
#include "session/PreferenceKeys.h"

namespace {

using qvtest::BoardTest;
using qvtest::OpenGrid;
using qvtest::PuzzleXml;

class HintTest : public BoardTest {
  protected:
    size_t Charges() const {
        size_t n = 0;
        for (const std::string& url : http.Calls("coin.update"))
            if (qvtest::FakeApi::Param(url, "type") == "3" &&
                qvtest::FakeApi::Param(url, "coin") == "25")
                ++n;
        return n;
    }
};

TEST_F(HintTest, TwentyFiveCoinsBuyALetterTwentyFourDoNot) {
    Open(PuzzleXml(OpenGrid()));
    GameManager& gm = GameManager::Main();
    gm.total_coins = 24;
    t.Tap(*Find("OnHintBtnClick"));
    ASSERT_TRUE(Find("HintPopup")->activeSelf());
    EXPECT_TRUE(gm.openedPanels);
    t.Tap(*Find("CheckHintPermission"));
    EXPECT_TRUE(Find("insufficientPane")->activeSelf());
    EXPECT_EQ(Value("1-1"), "");
    t.Tap(*Find("OnCloseInsufficientPane"));
    EXPECT_FALSE(Find("HintPopup")->activeSelf());
    EXPECT_FALSE(gm.openedPanels);

    gm.total_coins = 25;
    http.Answer("coin.update", qvtest::FakeApi::Ok(R"({"user_id":1,"coin":-25,"total_coin":0})"));
    t.Tap(*Find("OnHintBtnClick"));
    t.Tap(*Find("CheckHintPermission"));
    EXPECT_FALSE(Find("HintPopup")->activeSelf());
    EXPECT_EQ(Value("1-1"), "B");
    EXPECT_TRUE(Cell("1-1").isHint);
    EXPECT_EQ(grid().cellsTraced, (std::vector<std::int32_t>{0}));
    http.Answer("user.getDetail", qvtest::FakeApi::Ok(R"({"userId":1,"totalCoin":0})"));
    EXPECT_EQ(gm.total_coins, 25);  // the board does not subtract the charge itself
    t.Frames(4);
    EXPECT_EQ(Charges(), 1u);
    // The charge's answer makes the score label re-read the balance from the backend.
    EXPECT_EQ(http.Calls("user.getDetail").size(), 1u);
    EXPECT_EQ(gm.total_coins, 0);
    EXPECT_EQ(Find("scoreText")->text.value, "0");
}

TEST_F(HintTest, TheHintButtonWaitsForRevealsAndOpenPanels) {
    Open(PuzzleXml(OpenGrid()));
    grid().CheckAnswer({"B", "A", "T"});
    grid().OnHintBtnClick();  // while the word is revealed
    EXPECT_FALSE(Find("HintPopup")->activeSelf());
    Settle(2);
    GameManager::Main().openedPanels = true;
    grid().OnHintBtnClick();
    EXPECT_FALSE(Find("HintPopup")->activeSelf());
}

TEST_F(HintTest, LettersGoToTheFirstEmptyCellAndAFullWordMovesOn) {
    Open(PuzzleXml(OpenGrid()));
    Cell("1-1").inputValue = "B";
    Cell("1-2").inputValue = "A";
    grid().OnGiveHintLetterForVideo();
    EXPECT_EQ(Value("1-3"), "T");
    EXPECT_TRUE(Cell("1-1").isOnce);  // the word is complete
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
    // A word without an empty cell gets nothing and pays nothing.
    grid().OnSetSelectedCell(&Cell("1-1"));
    grid().OnSetSelectedCell(&Cell("1-1"));
    t.Frames(2);
    EXPECT_EQ(Charges(), 0u);
}

TEST_F(HintTest, MemoryModeBuysTheClueFirstThenLetters) {
    Open(PuzzleXml(OpenGrid()), 0, 5, /*memory=*/1);
    EXPECT_EQ(Find("modeText")->text.value, "MEMORY");
    EXPECT_FALSE(Find("descriptionBackground")->activeSelf());
    GameManager::Main().total_coins = 100;
    http.answers["user.getDetail"] = [](const std::string&) {
        return qvtest::FakeApi::Ok(R"({"userId":1,"totalCoin":100})");
    };
    grid().CheckHintPermission();
    EXPECT_TRUE(Find("descriptionBackground")->activeSelf());
    EXPECT_EQ(Find("clueDisplay")->alpha, 1);
    EXPECT_EQ(Value("1-1"), "");  // the clue, no letter
    EXPECT_TRUE(Cell("1-1").HintPurchasedRows);
    EXPECT_FALSE(Cell("1-1").HintPurchasedColumn);
    t.Frames(2);
    EXPECT_EQ(Charges(), 1u);
    grid().CheckHintPermission();
    EXPECT_EQ(Value("1-1"), "B");  // now a letter
    t.Frames(2);
    EXPECT_EQ(Charges(), 2u);

    // The across clue of cell 1 does not show its down clue.
    t.Tap(Cell("1-1").node());
    EXPECT_EQ(SelectedWord(), "1-1 2-1 3-1");
    EXPECT_FALSE(Find("descriptionBackground")->activeSelf());
    t.Tap(Cell("1-1").node());
    EXPECT_TRUE(Find("descriptionBackground")->activeSelf());
}

TEST_F(HintTest, BoughtCluesComeBackWhenTheLevelReopens) {
    Open(PuzzleXml(OpenGrid()), 0, 5, 1);
    grid().OnGiveHintLetterForVideo();  // buys the across clue of cell 1
    Reopen();
    Settle(1.2);
    ASSERT_TRUE(Cell("1-1").HintPurchasedRows);
    t.Tap(Cell("2-2").node());
    EXPECT_FALSE(Find("descriptionBackground")->activeSelf());
    t.Tap(Cell("1-3").node());
    EXPECT_EQ(SelectedWord(), "1-1 1-2 1-3");
    EXPECT_TRUE(Find("descriptionBackground")->activeSelf());
}

}  // namespace
