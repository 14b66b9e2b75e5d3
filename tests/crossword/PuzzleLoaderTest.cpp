// The puzzle file: tokens, the XML loader and its failures, numbering and clue attachment.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "crossword/BoardLayout.h"
#include "crossword/PuzzleTokens.h"
#include "crossword/XMLParser.h"
#include "session/Topics.h"
#include "tests/crossword/BoardFixture.h"

namespace {

using qvtest::FixturePuzzle;
using qvtest::PuzzleXml;
using Tokens = std::vector<std::string>;

// Follows a puzzle from text to board in the order the program needs: grid and pan strings are
// split into tokens, XML becomes a list of level records, and a record becomes a numbered layout
// with clues attached. The XML step keeps fields as raw text, so bad numbers and short grids
// surface only when BuildBoardLayout runs. Failures return false, with an error text if the caller
// passed a place for it. The last test runs the shipped topic files through the same path.
struct GridCase {
    const char* text;
    Tokens tokens;
    std::vector<bool> given;
};

// A "!" is not a token itself but marks the next one as given, and "#" joins the next two
// characters into one token. So "!#12!#3*" gives 12 and 3*, both given, while in "#!AB" the "!" is
// swallowed by "#" and marks nothing. The accented case holds two-byte UTF-8 letters, which must
// count as one token each.
TEST(PuzzleTokens, GridRules) {
    const GridCase cases[] = {
        {"AB*!CD", {"A", "B", "*", "C", "D"}, {false, false, false, true, false}},
        {"#12A", {"12", "A"}, {false, false}},
        {"!#12!#3*", {"12", "3*"}, {true, true}},
        {"#!AB", {"!A", "B"}, {false, false}},  // "#" takes any two characters
        {"!!A", {"A"}, {true}},
        {"A B", {"A", " ", "B"}, {false, false, false}},  // white space is a cell value
        {"\xC3\x89T\xC3\x89", {"\xC3\x89", "T", "\xC3\x89"}, {false, false, false}},
        {"", {}, {}},
    };
    for (const GridCase& c : cases) {
        PuzzleTokens::GridTokens out;
        std::string error;
        ASSERT_TRUE(PuzzleTokens::TokeniseGrid(c.text, out, &error)) << c.text << ": " << error;
        EXPECT_EQ(out.tokens, c.tokens) << c.text;
        EXPECT_EQ(out.given, c.given) << c.text;
    }
}

TEST(PuzzleTokens, GridFailures) {
    // A "!" with no token after it, a "#" followed by one character or none, and 101 tokens, one
    // more than the limit checked below.
    for (const std::string& text :
         std::vector<std::string>{"AB!", "AB#1", "AB#", std::string(101, 'A')}) {
        PuzzleTokens::GridTokens out;
        std::string error;
        EXPECT_FALSE(PuzzleTokens::TokeniseGrid(text, out, &error)) << text;
        EXPECT_FALSE(error.empty());
    }
    PuzzleTokens::GridTokens exactly;
    EXPECT_TRUE(PuzzleTokens::TokeniseGrid(std::string(100, 'A'), exactly, nullptr));
}

TEST(PuzzleTokens, PanReadsTenTokensAndNoGivenMarks) {
    Tokens out;
    // The pan reads 12, "!", A, 10 and B to G, which makes ten, then stops, so HIJK is left over
    // without an error. Unlike in the grid, "!" is an ordinary token here.
    ASSERT_TRUE(PuzzleTokens::TokenisePan("#12!A#10BCDEFGHIJK", out, nullptr));
    EXPECT_EQ(out, (Tokens{"12", "!", "A", "10", "B", "C", "D", "E", "F", "G"}));
    // The failure comes from "#" having one character left to join, not from the small number of
    // tokens.
    EXPECT_FALSE(PuzzleTokens::TokenisePan("ABC#1", out, nullptr));
}

TEST(PuzzleTokens, DecimalNumbers) {
    EXPECT_EQ(PuzzleTokens::ParseDecimal("7"), 7);
    EXPECT_EQ(PuzzleTokens::ParseDecimal(" 10 "), 10);
    EXPECT_EQ(PuzzleTokens::ParseDecimal("-3"), -3);
    // The whole text must be one number that fits: trailing letters, fractions, hex, a lone sign
    // and a value past the 32-bit range give no result instead of a partial one.
    for (const char* bad : {"", " ", "7a", "1.5", "0x10", "99999999999", "+", "--1"})
        EXPECT_FALSE(PuzzleTokens::ParseDecimal(bad).has_value()) << bad;
}

TEST(XMLParserTest, LevelsAtAnyDepthInDocumentOrder) {
    const std::string xml =
        "<root><a><crossword_puzzle number='1' difficulty='1' tag='x'/></a>"
        "<b><c><crossword_puzzle number='2' difficulty='9' tag='y'/></c></b>"
        "<crossword_puzzle number='3' difficulty='1' tag='z'/></root>";
    std::vector<XMLParser::aPuzzle> out;
    std::string error;
    ASSERT_TRUE(XMLParser::Parse(xml, out, &error)) << error;
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0].number, "1");
    EXPECT_EQ(out[1].tag, "y");
    EXPECT_EQ(out[1].difficulty, "9");
    EXPECT_EQ(out[2].number, "3");
    // Child elements that are absent leave the fields unset, which keeps them distinct from
    // elements that are present but empty.
    EXPECT_FALSE(out[0].title.has_value());
    EXPECT_FALSE(out[0].letters.has_value());
    EXPECT_TRUE(out[0].acrossClues.empty());
}

TEST(XMLParserTest, ReadsEveryFieldAsWritten) {
    const std::string xml =
        "<p><crossword_puzzle number=' 4' difficulty='2' tag='t-4'>"
        "<title>First</title><title>Second</title><ignored>x</ignored>"
        "<grid size='3' cutout='1' solid='.'>AB.<![CDATA[C&D]]>EFGH</grid>"
        "<letters>ABCDEFGHIJ</letters>"
        "<across><clue number='1'><primary>One</primary><extra/></clue></across>"
        "<down><c number='2'/></down><across><anything number='5'><primary>Five</primary>"
        "</anything></across></crossword_puzzle></p>";
    std::vector<XMLParser::aPuzzle> out;
    ASSERT_TRUE(XMLParser::Parse(xml, out, nullptr));
    const XMLParser::aPuzzle& p = out.at(0);
    // The leading space survives because the loader does not interpret numbers; that is left to
    // the layout step.
    EXPECT_EQ(p.number, " 4");
    EXPECT_EQ(p.title, "Second");  // the later element wins
    EXPECT_EQ(p.puzzleSize, "3");
    EXPECT_EQ(p.puzzleCutout, "1");
    EXPECT_EQ(p.puzzleSolid, ".");
    // Plain text and the CDATA section are joined in order: "AB.", "C&D" and "EFGH".
    EXPECT_EQ(p.puzzleData, "AB.C&DEFGH");
    // Clues are taken whatever their element is called, here "clue" and "anything", and the "down"
    // block between the two "across" blocks does not split the list.
    ASSERT_EQ(p.acrossClues.size(), 2u);  // both "across" elements append
    EXPECT_EQ(p.acrossClues[0].type, "across");
    EXPECT_EQ(p.acrossClues[0].primary, "One");
    EXPECT_EQ(p.acrossClues[1].number, "5");
    ASSERT_EQ(p.downClues.size(), 1u);
    EXPECT_EQ(p.downClues[0].type, "down");
    EXPECT_FALSE(p.downClues[0].primary.has_value());  // no "primary": no text
}

TEST(XMLParserTest, FailuresKeepTheLevelsBefore) {
    const std::string good = "<crossword_puzzle number='1' difficulty='1' tag='a'/>";
    // Two good levels come before each fault: a missing difficulty, a grid without cutout, a clue
    // without number, text that ends inside a title, and a closing tag that matches nothing.
    // Parsing stops at the fault, so the good level that follows it in the first and last cases is
    // not added.
    const std::string cases[] = {
        "<r>" + good + good + "<crossword_puzzle number='3' tag='c'/>" + good + "</r>",
        "<r>" + good + good +
            "<crossword_puzzle number='3' difficulty='1' tag='c'>"
            "<grid size='3' solid='*'>ABC</grid></crossword_puzzle></r>",
        "<r>" + good + good +
            "<crossword_puzzle number='3' difficulty='1' tag='c'>"
            "<down><clue><primary>x</primary></clue></down>"
            "</crossword_puzzle></r>",
        "<r>" + good + good + "<crossword_puzzle number='3' difficulty='1' tag='c'><title>",
        "<r>" + good + good + "</q>" + good,
    };
    for (const std::string& xml : cases) {
        std::vector<XMLParser::aPuzzle> out;
        std::string error;
        EXPECT_FALSE(XMLParser::Parse(xml, out, &error)) << xml;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(out.size(), 2u) << xml;
    }
}

TEST(XMLParserTest, ParsingTwiceWithoutClearingDoublesTheList) {
    qvtest::TestEngine t;
    XMLParser& loader = XMLParser::Instance();
    loader.xmlFile = PuzzleXml({qvtest::OpenGrid(), qvtest::OpenGrid()});
    ASSERT_TRUE(loader.BreakdownXML());
    ASSERT_TRUE(loader.BreakdownXML());
    // BreakdownXML appends to the list, so a caller that loads another topic or reloads this one
    // has to clear it first.
    EXPECT_EQ(loader.puzzles.size(), 4u);
    loader.puzzleToLoad = 1;
    ASSERT_NE(loader.PuzzleToLoad(), nullptr);
    EXPECT_EQ(loader.PuzzleToLoad()->puzzleData, "BATOREWEN");
    // Positions count from 0, so with four levels the last one is 3 and 4 yields null.
    loader.puzzleToLoad = 4;
    EXPECT_EQ(loader.PuzzleToLoad(), nullptr);
    // One loader for the run: a second instance removes itself.
    t.engine().persistentRoot().Add("XMLParser").AddComponent<XMLParser>();
    // Adding the component is not enough; the duplicate gets a frame to run before the check.
    t.Frame();
    EXPECT_EQ(&XMLParser::Instance(), &loader);
}

// Uses EXPECT because the ASSERT macros need a function returning void. If parsing produced no
// level, out.at(0) throws rather than reading past the end.
BoardLayout Layout(const FixturePuzzle& fixture, bool maths = false) {
    std::vector<XMLParser::aPuzzle> out;
    EXPECT_TRUE(XMLParser::Parse(PuzzleXml(fixture), out, nullptr));
    BoardLayout layout;
    std::string error;
    EXPECT_TRUE(BuildBoardLayout(out.at(0), maths, layout, &error)) << error;
    return layout;
}

TEST(BoardLayoutTest, OpenFiveByFiveNumbersTheFirstRowAndColumn) {
    FixturePuzzle fixture;
    fixture.size = 5;
    fixture.grid = std::string(25, 'A');
    const BoardLayout layout = Layout(fixture);
    // Expected numbers are 1 to 5 along the top row, then 6 to 9 at cells 5, 10, 15 and 20, which
    // makes the nine starts checked below. starts is indexed by word order, so starts[5] is the
    // cell numbered 6.
    std::vector<std::int32_t> expected(25, 0);
    for (int c = 0; c < 5; ++c)
        expected[static_cast<size_t>(c)] = c + 1;
    for (int r = 1; r < 5; ++r)
        expected[static_cast<size_t>(r * 5)] = 5 + r;
    EXPECT_EQ(layout.numbers, expected);
    ASSERT_EQ(layout.starts.size(), 9u);
    EXPECT_TRUE(layout.starts[0].isAcross && layout.starts[0].isDown);
    EXPECT_TRUE(!layout.starts[1].isAcross && layout.starts[1].isDown);
    EXPECT_TRUE(layout.starts[5].isAcross && !layout.starts[5].isDown);
}

TEST(BoardLayoutTest, IsolatedCellsAndTheBottomRightCorner) {
    FixturePuzzle isolated;  // A . B / . . . / C D E
    isolated.grid = "A*B***CDE";
    BoardLayout layout = Layout(isolated);
    // A and B have no neighbours but are still numbered, as down starts, so the row CDE begins
    // with 3.
    EXPECT_EQ(layout.numbers, (std::vector<std::int32_t>{1, 0, 2, 0, 0, 0, 3, 0, 0}));
    EXPECT_TRUE(layout.downStart[0] && !layout.acrossStart[0]);  // isolated: a down start
    EXPECT_TRUE(layout.downStart[2]);
    EXPECT_TRUE(layout.acrossStart[6]);

    FixturePuzzle corner;  // A B . / . . . / . . C: the corner cell is never numbered
    corner.grid = "AB******C";
    layout = Layout(corner);
    EXPECT_EQ(layout.numbers, (std::vector<std::int32_t>{1, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(layout.starts.size(), 1u);
}

TEST(BoardLayoutTest, CluesAttachToTheirNumberedCells) {
    FixturePuzzle fixture = qvtest::OpenGrid();
    fixture.across.push_back({9, "No such cell"});
    fixture.down.push_back({4, "A down clue where only an across word starts"});
    const BoardLayout layout = Layout(fixture);
    ASSERT_EQ(layout.starts.size(), 5u);
    EXPECT_EQ(layout.starts[0].acrossClue, "Flying mammal");
    EXPECT_EQ(layout.starts[0].downClue, "Archer's weapon");
    EXPECT_FALSE(layout.starts[1].acrossClue.has_value());
    EXPECT_TRUE(layout.starts[3].isDown);  // a clue marks its direction
    // The five starts have seven directions marked: two each at 1 and 4, one each at 2, 3 and 5.
    // The total is 8, so it cannot be worked out from those flags.
    EXPECT_EQ(layout.totalWordCount, 8);
    EXPECT_EQ(layout.pan, (Tokens{"B", "A", "T", "O", "R", "E", "W", "N", "X", "Y"}));
}

TEST(BoardLayoutTest, RecordsThatCannotMakeABoard) {
    // Returns true when no board could be made, and also checks that such a failure came with an
    // error text.
    auto fails = [](FixturePuzzle fixture, bool maths = false) {
        std::vector<XMLParser::aPuzzle> out;
        EXPECT_TRUE(XMLParser::Parse(PuzzleXml(fixture), out, nullptr));
        BoardLayout layout;
        std::string error;
        const bool ok = BuildBoardLayout(out.at(0), maths, layout, &error);
        EXPECT_TRUE(ok || !error.empty());
        return !ok;
    };
    FixturePuzzle fixture = qvtest::OpenGrid();
    EXPECT_FALSE(fails(fixture));
    FixturePuzzle s = fixture;
    s.size = 11;
    EXPECT_TRUE(fails(s));
    s = fixture;
    s.grid = "BATORE";  // too few tokens
    EXPECT_TRUE(fails(s));
    s = fixture;
    // The added "!" has no token left to mark, so the grid fails even though its nine cells are
    // complete.
    s.grid += "!";
    EXPECT_TRUE(fails(s));
    s = fixture;
    s.number = "one";
    EXPECT_TRUE(fails(s));
    s = fixture;
    s.across.push_back({-1, "Nowhere"});
    EXPECT_FALSE(fails(s));  // a number without a cell is ignored
    s = fixture;
    s.letters = "BATORE";
    EXPECT_TRUE(fails(s));         // a letter pan needs ten tokens
    EXPECT_FALSE(fails(s, true));  // a Maths pan may leave positions blank
    // Written out by hand because FixturePuzzle holds the size and clue numbers as integers and
    // cannot express "x3" or "x1".
    std::vector<XMLParser::aPuzzle> out;
    ASSERT_TRUE(
        XMLParser::Parse("<r><crossword_puzzle number='1' difficulty='1' tag='t'>"
                         "<grid size='x3' cutout='0' solid='*'>A</grid>"
                         "<letters>ABCDEFGHIJ</letters></crossword_puzzle></r>",
                         out, nullptr));
    BoardLayout layout;
    EXPECT_FALSE(BuildBoardLayout(out[0], false, layout, nullptr));
    // Parse appends to out, which still holds the record from above, so this one is out[1].
    ASSERT_TRUE(
        XMLParser::Parse("<r><crossword_puzzle number='1' difficulty='1' tag='t'>"
                         "<grid size='1' cutout='0' solid='*'>A</grid>"
                         "<letters>ABCDEFGHIJ</letters><across><clue number='x1'/>"
                         "</across></crossword_puzzle></r>",
                         out, nullptr));
    // A 1 x 1 board numbers nothing, so its clues are never read.
    EXPECT_TRUE(BuildBoardLayout(out[1], false, layout, nullptr));
}

TEST(BoardLayoutTest, ShippedTopicFilesMakeBoards) {
    for (int topic = 0; topic < 11; ++topic) {
        qvtest::TestEngine t;
        const std::string path = std::string(QUORVELLE_CONTENT_DIR) + "/puzzles/" +
                                 std::string(Topics::kPuzzleFiles[static_cast<size_t>(topic)]);
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        // A file that cannot be opened leaves the text empty, and the test then fails at the parse
        // or at the check for an empty list.
        text << in.rdbuf();
        std::vector<XMLParser::aPuzzle> out;
        std::string error;
        ASSERT_TRUE(XMLParser::Parse(text.str(), out, &error)) << path << ": " << error;
        EXPECT_FALSE(out.empty()) << path;
        for (const XMLParser::aPuzzle& p : out) {
            BoardLayout layout;
            // The topic decides whether a pan with blank positions is accepted, so the Maths flag
            // has to come from the same index as the file.
            EXPECT_TRUE(BuildBoardLayout(p, Topics::IsMaths(topic), layout, &error))
                << path << " level " << p.number.value_or("?") << ": " << error;
        }
    }
}

}  // namespace
