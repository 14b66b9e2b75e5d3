// The fixed tutorial levels, as the puzzle file holds them. They were laid out by the level
// builders (seed 20240611) and then frozen.
#include "TutorialLevels.h"

#include <charconv>
#include <map>
#include <string_view>
#include <utility>

#include "Grid.h"
#include "PuzzleXml.h"
#include "Token.h"

namespace quorvelle::puzzlegen {

namespace {

// English Easy: a fresh board selects ONE (down from 1-2); cells 5-5, 6-6, 4-6, 5-7 are letters.
constexpr const char* kEnglishEasy = R"(
  <crossword_puzzle number="1" difficulty="1" tag="">
    <title>Activity</title>
    <grid size="7" cutout="0" solid="*">*O*ONCE*N*F*E**EFFORTT**I*T*E**COATNOTE*I******N*</grid>
    <letters>EIFACOFRNT</letters>
    <across>
      <clue number="2"><primary>On one occasion</primary></clue>
      <clue number="4"><primary>Earnest and conscientious activity intended to do or accomplish something</primary></clue>
      <clue number="6"><primary>An outer garment that has sleeves and covers the body from shoulder down</primary></clue>
      <clue number="7"><primary>Make mention of</primary></clue>
    </across>
    <down>
      <clue number="1"><primary>Not two or more</primary></clue>
      <clue number="2"><primary>Place of business where professional or clerical duties are performed</primary></clue>
      <clue number="3"><primary>Definite but not specified or identified</primary></clue>
      <clue number="5"><primary>Being one more than nine</primary></clue>
    </down>
  </crossword_puzzle>)";

// Maths Easy: a fresh board selects 9 7 5 3 1 (down from 1-3).
constexpr const char* kMathsEasy = R"(
  <crossword_puzzle number="1" difficulty="1" tag="">
    <title>First Sums</title>
    <grid size="7" cutout="0" solid="*">**9*****#117#129183*5**3*#1173**5*7*135791**5*9**3579#11*</grid>
    <letters>#1248#1115379#10</letters>
    <across>
      <clue number="2"><primary>6 + 5, 1 + 6, 1 + 11, 2 + 7, 4 - 3, 2 + 6</primary></clue>
      <clue number="5"><primary>From 9 + 2, count back in 4s</primary></clue>
      <clue number="6"><primary>From 6 - 5, count on in 2s</primary></clue>
      <clue number="8"><primary>From 2 + 1, count on in 2s</primary></clue>
    </across>
    <down>
      <clue number="1"><primary>From 5 + 4, count back in 2s</primary></clue>
      <clue number="3"><primary>7 - 6, 1 + 2, 3 + 2, 2 + 5, 1 + 8, 4 + 7</primary></clue>
      <clue number="4"><primary>1 + 2, 1 + 10, 5 + 2, 5 - 4</primary></clue>
      <clue number="7"><primary>From 1 + 2, count on in 2s</primary></clue>
    </down>
  </crossword_puzzle>)";

// Accepts the text only if the whole of it is one number that fits an int: "7" passes, while "7x",
// " 7" and an empty text fail. Because *out can be written even on failure (7 for "7x"), callers
// use it only after true.
bool ParseNumber(std::string_view text, int* out) {
    const char* end = text.data() + text.size();
    const auto [stop, failure] = std::from_chars(text.data(), end, *out);
    return failure == std::errc() && stop == end && !text.empty();
}

// The level a record describes; the answer of each clue is the run the board numbers so.
std::optional<Level> ToLevel(const XmlPuzzle& p, TokenKind kind, std::string* error) {
    Level level;
    int size = 0;
    // The tests for grid, pan and title guard the dereferences below, so they must come first.
    if (!ParseNumber(p.number, &level.number) || !ParseNumber(p.difficulty, &level.difficulty) ||
        !ParseNumber(p.size, &size) || !p.grid || !p.letters || !p.title) {
        *error = "a number, the grid, the pan or the title is missing";
        return std::nullopt;
    }
    level.title = *p.title;
    auto cells = SplitGridText(*p.grid, error);
    if (!cells) return std::nullopt;
    // Counts cells, not characters: the Maths grid has 57 characters, but its four "#" tokens take
    // three each, which leaves 49 cells for size 7.
    if (static_cast<int>(cells->size()) != size * size) {
        *error = "the grid text does not fill the grid";
        return std::nullopt;
    }
    level.grid = Grid(size);
    // Cells run row by row, so with size 7 index 8 is row 1, column 1, the "#11" of the Maths
    // grid.
    for (int k = 0; k < size * size; ++k) {
        const GridTextCell& cell = (*cells)[static_cast<std::size_t>(k)];
        // A solid cell holds no token and stays as Grid made it; passed on to ParseToken, it would
        // end in the error below.
        if (cell.text == std::string(1, kSolid)) continue;
        const auto token = ParseToken(cell.text, kind);
        if (!token) {
            *error = "cell " + CellName(k / size, k % size) + " holds no token";
            return std::nullopt;
        }
        level.grid.Set(k / size, k % size, *token);
        level.grid.SetGiven(k / size, k % size, cell.given);
    }
    auto pan = SplitPanText(*p.letters, error);
    if (!pan) return std::nullopt;
    for (const std::string& text : *pan) {
        const auto token = ParseToken(text, kind);
        if (!token) {
            *error = "pan token \"" + text + "\" is no token";
            return std::nullopt;
        }
        // Order and repeats are kept: "#1248#1115379#10" gives 12, 4, 8, 11, 1, 5, 3, 7, 9, 10,
        // and the English pan has F twice.
        level.pan.push_back(*token);
    }
    // The key needs the direction as well as the number, since one cell can start two words: 2
    // across is ONCE and 2 down is OFFICE.
    std::map<std::pair<bool, int>, std::vector<Token>> runs;
    // Needs the finished grid. Numbers and answers are worked out from the cells, so the record's
    // clues have to agree with the board.
    for (const GridWord& w : FindWords(level.grid, NumberCells(level.grid)))
        runs[{w.across, w.number}] = w.tokens;
    for (const bool across : {true, false}) {
        for (const XmlClue& clue : across ? p.across : p.down) {
            int number = 0;
            // A clue number that cannot be read is treated like one that names no word, so both
            // end in the same error.
            const auto run =
                ParseNumber(clue.number, &number) ? runs.find({across, number}) : runs.end();
            if (run == runs.end() || !clue.primary) {
                *error = "clue " + clue.number + " names no word or has no text";
                return std::nullopt;
            }
            (across ? level.across : level.down).push_back({number, *clue.primary, run->second});
        }
    }
    // The tag is still unset here; GenerateTopic adds it, as it does for built levels.
    return level;
}

}  // namespace

std::optional<Level> FixedTutorialLevel(const Topic& topic, std::string* error) {
    // Chosen by slug alone, not by the topic's tutorial flag, so a renamed slug would silently
    // lose its fixed level.
    const char* text = topic.slug == "english-easy" ? kEnglishEasy
                       : topic.slug == "maths-easy" ? kMathsEasy
                                                    : nullptr;
    // Leaving error untouched is the signal on which GenerateTopic goes on to a builder.
    if (!text) return std::nullopt;
    // Preset for the case where the text is read but does not hold exactly one record; a failing
    // reader or ToLevel can put its own reason here.
    std::string why = "not one level";
    auto records = ReadPuzzleFile(text, &why);
    std::optional<Level> level;
    if (records && records->size() == 1) {
        // The same mapping as in GenerateTopic. It decides how cells are read: "7" is a token only
        // among numbers, "A" only among letters.
        const TokenKind kind =
            topic.kind == TopicKind::Maths ? TokenKind::Numbers : TokenKind::Letters;
        level = ToLevel(records->front(), kind, &why);
    }
    if (!level) *error = topic.name + ": the fixed tutorial level cannot be read: " + why;
    return level;
}

}  // namespace quorvelle::puzzlegen
