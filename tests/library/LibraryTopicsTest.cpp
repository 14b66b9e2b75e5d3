// The topics panel: which cards show in which mode, their names and layout, the back-key
// registration, a topic tapped (progress copied, the loader refilled from an empty list), the
// description panel, and leaving the library.
#include <set>

#include "crossword/XMLParser.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/MagazineUnit.h"
#include "session/PuzzleButton.h"
#include "session/PuzzleLibrary.h"
#include "session/SettingsScreen.h"
#include "tests/library/LibraryFixture.h"
#include "ui/BackButtonManager.h"

namespace {

using qvtest::LibraryTest;
constexpr int kMagazine = static_cast<int>(BackButtonManager::ScreenType::magazine);
constexpr int kPuzzle = static_cast<int>(BackButtonManager::ScreenType::puzzle);

std::set<int> VisibleCards(PuzzleLibrary& library) {
    std::set<int> shown;
    for (MagazineUnit* card : library.magazineSample)
        if (card->node().activeInHierarchy()) shown.insert(card->indexedWith);
    return shown;
}

TEST_F(LibraryTest, CardsShownByModeInLibraryOrder) {
    const std::set<int> words{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const std::set<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        bool challenge, maths;
        std::set<int> shown;
        const char* subtitle;
    } cases[] = {
        {false, false, words, "Word puzzles"},
        {false, true, {9, 10}, "Maths puzzles"},
        {true, false, all, "Pick the topic of your challenge"},
        {true, true, all, "Pick the topic of your challenge"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "challenge " << c.challenge << " maths " << c.maths);
        GameManager::Main().isChallengeMode = c.challenge;
        GameManager::Main().choosenMathsLevel = c.maths;
        LoadLibrary();
        EXPECT_EQ(VisibleCards(library()), c.shown);
        EXPECT_EQ(Active("subtitle")->text.value, c.subtitle);
        // Rows of three from the top, in library order, none overlapping.
        std::vector<qv::Vec2> at;
        for (MagazineUnit* card : library().magazineSample)
            if (card->node().activeSelf()) at.push_back(card->node().localPosition);
        for (size_t i = 1; i < at.size(); ++i) {
            if (i % 3 == 0)
                EXPECT_LT(at[i].y, at[i - 1].y);
            else
                EXPECT_GT(at[i].x, at[i - 1].x);
        }
        const qv::Node& list = *library().magazinesParent;
        const float rows = static_cast<float>((c.shown.size() + 2) / 3);
        EXPECT_GE(list.scroll.contentHeight, rows * 470);
    }
}

TEST_F(LibraryTest, CardsAreNamedAfterTheirTopics) {
    LoadLibrary();
    ASSERT_EQ(library().magazineSample.size(), 11u);
    for (int i = 0; i < 11; ++i) {
        SCOPED_TRACE(i);
        const MagazineUnit& card = *library().magazineSample[static_cast<size_t>(i)];
        const std::string name(Topics::DisplayName(i));
        EXPECT_EQ(card.node().name(), "mag-" + name);
        EXPECT_EQ(card.indexedWith, i);
        EXPECT_EQ(card.name, name);
        EXPECT_EQ(card.logoDisplay->visual.sprite, "topic:" + std::to_string(i));
        EXPECT_EQ(card.nameDisplay->text.value, name);
        // A card shows its description once it is shown (the Maths cards are hidden here).
        EXPECT_EQ(card.descriptionText->text.value.empty(), i >= 9);
    }
}

TEST_F(LibraryTest, TopicsRegisterWithTheBackKeyAMomentAfterShowing) {
    LoadLibrary();  // a few frames: less than 0.1 seconds
    EXPECT_FALSE(Registered(kMagazine));
    t.Seconds(0.1);
    EXPECT_TRUE(Registered(kMagazine));
    OpenTopic(5);
    EXPECT_FALSE(Registered(kMagazine));  // hidden behind the level list
    EXPECT_TRUE(Registered(kPuzzle));
    library().OnLoadLibraryMagazinesList();
    t.Frames(2);
    EXPECT_FALSE(Registered(kPuzzle));
    t.Seconds(0.1);
    ASSERT_NE(BackButtonManager::Instance(), nullptr);
    EXPECT_EQ(BackButtonManager::Instance()->screenList,
              std::vector<BackButtonManager::ScreenType>{BackButtonManager::ScreenType::magazine});
}

TEST_F(LibraryTest, TopicTappedCopiesTheRecordAndOpensItsLevels) {
    highest = {0, 0, 0, 0, 0, 4};
    coins = 2750;
    LoadLibrary();
    qv::Node* card = Active("OnLoadMagazineContent:5");
    ASSERT_NE(card, nullptr);
    t.Tap(*card);
    EXPECT_TRUE(IsActive("LoadingPanel"));  // until the record arrives
    const size_t before = http.Calls("user.getDetail").size();
    Settle();
    EXPECT_EQ(http.Calls("user.getDetail").size(), before);  // one request, answered
    const GameManager& gm = GameManager::Main();
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_EQ(gm.total_coins, 2750);
    EXPECT_FLOAT_EQ(t.prefs.GetFloat("finalScore"), 2750.0f);
    ASSERT_EQ(gm.topicType.size(), 11u);
    EXPECT_EQ(gm.topicType[5].highestLevel, 4);
    EXPECT_EQ(gm.currentTopicIndex, 5);
    EXPECT_EQ(gm.TopicPosition(), 5);
    EXPECT_EQ(gm.currentIndex, "English Easy");
    EXPECT_FALSE(gm.choosenMathsLevel);
    EXPECT_FALSE(IsActive("magazinesPanel"));
    EXPECT_TRUE(IsActive("puzzlesPanel"));
    EXPECT_EQ(Active("currentName")->text.value, "English Easy");
    EXPECT_EQ(Active("currentImage")->visual.sprite, "topic:5");
    EXPECT_EQ(Active("progressText")->text.value, "4 of 32 levels completed");
    EXPECT_EQ(library().CurrentMagazine.size(), 32u);
}

TEST_F(LibraryTest, AMathsTopicMarksTheSessionAsMaths) {
    GameManager::Main().choosenMathsLevel = true;
    LoadLibrary();
    OpenTopic(10);
    EXPECT_TRUE(GameManager::Main().choosenMathsLevel);
    EXPECT_EQ(GameManager::Main().currentIndex, "Maths Hard");
    EXPECT_EQ(XMLParser::Instance().puzzles.front().tag, "maths-hard-01");
}

// A path back to Home that keeps the loader's list (the board's exit question) must not leave
// the previous topic's puzzles in front of the next topic's.
TEST_F(LibraryTest, TopicTappedStartsFromAnEmptyLoaderList) {
    highest = {0, 5};
    LoadLibrary();
    XMLParser& loader = XMLParser::Instance();
    ASSERT_TRUE(library().LoadTopicFile(5));  // English Easy, left from an earlier board
    ASSERT_EQ(loader.puzzles.size(), 32u);
    OpenTopic(1);
    ASSERT_EQ(loader.puzzles.size(), 32u);
    for (const auto& p : loader.puzzles)
        EXPECT_EQ(p.tag->rfind("medical-", 0), 0u) << *p.tag;
    // Level 3 of Medical is the third record of Medical's file.
    Level(3).OnLoadPuzzle();
    EXPECT_EQ(loader.puzzleToLoad, 2);
    EXPECT_EQ(*loader.PuzzleToLoad()->tag, "medical-03");
}

TEST_F(LibraryTest, AFailedRecordOpensNothing) {
    // Offline, the transport reports at once; a refused answer leaves the loading panel to its
    // time limit. Either way the no-internet popup follows and the topics stay.
    for (bool online : {false, true}) {
        SCOPED_TRACE(online ? "refused" : "offline");
        LoadLibrary();
        http.online = online;
        http.answers["user.getDetail"] = [](const std::string&) {
            return R"({"responseCode":211,"responseMsg":{},"responseInfo":"no"})";
        };
        OpenTopic(5);
        EXPECT_TRUE(IsActive("magazinesPanel"));
        EXPECT_FALSE(IsActive("puzzlesPanel"));
        EXPECT_TRUE(library().CurrentMagazine.empty());
        if (online) {
            EXPECT_TRUE(IsActive("LoadingPanel"));
            t.Seconds(30.1);
        }
        EXPECT_FALSE(IsActive("LoadingPanel"));
        EXPECT_TRUE(IsActive("NoInternetPopUp"));
        http.online = true;
    }
}

TEST_F(LibraryTest, DescriptionOpensOnTheInfoButtonAndClosesOnTheNextTouch) {
    LoadLibrary();
    MagazineUnit& card = *library().magazineSample[7];
    t.Tap(*Active("ShowDescription:7"));
    EXPECT_TRUE(card.DescriptionShown());
    EXPECT_EQ(card.descriptionText->text.value, "Physics, chemistry, biology and the stars.");
    t.TapAt({0, -900});                    // anywhere
    EXPECT_TRUE(card.DescriptionShown());  // closes a moment later
    t.Seconds(0.25);
    EXPECT_FALSE(card.DescriptionShown());
    EXPECT_TRUE(IsActive("magazinesPanel"));
    // The back key closes an open description before it would leave the library.
    t.Seconds(0.1);
    t.Tap(*Active("ShowDescription:2"));
    t.Back();
    EXPECT_FALSE(library().magazineSample[2]->DescriptionShown());
    t.Frames(2);
    EXPECT_EQ(Scene(), "library");
}

TEST_F(LibraryTest, LeavingTheLibrary) {
    GameManager& gm = GameManager::Main();
    struct Case {
        const char* how;
        bool challenge;
        bool returnToChallenge, returnToMainChallenge;
    } cases[] = {
        {"button", false, false, false},  {"button", true, true, false},
        {"challenge", true, false, true}, {"back key", false, false, false},
        {"back key", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.how << " challenge " << c.challenge);
        gm.isGameBegin = 0;
        gm.returnToChallenge = gm.returnToMainChallenge = false;
        LoadLibrary();
        gm.isChallengeMode = c.challenge;
        t.Seconds(0.2);
        const std::string how = c.how;
        if (how == "button")
            t.Tap(*Active("OnBackButtonClick"));
        else if (how == "challenge")
            library().OnBackToChallenge();
        else
            t.Back();
        t.Frames(2);
        EXPECT_EQ(Scene(), "Home");
        EXPECT_FALSE(gm.isChallengeMode);
        EXPECT_EQ(gm.isGameBegin, 1);
        EXPECT_EQ(gm.returnToChallenge, c.returnToChallenge);
        EXPECT_EQ(gm.returnToMainChallenge, c.returnToMainChallenge);
    }
    // The back key also empties the back-key list.
    LoadLibrary();
    t.Seconds(0.2);
    BackButtonManager* back = BackButtonManager::Instance();
    back->RegisterScreen(BackButtonManager::ScreenType::magazine);
    library().OnMagazineBackKey();
    EXPECT_TRUE(back->screenList.empty());
    t.Frames(2);
    // OnLoadHome also empties the loader's list.
    LoadLibrary();
    ASSERT_TRUE(library().LoadTopicFile(5));
    library().OnLoadHome();
    EXPECT_TRUE(XMLParser::Instance().puzzles.empty());
    t.Frames(2);
    EXPECT_EQ(Scene(), "Home");
}

TEST_F(LibraryTest, OpeningTheLibraryClearsTheChallengeReturnButOtherScenesKeepIt) {
    GameManager& gm = GameManager::Main();
    // Home's screen manager reads the flag after the scene's components start: a library that
    // only serves hand-overs must leave it alone.
    gm.returnToChallenge = true;
    t.Load("HandOverOnly", [](qv::Node& root) { root.Add("L").AddComponent<PuzzleLibrary>(); });
    EXPECT_TRUE(gm.returnToChallenge);
    LoadLibrary();
    EXPECT_FALSE(gm.returnToChallenge);
}

TEST_F(LibraryTest, SettingsOpenInTheLibrary) {
    t.prefs.SetString("guestUser", "Guest");
    LoadLibrary();
    t.Tap(*Active("OnSettingsBtnClick"));
    t.Frames(1);
    ASSERT_TRUE(IsActive("SettingsScreen"));
    EXPECT_EQ(Active("logOutBtn")->text.value, "log in");
    // A guest's log-in goes to Home's start-up, which shows the login screen.
    GameManager::Main().isGameBegin = 1;
    t.Tap(*Active("HandleLoginLogout"));
    EXPECT_FALSE(t.prefs.HasKey("guestUser"));
    EXPECT_FALSE(t.prefs.HasKey("accessToken"));
    EXPECT_EQ(GameManager::Main().isGameBegin, 0);
    t.Frames(2);
    EXPECT_EQ(Scene(), "Home");
}

}  // namespace
