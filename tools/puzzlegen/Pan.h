// The letter pan of a level: ten tokens, each slot usable once per drawing, so a word can be
// drawn when the multiset of its tokens is contained in the pan's multiset.
#pragma once

#include <array>
#include <vector>

#include "Token.h"

namespace quorvelle::puzzlegen {

constexpr int kPanSize = 10;

// Token counts over the token range (0..99). Letter codes ('A'..'Z' = 65..90) share the range
// with numbers; one level never mixes the two kinds.
class TokenCounts {
  public:
    TokenCounts() { counts_.fill(0); }
    explicit TokenCounts(const std::vector<Token>& tokens);

    void Add(Token t) { ++counts_[Slot(t)]; }
    int Count(Token t) const { return counts_[Slot(t)]; }
    // True when every token of `other` occurs here at least as often.
    bool Contains(const TokenCounts& other) const;

  private:
    static int Slot(Token t) { return t; }
    std::array<unsigned char, 100> counts_;
};

// True when `word` can be drawn on `pan`: no pan slot is used twice.
bool CanDraw(const std::vector<Token>& word, const std::vector<Token>& pan);

}  // namespace quorvelle::puzzlegen
