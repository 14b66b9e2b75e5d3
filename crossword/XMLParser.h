// XMLParser: the puzzle loader. Turns the text of one topic's puzzle file into `aPuzzle` records
// and remembers which record the board is to open. One instance lives on the engine's persistent
// root for the whole run, so the parsed list survives the change to the puzzle scene.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"

class XMLParser : public qv::Component {
  public:
    // One clue of a puzzle. Every field is the text as written in the file; absent stays empty.
    struct clue {
        std::optional<std::string> type;     // "across" or "down", from the parent element
        std::optional<std::string> number;   // the number of the cell where the word starts
        std::optional<std::string> primary;  // the clue text shown to the player
    };

    // One level: a "crossword_puzzle" element. Fields are the file's text, untrimmed.
    struct aPuzzle {
        std::optional<std::string> number;
        std::optional<std::string> difficulty;
        std::optional<std::string> tag;  // the level's identity in the preferences store
        std::optional<std::string> title;
        std::optional<std::string> puzzleSize;    // N, the side of the square grid
        std::optional<std::string> puzzleCutout;  // kept; nothing uses it
        std::optional<std::string> puzzleSolid;   // the token that marks a blocked cell
        std::optional<std::string> puzzleData;    // the grid's cell tokens
        std::optional<std::string> letters;       // the letter pan's tokens
        std::vector<clue> acrossClues;
        std::vector<clue> downClues;
    };

    // The run's loader, created on the persistent root on first use.
    static XMLParser& Instance();
    // The loader if one exists (never creates one).
    static XMLParser* Existing();

    std::vector<aPuzzle> puzzles;   // parsed so far, in document order
    std::string xmlFile;            // the whole text of the file to parse next
    std::int32_t puzzleToLoad = 0;  // index into `puzzles` of the level the board opens

    // Parses `xmlFile` and appends one record per "crossword_puzzle" element; does not clear
    // `puzzles`. On a failure the records before the failing element stay, the failing one is not
    // added, and the reason is logged and returned in `error`.
    bool BreakdownXML(std::string* error = nullptr);

    // The record the board is to open, or null when `puzzleToLoad` is out of range.
    const aPuzzle* PuzzleToLoad() const;

    // The parsing itself, without an instance (benchmarks and fuzzing use it directly).
    static bool Parse(std::string_view text, std::vector<aPuzzle>& out, std::string* error);

  protected:
    void Awake() override;
    void OnDestroy() override;
};
