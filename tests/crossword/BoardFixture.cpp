// The puzzle screen fixture.
#include "tests/crossword/BoardFixture.h"

#include <fstream>
#include <sstream>

#include "backend/ServerConstants.h"
#include "coins/CoinCredit.h"
#include "crossword/PuzzleScreen.h"
#include "crossword/XMLParser.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "session/PuzzleLibrary.h"
#include "session/Topics.h"

namespace qvtest {

// Writes the puzzles in list order, and a level is opened by its place in that list, not by its
// number attribute; copies of one puzzle may share a number. Texts go in unescaped, so a clue with
// an ampersand or angle bracket must be given as XML entities.
std::string PuzzleXml(const std::vector<FixturePuzzle>& puzzles) {
    std::string xml = "<?xml version=\"1.0\"?>\n<puzzles>\n";
    for (const FixturePuzzle& p : puzzles) {
        xml += "<crossword_puzzle number=\"" + p.number + "\" difficulty=\"1\" tag=\"" + p.tag +
               "\"><title>Fixture</title><grid size=\"" + std::to_string(p.size) +
               "\" cutout=\"0\" solid=\"" + p.solid + "\">" + p.grid + "</grid><letters>" +
               p.letters + "</letters><across>";
        for (const auto& [n, text] : p.across)
            xml +=
                "<clue number=\"" + std::to_string(n) + "\"><primary>" + text + "</primary></clue>";
        xml += "</across><down>";
        for (const auto& [n, text] : p.down)
            xml +=
                "<clue number=\"" + std::to_string(n) + "\"><primary>" + text + "</primary></clue>";
        xml += "</down></crossword_puzzle>\n";
    }
    return xml + "</puzzles>\n";
}

std::string PuzzleXml(const FixturePuzzle& puzzle) {
    return PuzzleXml(std::vector<FixturePuzzle>{puzzle});
}

// Binary mode keeps the file's line ends as they are. A file that cannot be opened gives an empty
// string.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(QUORVELLE_FIXTURE_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

FixturePuzzle OpenGrid() {
    FixturePuzzle p;
    p.size = 3;
    // Read row by row, three letters each; every third letter from the first gives the column BOW.
    p.grid = "BATOREWEN";
    // The eight different letters of the grid, then X and Y, which occur in no word, to make ten.
    p.letters = "BATOREWNXY";
    p.across = {{1, "Flying mammal"}, {4, "Rock with metal"}, {5, "Small valley"}};
    p.down = {{1, "Archer's weapon"}, {2, "Exist"}, {3, "Ten"}};
    return p;
}

FixturePuzzle MathsRow() {
    FixturePuzzle p;
    p.size = 3;
    // Each "#12" is one cell of three characters, so three tokens and six blocks fill the nine
    // cells.
    p.grid = "#12#13#14" + std::string(6, '*');
    p.letters = "#12#13#14";
    p.across = {{1, "Count on by one"}};
    return p;
}

namespace {
// The common screens come first because the puzzle screen is built with them. The overlay is
// raised last, when the screen it has to cover exists.
void BuildTestInGame(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
    root.Add("CoinCredit").AddComponent<CoinCredit>();
    BuildPuzzleScreen(root, common);
    RaiseOverlay(common);
}
void BuildTestHome(qv::Node& root) {
    CommonScreens common = BuildCommonScreens(root);
    root.Add("PuzzleLibrary").AddComponent<PuzzleLibrary>();
    RaiseOverlay(common);
}
}  // namespace

// The members http and t already exist here. Scenes are only registered; none is loaded until
// Open() or Reopen().
BoardTest::BoardTest() {
    com::Quorvelle::Server::ServerConstants::Configure("http://backend.test", "key");
    t.engine().scenes().Register("InGame", -1, BuildTestInGame);
    t.engine().scenes().Register("Home", 1, BuildTestHome);
}

// Everything the board reads is set before the scene loads. Topic and level count from 0, while
// the coin request counts from 1: topic 5, level 0 is sent as topic_id 6, level_id 1.
void BoardTest::Open(const std::string& xml, int level, int topic, int mode) {
    GameManager& gm = GameManager::Main();
    gm.currentTopicIndex = topic;
    gm.topicId = static_cast<TopicId>(topic);
    gm.player_chose_level = level;
    gm.currentIndex = std::string(Topics::DisplayName(topic));
    t.prefs.SetInt("difficulty", mode);
    XMLParser& loader = XMLParser::Instance();
    // The loader is a single shared object, so puzzles from an earlier Open() would otherwise
    // remain in front of the new ones.
    loader.puzzles.clear();
    loader.xmlFile = xml;
    ASSERT_TRUE(loader.BreakdownXML());
    loader.puzzleToLoad = level;
    Reopen();
}

// The loader and the preferences are left alone, so a board with saved progress comes back
// restored.
void BoardTest::Reopen() {
    t.engine().scenes().LoadScene("InGame");
    t.Frames(3);
    ASSERT_NE(GridManager::Instance(), nullptr);
}

// Names are row, then column: "2-1" is the O of ORE. An unknown name throws, which fails the test
// instead of handing back a null reference.
SingleCell& BoardTest::Cell(std::string_view name) {
    SingleCell* cell = grid().CellByName(name);
    if (!cell) throw std::runtime_error("no cell " + std::string(name));
    return *cell;
}

std::string BoardTest::SelectedWord() {
    std::string names;
    for (const SingleCell* c : grid().selectedWordCells)
        names += (names.empty() ? "" : " ") + c->node().name();
    return names;
}

// Hands the word straight to the judge, without simulating a drag.
void BoardTest::Draw(const std::vector<std::string>& tokens, double settle) {
    grid().CheckAnswer(tokens);
    Settle(settle);
}

// Relies on the board selecting another word after each solved one; the limit ends the loop if it
// does not.
void BoardTest::SolveAll(int words) {
    for (int i = 0; i < words && !grid().isComplete; ++i) {
        std::vector<std::string> tokens;
        // The solution is copied before drawing, since drawing changes the selection being read.
        for (const SingleCell* c : grid().selectedWordCells)
            tokens.push_back(c->defaultValue);
        Draw(tokens);
    }
    t.Frames(3);
}

qv::Node* BoardTest::Find(std::string_view path) {
    return t.engine().sceneRoot().FindPath(path);
}

}  // namespace qvtest
