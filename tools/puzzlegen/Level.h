// One generated level and one generated topic file, as the generator holds them before writing.
#pragma once

#include <string>
#include <vector>

#include "Grid.h"
#include "Token.h"
#include "Topics.h"

namespace quorvelle::puzzlegen {

struct LevelClue {
    int number = 0;
    std::string text;
    std::vector<Token> answer;
};

struct Level {
    int number = 0;      // 1-based level number
    int difficulty = 1;  // 1..3, written to the file for information only
    std::string tag;     // unique across all topic files
    std::string title;
    Grid grid;
    std::vector<Token> pan;
    std::vector<LevelClue> across;
    std::vector<LevelClue> down;
};

struct TopicContent {
    const Topic* topic = nullptr;
    TokenKind kind = TokenKind::Letters;
    std::vector<Level> levels;
};

// The marker of blocked cells in every generated grid.
constexpr char kSolid = '*';

}  // namespace quorvelle::puzzlegen
