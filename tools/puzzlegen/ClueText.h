// Turning WordNet glosses into clues a player reads at a glance, and the test that a clue (or a
// title) gives no answer away, neither as the word itself nor as one of its forms or stems.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvelle::puzzlegen {

class WordNet;

constexpr std::size_t kMaxClueLength = 80;

// What becomes of a definition longer than the clue may be: dropped, or cut to its head, the
// part before a clause that only narrows it ("A game played on an ice rink by two opposing
// teams of six skaters each"), when that head still reads as a definition.
enum class LongDefinition { Drop, KeepHead };

// The first definition of a gloss, without its examples and parenthetical remarks, trimmed,
// with an upper-case first letter. nullopt when nothing readable of at most `maxLength`
// characters remains.
std::optional<std::string> CleanGloss(std::string_view gloss,
                                      std::size_t maxLength = kMaxClueLength,
                                      LongDefinition longDefinition = LongDefinition::Drop);

// The words of a text in lower case (letters only; anything else separates words).
std::vector<std::string> TextWords(std::string_view text);

// A crude stem: common inflectional and derivational endings removed, a doubled last consonant
// undone ("running" -> "run", "bodies" -> "body").
std::string Stem(std::string_view lowerWord);

// True when `text` contains `answer` (any case) or a form of it: the word itself, a word that
// begins with it, a word that holds it anywhere when it has four letters or more, a word of
// four or more letters inside it, the same stem, or a listed irregular form (`wn` may be null,
// then irregular forms are not checked).
bool MentionsAnswer(std::string_view text, std::string_view answer, const WordNet* wn);

// "body_part" -> "Body Part"; short joining words stay lower case inside the title.
std::string TitleCase(std::string_view lemma);

}  // namespace quorvelle::puzzlegen
