// Content that cannot be played: a topic whose puzzle file is missing, unreadable, damaged or
// empty is named in a notice and the topics stay; a level whose board cannot be built says so
// and goes back to its topic's level list, with no clock running on an empty board.
#include <filesystem>
#include <fstream>
#include <string>

#include "crossword/GridManager.h"
#include "crossword/XMLParser.h"
#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/NoticePopUp.h"
#include "session/PuzzleLibrary.h"
#include "tests/library/LibraryFixture.h"
#include "tests/support/TempFolder.h"
#include "ui/BackButtonManager.h"
#include "ui/ScreenManager.h"

namespace {

using qvtest::LibraryTest;
namespace fs = std::filesystem;

// A level whose grid text does not fill its 7 x 7 grid.
constexpr const char* kDamagedLevel = R"(<puzzles>
  <crossword_puzzle number="1" difficulty="1" tag="broken-01">
    <title>Torn</title>
    <grid size="7" cutout="0" solid="*">*O*ON</grid>
    <letters>EIFACOFRNT</letters>
    <across><clue number="1"><primary>On one occasion</primary></clue></across>
  </crossword_puzzle>
</puzzles>)";

class BrokenContentTest : public LibraryTest {
  protected:
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path file = folder_.path / name;
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }
    NoticePopUp* Notice() {
        ScreenManager* screens = ScreenManager::Instance();
        return screens ? screens->GetScreen<NoticePopUp>() : nullptr;
    }
    qvtest::TempFolder folder_{"qv-broken-content"};
};

TEST_F(BrokenContentTest, ATopicThatCannotBeOpenedIsNamedAndTheTopicsStay) {
    struct Case {
        const char* name;
        const char* text;  // null: no such file
        const char* problem;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr,
         "Its puzzle file, 05-english-easy.xml, is missing from the game's content."},
        {"not XML", "<puzzles><crossword_puzzle",
         "Its puzzle file, 05-english-easy.xml, is damaged and cannot be read."},
        {"no levels", "<puzzles/>", "Its puzzle file, 05-english-easy.xml, holds no levels."},
    };
    // English Easy's file in a folder of its own; the topic is named after its file.
    const fs::path file = folder_.path / "05-english-easy.xml";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadLibrary();
        fs::remove(file);
        if (c.text) Write(file.filename().string(), c.text);
        library().gameMagazinesLibrary[5].dataFile = file.string();
        OpenTopic(5);
        ASSERT_TRUE(IsActive("NoticePopUp"));
        EXPECT_EQ(Notice()->title(), "Cannot open English Easy");
        EXPECT_EQ(Notice()->message(), c.problem);
        EXPECT_FALSE(IsActive("LoadingPanel"));
        EXPECT_TRUE(IsActive("magazinesPanel"));
        EXPECT_FALSE(IsActive("puzzlesPanel"));
        EXPECT_TRUE(GameManager::Main().openedPanels);
        // OK closes it (the back key does too, below); the player is still among the topics.
        t.Tap(*Active("NoticePopUp/OnClickOkay"));
        EXPECT_FALSE(IsActive("NoticePopUp"));
        EXPECT_FALSE(GameManager::Main().openedPanels);
        EXPECT_TRUE(IsActive("magazinesPanel"));
        EXPECT_EQ(Scene(), "library");
    }
    // The back key closes the notice before it leaves the library.
    OpenTopic(5);
    ASSERT_TRUE(IsActive("NoticePopUp"));
    t.Back();
    t.Frame();
    EXPECT_FALSE(IsActive("NoticePopUp"));
    EXPECT_EQ(Scene(), "library");
}

TEST_F(BrokenContentTest, ALevelWithoutABoardSaysSoAndReturnsToItsLevelList) {
    GameManager& gm = GameManager::Main();
    gm.currentTopicIndex = 5;
    gm.topicId = static_cast<TopicId>(5);
    gm.currentIndex = "English Easy";
    gm.player_chose_level = 0;
    XMLParser& loader = XMLParser::Instance();
    loader.puzzles.clear();
    loader.xmlFile = kDamagedLevel;
    ASSERT_TRUE(loader.BreakdownXML());
    loader.puzzleToLoad = 0;
    LoadInGame();
    ASSERT_TRUE(IsActive("NoticePopUp"));
    EXPECT_EQ(Notice()->title(), "Cannot open Level 1");
    EXPECT_EQ(Notice()->message(), "Level 1 of English Easy is damaged and cannot be played.");
    // No clock runs behind it.
    GridManager* board = GridManager::Instance();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(board->built);
    const float before = board->capturedTime;
    t.Seconds(3);
    EXPECT_EQ(board->capturedTime, before);
    EXPECT_FALSE(IsActive("LineDrawer"));
    // OK: the library, with that topic's levels open.
    highest = {0, 0, 0, 0, 0, 2};
    t.Tap(*Active("NoticePopUp/OnClickOkay"));
    t.Frames(2);
    Settle();
    EXPECT_EQ(Scene(), "library");
    EXPECT_TRUE(IsActive("puzzlesPanel"));
    EXPECT_FALSE(IsActive("magazinesPanel"));
    EXPECT_FALSE(IsActive("LoadingPanel"));
    EXPECT_EQ(library().CurrentMagazine.size(), 32u);
    EXPECT_FALSE(gm.returnToLevelList);
}

}  // namespace
