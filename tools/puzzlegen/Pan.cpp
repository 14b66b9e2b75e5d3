// Multiset containment for pan coverage.
#include "Pan.h"

namespace quorvelle::puzzlegen {

// Compares two token multisets slot by slot, so a word that needs a token twice fits only a pan
// holding it twice.
TokenCounts::TokenCounts(const std::vector<Token>& tokens) {
    counts_.fill(0);
    for (Token t : tokens)
        Add(t);
}

bool TokenCounts::Contains(const TokenCounts& other) const {
    for (std::size_t i = 0; i < counts_.size(); ++i) {
        if (other.counts_[i] > counts_[i]) return false;
    }
    return true;
}

bool CanDraw(const std::vector<Token>& word, const std::vector<Token>& pan) {
    // A token is itself the index into the 100 counts, so other values must be refused before
    // TokenCounts is built.
    auto valid = [](Token t) { return t >= 0 && t < 100; };
    for (Token t : word) {
        if (!valid(t)) return false;
    }
    for (Token t : pan) {
        if (!valid(t)) return false;
    }
    return TokenCounts(pan).Contains(TokenCounts(word));
}

}  // namespace quorvelle::puzzlegen
