// Small helpers for the generator tests: grids written as rows of text.
#pragma once

#include <string>
#include <vector>

#include "Grid.h"

namespace quorvelle::puzzlegen::test {

// Rows of equal length; '*' is a blocked cell, any other character a letter token.
inline Grid GridFromRows(const std::vector<std::string>& rows) {
    Grid grid(static_cast<int>(rows.size()));
    for (int r = 0; r < grid.Size(); ++r) {
        for (int c = 0; c < grid.Size(); ++c) {
            const char ch = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            if (ch != '*') grid.Set(r, c, Token{ch});
        }
    }
    return grid;
}

inline std::vector<Token> Letters(const std::string& text) {
    return std::vector<Token>(text.begin(), text.end());
}

}  // namespace quorvelle::puzzlegen::test
