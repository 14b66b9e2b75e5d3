// The library's other ways onto the board: the resume hand-off (CheckPreviousLevel and
// previousLevelLoaded), the challenge pick, and the small parts of the screen (topic banner,
// selection marks, theme).
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "crossword/XMLParser.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/IndicationMarks.h"
#include "session/PuzzleLibrary.h"
#include "session/SetLevel.h"
#include "session/ThemeController.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using qvtest::LibraryTest;

// The first `count` levels of a shipped topic file, as a file of their own.
std::string FirstLevels(const std::filesystem::path& topicFile, int count) {
    // Binary mode keeps the bytes as they are on disk, line endings included, so the cut copies
    // the topic file unchanged.
    std::ifstream in(topicFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // `end` carries over between passes: each search starts just past the closing tag found
    // before, so after `count` passes it is the offset behind puzzle number `count`. The file must
    // hold at least that many puzzles.
    size_t end = 0;
    for (int i = 0; i < count; ++i)
        end =
            text.find("</crossword_puzzle>", end) + std::string_view("</crossword_puzzle>").size();
    // The cut also drops the root's closing tag, so it is added again to keep the result
    // well-formed XML.
    return text.substr(0, end) + "\n</puzzles>\n";
}

// The resume choice is in place before the library loads, because the check runs as the scene
// opens: the flag is already down when LoadLibrary returns. The stale values set here differ from
// the expected ones, so the final checks pass only if the hand-over writes them.
TEST_F(LibraryTest, AResumeChoiceOpensTheSavedLevelASecondLater) {
    GameManager& gm = GameManager::Main();
    gm.previousLevelLoad = true;
    gm.previousLoadedDifficulty = 1;
    gm.currentTopicIndex = 9;
    // Disagrees with currentTopicIndex on purpose. TopicPosition() ending at 9 shows that the
    // saved index wins over the last tapped topic.
    gm.topicId = static_cast<TopicId>(2);  // the topic last tapped, elsewhere
    // Counts from zero, so 2 is the third level, the one tagged "maths-easy-03".
    gm.player_chose_level = 2;
    gm.choosenMathsLevel = false;
    t.prefs.SetInt("difficulty", 0);  // what the resume button writes
    LoadLibrary();
    EXPECT_FALSE(gm.previousLevelLoad);
    EXPECT_TRUE(IsActive("CheckPreviousLevel"));  // covers the topics meanwhile
    // 0.8 and then 0.3 more seconds put the scene change between two checks: still the library
    // before one second has passed, the board after 1.1.
    t.Seconds(0.8);
    EXPECT_EQ(Scene(), "library");
    t.Seconds(0.3);
    EXPECT_EQ(Scene(), "InGame");
    EXPECT_EQ(gm.TopicPosition(), 9);
    EXPECT_EQ(gm.currentIndex, "Maths Easy");
    EXPECT_TRUE(gm.choosenMathsLevel);
    EXPECT_EQ(t.prefs.GetInt("difficulty"), 1);
    EXPECT_EQ(*XMLParser::Instance().PuzzleToLoad()->tag, "maths-easy-03");
}

// Waits 1.5 seconds, longer than a resume takes to open the board, so a delayed hand-over would
// show up here.
TEST_F(LibraryTest, WithoutAResumeChoiceTheCheckHidesItself) {
    LoadLibrary();
    EXPECT_FALSE(IsActive("CheckPreviousLevel"));
    t.Seconds(1.5);
    EXPECT_EQ(Scene(), "library");
    EXPECT_TRUE(IsActive("magazinesPanel"));
}

// A saved level's topic decides whether the board draws numbers, whatever the library showed
// last.
TEST_F(LibraryTest, ResumingSetsTheMathsFlagFromTheSavedTopic) {
    LoadLibrary();
    GameManager& gm = GameManager::Main();
    // 9 and 10 are the maths topics; 8 is the last word topic, right below the boundary. The loop
    // runs no frames, so one loaded library serves every position.
    for (int position : {9, 10, 5, 0, 8}) {
        SCOPED_TRACE(testing::Message() << "topic " << position);
        const bool maths = position >= 9;
        // Starts from the opposite value, so the check cannot pass on a flag that was simply left
        // alone.
        gm.choosenMathsLevel = !maths;
        gm.currentTopicIndex = position;
        gm.player_chose_level = 0;
        ASSERT_TRUE(library().previousLevelLoaded());
        EXPECT_EQ(gm.choosenMathsLevel, maths);
    }
}

// A challenge left behind (a received one whose result never loaded) must not turn the next
// ordinary level into its count-down: every ordinary hand-over plays outside any challenge.
TEST_F(LibraryTest, OrdinaryHandOversLeaveAnyChallengeBehind) {
    struct Case {
        const char* what;
        std::function<bool(PuzzleLibrary&)> handOver;
    };
    const std::vector<Case> cases = {
        {"next", [](PuzzleLibrary& l) { return l.OnLoadNextPuzzle(); }},
        {"restart", [](PuzzleLibrary& l) { return l.RestartLevel(); }},
        {"memory", [](PuzzleLibrary& l) { return l.OnLoadMemoryPuzzle(); }},
        {"tutorial", [](PuzzleLibrary& l) { return l.OnLoadTutorial(); }},
        {"maths tutorial", [](PuzzleLibrary& l) { return l.OnLoadTutorialForMaths(); }},
        {"resume", [](PuzzleLibrary& l) { return l.previousLevelLoaded(); }},
        {"mode choice",
         [](PuzzleLibrary& l) {
             // This call's result is not used; the wrapper returns true to fit the signature the
             // other hand-overs share.
             l.SelectModeOfPlay(0);
             return true;
         }},
    };
    LoadLibrary();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager& gm = GameManager::Main();
        gm.topicId = static_cast<TopicId>(5);
        gm.currentTopicIndex = 5;
        gm.player_chose_level = 1;
        // Set again on each pass, since the hand-over before it has cleared both. The ID and the
        // flag are checked separately because either one alone would leave part of the challenge
        // behind.
        gm.ChallengeID = 42;
        gm.isChallengeMode = true;
        // Gives the hand-overs a filled puzzle list, and level index 1 set above has a successor
        // in it for "next".
        ASSERT_TRUE(library().LoadTopicFile(5));
        EXPECT_TRUE(c.handOver(library()));
        EXPECT_EQ(gm.ChallengeID, 0);
        EXPECT_FALSE(gm.isChallengeMode);
        // A hand-over leads away from the library, so the next case starts from a newly loaded
        // one.
        LoadLibrary();
    }
}

// Challenge puzzles: a draw in [0, count - 1), never the file's last puzzle.
TEST_F(LibraryTest, ChallengePickDrawsAnyPuzzleButTheLast) {
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = true;
    LoadLibrary();
    XMLParser& loader = XMLParser::Instance();
    // The 32 puzzles of topic 1 must be replaced, not added to: an appended list would have 64
    // entries and another topic's puzzle in front.
    ASSERT_TRUE(library().LoadTopicFile(1));  // a list left from another topic
    std::set<int> drawn;
    // No frames run inside the loop, so the library stays in place for all 200 picks; the scene
    // changes only in the frames after it.
    for (int i = 0; i < 200; ++i) {
        library().OpenMagazine(7);
        ASSERT_EQ(loader.puzzles.size(), 32u);
        EXPECT_EQ(loader.puzzles.front().tag, "science-01");
        EXPECT_GE(gm.challengePuzzleNumber, 0);
        // With 32 puzzles the draw is from [0, 31): 30 is the highest index possible, and 31, the
        // last puzzle, is never drawn.
        EXPECT_LT(gm.challengePuzzleNumber, 31);
        EXPECT_EQ(loader.puzzleToLoad, gm.challengePuzzleNumber);
        drawn.insert(gm.challengePuzzleNumber);
    }
    // The range checks alone would accept a constant. With 31 possible values, 200 draws giving
    // ten or fewer different ones is practically impossible.
    EXPECT_GT(drawn.size(), 10u);
    EXPECT_EQ(gm.challengeModeType, 1);
    EXPECT_TRUE(gm.isChallengeMode);
    t.Frames(2);
    EXPECT_EQ(Scene(), "InGame");
}

// For one puzzle, count - 1 is 0 and the range is empty, so the pick has to fall back to index 0.
// For two, the range [0, 1) holds only 0.
TEST_F(LibraryTest, ChallengePickInSmallFiles) {
    // One puzzle and two puzzles: the draw is always the first.
    const qvtest::TempFolder folder("qv-library-challenge");
    const std::filesystem::path& dir = folder.path;
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = true;
    for (int count : {1, 2}) {
        SCOPED_TRACE(testing::Message() << count << " puzzles");
        LoadLibrary();
        const auto file = dir / ("topic" + std::to_string(count) + ".xml");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the library reads it. The shipped path is read here, before the next
        // line replaces it.
        std::ofstream(file) << FirstLevels(library().DataFile(3), count);
        library().gameMagazinesLibrary[3].dataFile = file.string();
        for (int i = 0; i < 20; ++i) {
            // 99 lies outside both files, so a 0 afterwards must have been written by this pick
            // and not left from the last one.
            gm.challengePuzzleNumber = 99;
            library().OpenMagazine(3);
            ASSERT_EQ(XMLParser::Instance().puzzles.size(), static_cast<size_t>(count));
            EXPECT_EQ(gm.challengePuzzleNumber, 0);
        }
    }
}

// With a challenge ID already set, the topic tap opens the puzzle number that came with the
// challenge. The number counts from zero and the tags from one, so 30 is "geography-31".
TEST_F(LibraryTest, AnsweringAChallengeOpensItsPuzzle) {
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = true;
    gm.ChallengeID = 12;
    gm.challengePuzzleNumber = 30;
    LoadLibrary();
    OpenTopic(2);
    EXPECT_EQ(XMLParser::Instance().puzzleToLoad, 30);
    EXPECT_EQ(*XMLParser::Instance().PuzzleToLoad()->tag, "geography-31");
    t.Frames(2);
    EXPECT_EQ(Scene(), "InGame");
}

TEST_F(LibraryTest, ARandomOpponentChallengeWaitsOnTheSearch) {
    GameManager& gm = GameManager::Main();
    gm.isChallengeMode = true;
    gm.ChooseRandomChallenger = true;
    // Set up before the topic is tapped, since the search is sent and refused within OpenTopic.
    http.Answer("user.getRandom", qvtest::FakeApi::Fail(253));
    LoadLibrary();
    OpenTopic(4);
    EXPECT_TRUE(IsActive("ChooseRandomPlayer"));
    EXPECT_EQ(Scene(), "library");
    ASSERT_TRUE(IsActive("noUserPanel"));  // nobody to play
    EXPECT_FALSE(IsActive("LoadingPanel"));
    t.Tap(*Active("noUserPanel/OnCloseClick"));
    // Back to the topics, for ordinary play.
    EXPECT_FALSE(IsActive("ChooseRandomPlayer"));
    // Closing the panel has to clear both flags. Otherwise the next topic tapped would start
    // another search or count as a challenge pick.
    EXPECT_FALSE(gm.ChooseRandomChallenger);
    EXPECT_FALSE(gm.isChallengeMode);
    EXPECT_EQ(Active("magazinesPanel/subtitle")->text.value, "Word puzzles");
    // Card 9 is a maths topic, which challenge mode shows beside the word topics; its absence
    // proves the cards were filtered again.
    EXPECT_FALSE(IsActive("OnLoadMagazineContent:9"));
}

TEST_F(LibraryTest, BannerShowsTheTopicAtNum) {
    LoadLibrary();
    SetLevel* banner = t.engine().sceneRoot().GetComponentInChildren<SetLevel>();
    ASSERT_NE(banner, nullptr);
    GameManager& gm = GameManager::Main();
    // `num` is static and belongs to no single banner; Show() reads it, so it is set first.
    SetLevel::num = 7;
    banner->Show();
    EXPECT_EQ(banner->currentImage->visual.sprite, "topic:7");
    EXPECT_EQ(banner->currentName->text.value, "Science");
    EXPECT_EQ(gm.currentIndex, "Science");
    // The positions just outside the valid 0 to 10. Show() leaves the picture and the current
    // topic name as they were.
    for (int outside : {-1, 11}) {
        SetLevel::num = outside;
        banner->Show();
        EXPECT_EQ(gm.currentIndex, "Science");
        EXPECT_EQ(banner->currentImage->visual.sprite, "topic:7");
    }
}

TEST_F(LibraryTest, SelectionMarks) {
    t.LoadCommonScene(
        [](qv::Node& root, CommonScreens&) { root.Add("choice").AddComponent<IndicationMarks>(); });
    IndicationMarks& mark = *t.engine().sceneRoot().GetComponentInChildren<IndicationMarks>();
    qv::Node& image = mark.node();
    EXPECT_EQ(image.visual.color, IndicationMarks::kPlain);
    mark.SetTopicMark();
    EXPECT_EQ(image.visual.color, IndicationMarks::kMarked);
    // 0.9 and then 0.2 more seconds enclose the one-second life of a topic mark. SetMark below has
    // no such limit and still holds after two seconds.
    t.Seconds(0.9);
    EXPECT_EQ(image.visual.color, IndicationMarks::kMarked);
    t.Seconds(0.2);
    EXPECT_EQ(image.visual.color, IndicationMarks::kPlain);
    mark.SetMark();
    t.Seconds(2);
    EXPECT_EQ(image.visual.color, IndicationMarks::kMarked);
    image.SetActive(false);
    image.SetActive(true);  // shown again: reset
    EXPECT_EQ(image.visual.color, IndicationMarks::kPlain);
}

TEST_F(LibraryTest, TheLibraryAndTheBoardFollowTheTheme) {
    for (const char* theme : {"Theme1", "Theme2"}) {
        SCOPED_TRACE(theme);
        GameManager::Main().currentTheme = theme;
        // The foreground node is active under both themes; only its alpha differs, opaque for
        // Theme2 and fully transparent for Theme1.
        const std::uint8_t alpha = std::string(theme) == "Theme2" ? 255 : 0;
        LoadLibrary();
        ASSERT_NE(Active("foreground"), nullptr);
        EXPECT_EQ(Active("foreground")->visual.color.a, alpha);
        // The board takes its puzzle from the loader, so a list and an index must be in place
        // before the scene loads.
        ASSERT_TRUE(library().LoadTopicFile(5));
        XMLParser::Instance().puzzleToLoad = 0;
        LoadInGame();
        qv::Node* foreground = Active("foreground");
        ASSERT_NE(foreground, nullptr);
        EXPECT_EQ(foreground->visual.color.a, alpha);
        // Right above the board's background, below everything else.
        const auto& siblings = foreground->parent()->children();
        const size_t at = foreground->SiblingIndex();
        // Stops the test at index 0, where the unsigned `at - 1` below would wrap round and read
        // outside the list.
        ASSERT_GT(at, 0u);
        EXPECT_EQ(siblings[at - 1]->name(), "background");
        EXPECT_NE(t.engine().sceneRoot().GetComponentInChildren<ThemeController>(), nullptr);
    }
}

}  // namespace
