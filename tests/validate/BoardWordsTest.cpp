// Words, lone cells, pieces and the first selection of a board layout; the first selection is
// also compared with the word the real board (GridManager, in a headless engine) selects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardWords.h"
#include "ContentFixture.h"
#include "backend/ServerConstants.h"
#include "coins/CoinCredit.h"
#include "crossword/GridManager.h"
#include "crossword/PuzzleScreen.h"
#include "crossword/SingleCell.h"
#include "crossword/XMLParser.h"
#include "session/GameManager.h"
#include "session/PuzzleLibrary.h"
#include "session/Topics.h"
#include "tests/support/TestEngine.h"

namespace {

using qvvalidate::BoardWord;

// One level as file text; `across` and `down` are clue elements.
std::string LevelXml(int size, const std::string& grid, const std::string& across = "",
                     const std::string& down = "", const std::string& letters = "ABCDEFGHIJ") {
    // The grid is the rows written one after another with no separator, size times size
    // characters, and '*' marks a solid cell. For size 3, CATO*E*ON reads as CAT, O*E and *ON.
    return "<puzzles><crossword_puzzle number=\"1\" difficulty=\"1\" tag=\"t-01\"><title>T</title>"
           "<grid size=\"" +
           std::to_string(size) + "\" cutout=\"0\" solid=\"*\">" + grid + "</grid><letters>" +
           letters + "</letters><across>" + across + "</across><down>" + down +
           "</down></crossword_puzzle></puzzles>";
}

// Every clue has the same text, since these tests care only about which numbers have a clue in
// each direction.
std::string Clue(int number) {
    return "<clue number=\"" + std::to_string(number) + "\"><primary>c</primary></clue>";
}

// Uses EXPECT because a function that returns a value cannot use ASSERT. If parsing gives no
// puzzle, at(0) throws and ends the test instead of reading past the end.
BoardLayout Layout(const std::string& xml) {
    std::vector<XMLParser::aPuzzle> puzzles;
    std::string error;
    EXPECT_TRUE(XMLParser::Parse(xml, puzzles, &error)) << error;
    BoardLayout layout;
    EXPECT_TRUE(BuildBoardLayout(puzzles.at(0), true, layout, &error)) << error;
    return layout;
}

// Joins cell names with single spaces, the form RealBoard::FirstSelection also returns, so the two
// can be compared as strings.
std::string Names(const BoardLayout& layout, const std::vector<int>& cells) {
    std::string text;
    for (int cell : cells)
        text += (text.empty() ? "" : " ") + qvvalidate::CellName(layout, cell);
    return text;
}

// Writes each word as direction, number, letters and first cell, followed by a space, as in
// "A1:CAT@1-1 ". The expected text therefore ends in a space. A word must have at least one cell,
// as front() is read.
std::string Describe(const BoardLayout& layout, const std::vector<BoardWord>& words) {
    std::string text;
    for (const BoardWord& w : words) {
        text += std::string(w.across ? "A" : "D") + std::to_string(w.number) + ":";
        for (const std::string& t : w.tokens)
            text += t;
        text += "@" + qvvalidate::CellName(layout, w.cells.front()) + " ";
    }
    return text;
}

TEST(BoardWordsTest, WordsAreTheRunsOfTwoOrMoreCellsWithTheirNumbers) {
    // C A T
    // O * E
    // * O N
    const BoardLayout layout = Layout(LevelXml(3, "CATO*E*ON"));
    // Numbers are given to starting cells row by row and shared by both directions. 1-1 starts CAT
    // and CO and gets 1, 1-3 starts TEN and gets 2, 3-2 starts ON and gets 3. The level has no
    // clues, so the words come from the grid alone. Across words are listed before down words.
    EXPECT_EQ(Describe(layout, qvvalidate::FindWords(layout)),
              "A1:CAT@1-1 A3:ON@3-2 D1:CO@1-1 D2:TEN@1-3 ");
    EXPECT_TRUE(qvvalidate::LoneCells(layout).empty());
    EXPECT_EQ(qvvalidate::CountPieces(layout), 1);
}

TEST(BoardWordsTest, LoneCellsAndPieces) {
    struct Case {
        int size;
        const char* grid;
        const char* lone;
        int pieces;
    };
    // Cells belong to one piece when they touch at a side, not at a corner, so the chequerboard
    // counts five pieces. In the last case the rows are AB**, ***C, **** and D*EF: two words and
    // two lone cells make four pieces, and a lone cell counts as a piece.
    for (const Case& c : {
             Case{3, "A*B*C*D*E", "1-1 1-3 2-2 3-1 3-3", 5},  // a chequerboard of lone cells
             Case{3, "AB*****CD", "", 2},                     // two words apart
             Case{3, "*********", "", 0},                     // no letter cell at all
             Case{3, "AB*******", "", 1},
             Case{4, "AB*****C****D*EF", "2-4 4-1", 4},  // a lone cell in the corner
         }) {
        const BoardLayout layout = Layout(LevelXml(c.size, c.grid));
        EXPECT_EQ(Names(layout, qvvalidate::LoneCells(layout)), c.lone) << c.grid;
        EXPECT_EQ(qvvalidate::CountPieces(layout), c.pieces) << c.grid;
    }
}

// A real puzzle screen in a fresh headless engine (so no saved progress is restored), to ask the
// board which word it selects first.
class RealBoard {
  public:
    RealBoard() {
        com::Quorvelle::Server::ServerConstants::Configure("http://backend.test", "key");
        // Registering only stores the builder. The board is built when FirstSelection loads the
        // scene, after the level has been chosen.
        t_.engine().scenes().Register("InGame", -1, [](qv::Node& root) {
            CommonScreens common = BuildCommonScreens(root);
            root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
            root.Add("CoinCredit").AddComponent<CoinCredit>();
            BuildPuzzleScreen(root, common);
            RaiseOverlay(common);
        });
    }

    // The names of the cells the fresh board selects on `xml`'s level `level` of `topic`.
    std::string FirstSelection(const std::string& xml, int topic, int level = 0) {
        // The scene takes its level from shared state and not from arguments, so topic, level and
        // parser must all be set before LoadScene.
        GameManager& gm = GameManager::Main();
        gm.currentTopicIndex = topic;
        gm.topicId = static_cast<TopicId>(topic);
        gm.player_chose_level = level;
        gm.currentIndex = std::string(Topics::DisplayName(topic));
        t_.prefs.SetInt("difficulty", 0);
        XMLParser& loader = XMLParser::Instance();
        // Drops levels parsed earlier, so that `level` counts within this text only.
        loader.puzzles.clear();
        loader.xmlFile = xml;
        if (!loader.BreakdownXML()) return "(not loaded)";
        loader.puzzleToLoad = level;
        t_.engine().scenes().LoadScene("InGame");
        // The load and the board's own start need frames to run; before that there may be no grid
        // and no selection to read.
        t_.Frames(3);
        GridManager* grid = GridManager::Instance();
        // The bracketed texts cannot be mistaken for a list of cell names, so a failed step is
        // told apart from an empty selection in the test output.
        if (!grid) return "(no board)";
        std::string names;
        // The board names its cell nodes row-column, as CellName does, and the order of
        // selectedWordCells is kept. A selection with the right cells in another order fails.
        for (const SingleCell* c : grid->selectedWordCells)
            names += (names.empty() ? "" : " ") + c->node().name();
        return names;
    }

  private:
    qvtest::TestEngine t_;
};

// Goes from the same level text to the same kind of answer without an engine: parse, lay out the
// board, pick the first word. `level` counts from 0, and at() throws when it is out of range.
std::string ModelFirstSelection(const std::string& xml, int level = 0) {
    std::vector<XMLParser::aPuzzle> puzzles;
    std::string error;
    if (!XMLParser::Parse(xml, puzzles, &error)) return "(not loaded)";
    BoardLayout layout;
    if (!BuildBoardLayout(puzzles.at(static_cast<size_t>(level)), true, layout, &error))
        return "(no board)";
    return Names(layout, qvvalidate::FirstSelectedWord(layout));
}

TEST(FirstSelectionTest, MatchesTheRealBoard) {
    struct Case {
        const char* what;
        std::string xml;
        const char* expected;
    };
    // The clue lists matter as much as the grid. In the first case cell 1-1 starts a word both
    // ways and across wins. In the fourth the rows are ***, *AB and *CD, so the search passes the
    // solid cells and starts at 2-2. In the last, A has no neighbour and is selected alone, though
    // longer words follow.
    const std::vector<Case> cases = {
        {"starts both ways: across", LevelXml(3, "CATO*E*ON", Clue(1) + Clue(3), Clue(1) + Clue(2)),
         "1-1 1-2 1-3"},
        {"starts only down", LevelXml(3, "C**O**W**", "", Clue(1)), "1-1 2-1 3-1"},
        {"an across clue on a down-only start: one cell across, so it turns down",
         LevelXml(3, "C**O**W**", Clue(1), Clue(1)), "1-1 2-1 3-1"},
        {"first letter cell further in",
         LevelXml(3, "****AB*CD", Clue(1) + Clue(3), Clue(1) + Clue(2)), "2-2 2-3"},
        {"a lone first cell stays a one-cell word", LevelXml(3, "A****BC*D", Clue(3), Clue(2)),
         "1-1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ModelFirstSelection(c.xml), c.expected) << c.what;
        // Each case gets a new board, so progress or a selection from the case before cannot
        // affect the result.
        EXPECT_EQ(RealBoard().FirstSelection(c.xml, 5), c.expected) << c.what;
    }
}

TEST(FirstSelectionTest, MatchesTheRealBoardOnTheShippedTutorialLevels) {
    for (int topic : {Topics::kWordTutorialPosition, Topics::kMathsTutorialPosition}) {
        const std::string xml =
            qvtest::ReadText(std::string(QUORVELLE_CONTENT_DIR) + "/puzzles/" +
                             std::string(Topics::kPuzzleFiles[static_cast<size_t>(topic)]));
        const std::string model = ModelFirstSelection(xml);
        // Without this, an empty answer from both sides would pass as a match.
        EXPECT_FALSE(model.empty());
        EXPECT_EQ(RealBoard().FirstSelection(xml, topic), model)
            << Topics::kPuzzleFiles[static_cast<size_t>(topic)];
    }
}

TEST(FirstSelectionTest, MatchesTheRealBoardOnTheTutorialFixtures) {
    for (const char* name : {"valid-tutorial", "tutorial-first-word", "tutorial-maths"}) {
        // The fixture's level text, wrapped as a file of its own.
        const std::string fixture =
            qvtest::ReadText(std::string(QUORVELLE_FIXTURE_DIR) + "/" + name + ".xml");
        // Cuts from the start of the level to just before the closing fixture tag, which keeps the
        // level's own end tag. If no level is found, substr throws.
        const size_t from = fixture.find("<crossword_puzzle");
        const size_t to = fixture.find("</fixture>");
        // A fixture holds a bare level element, while the parser is given levels inside a puzzles
        // element, as LevelXml writes them.
        const std::string xml = "<puzzles>" + fixture.substr(from, to - from) + "</puzzles>";
        EXPECT_EQ(RealBoard().FirstSelection(xml, 5), ModelFirstSelection(xml)) << name;
    }
}

}  // namespace
