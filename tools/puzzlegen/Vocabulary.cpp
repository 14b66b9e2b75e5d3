// Building topic vocabularies from WordNet.
#include "Vocabulary.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ClueText.h"

namespace quorvelle::puzzlegen {

namespace {

// Turns WordNet synsets into ranked word lists with clues. EnglishOrder scores each acceptable
// lower-case word once, and BuildVocabulary cuts a band out of that list for an English topic. For
// a subject topic it instead asks SelectSynsets for a flag per synset and walks the flagged ones.
// Both paths get their clue from PickClue, which passes over unsuitable senses and definitions
// that give the answer away. EnglishOrder has to run before an English topic is built, because its
// sorted result is passed in. Nothing is kept between calls, so results depend only on the
// database and the arguments.
constexpr std::size_t kMinWordLength = 3;
constexpr std::size_t kMaxWordLength = 10;
constexpr std::size_t kMaxEnglishSenses = 15;
constexpr int kMaxSubjectSenseRank = 4;

// Besides checking length, this drops WordNet entries with spaces (stored as underscores),
// hyphens, digits or capitals, because a grid cell holds one plain letter.
bool IsLowerWord(const std::string& w) {
    if (w.size() < kMinWordLength || w.size() > kMaxWordLength) return false;
    return std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Exactly one leading capital is allowed, so "Paris" passes while an all-capitals abbreviation or
// a name of several words does not. The length check comes first, so w[0] is there to read.
bool IsProperWord(const std::string& w) {
    if (w.size() < kMinWordLength || w.size() > kMaxWordLength) return false;
    if (!(w[0] >= 'A' && w[0] <= 'Z')) return false;
    return std::all_of(w.begin() + 1, w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

std::string Upper(const std::string& w) {
    std::string out = w;
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Expects letters A to Z only: CountLetters in WordLevelBuilder.cpp subtracts 'A' from each token
// to index an array of 26.
std::vector<Token> LetterTokens(const std::string& upper) {
    std::vector<Token> out;
    for (char c : upper)
        out.push_back(Token{c});
    return out;
}

// The sense is the lemma's most common one in its part of speech, and that part of speech is
// the lemma's most common one: the clue then defines the meaning a player thinks of first.
bool IsLeadingSense(const WordNet& wn, const std::string& lower, SynsetId id, int maxRank = 1) {
    const int rank = wn.SenseRank(lower, id);
    // A rank below 1 is not a usable sense position, so it is rejected along with ranks past the
    // limit.
    if (rank < 1 || rank > maxRank) return false;
    const char pos = wn.At(id).pos;
    const int mine = wn.PosCount(lower, pos);
    for (char other : {'n', 'v', 'a', 'r'}) {
        // Only a strictly larger count disqualifies. With noun 10 and verb 12 the noun sense
        // fails; with 10 and 10 both parts of speech pass, so one word can have two leading
        // synsets.
        if (other != pos && wn.PosCount(lower, other) > mine) return false;
    }
    return true;
}

// Sums three logarithms so that large counts do not swamp the rest, with the sense's own tagged
// count weighing most. Adding 1 makes a zero count contribute 0. For counts of 7 tagged, 15 in
// glosses and 3 for the part of speech: 3*3 + 4 + 0.5*2 = 14.
double Familiarity(const WordNet& wn, SynsetId id, std::size_t wordIndex) {
    const Synset& s = wn.At(id);
    const std::string& word = s.words[wordIndex];
    const double tagged = s.tagCounts[wordIndex];
    const double glossUse = wn.GlossFrequency(word);
    const double posUse = wn.PosCount(Lower(word), s.pos);
    return 3.0 * std::log2(1.0 + tagged) + std::log2(1.0 + glossUse) +
           0.5 * std::log2(1.0 + posUse);
}

// The lemma must be lower case, since the synset's words are lowered before comparing. A word not
// in the synset gives 0, which the caller treats the same as a sense with no tagged use.
int SenseTagCount(const WordNet& wn, const std::string& lemma, SynsetId id) {
    const Synset& s = wn.At(id);
    for (std::size_t w = 0; w < s.words.size(); ++w) {
        if (Lower(s.words[w]) == lemma) return s.tagCounts[w];
    }
    return 0;
}

// "words", "arms": a plural that WordNet lists as a word of its own, with a narrower meaning
// than the singular a player thinks of.
bool IsPluralForm(const WordNet& wn, const std::string& lower) {
    if (lower.size() < 4 || lower.back() != 's') return false;
    const std::string singular = lower.substr(0, lower.size() - 1);
    // The check on the singular's last letter keeps words in "ss" from counting as plurals here:
    // "glass" would otherwise be tested as "glas" plus "s".
    if (!wn.Senses(singular, 'n').empty() && singular.back() != 's') return true;
    // Handles plurals in "es", such as "boxes" from "box". The length check leaves a stem of at
    // least three letters.
    if (lower.size() > 4 && lower.compare(lower.size() - 2, 2, "es") == 0 &&
        !wn.Senses(lower.substr(0, lower.size() - 2), 'n').empty())
        return true;
    return false;
}

// Mixes in one byte at a time with xor and multiply; unsigned overflow wraps by definition. Unlike
// std::hash, whose values may differ between libraries, the arithmetic is spelled out here, so a
// rebuild gives a word the same choice of sense.
std::size_t StableHash(const std::string& text) {
    std::size_t h = 1469598103934665603ULL;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// The clue for `lemma`: the first usable definition among `senses` (already in the order to try).
std::string PickClue(const WordNet& wn, const std::string& lemma,
                     const std::vector<SynsetId>& senses, SynsetId* chosen,
                     LongDefinition longDefinition = LongDefinition::Drop) {
    // When no sense works, *chosen is left alone and the result is empty; callers must test the
    // returned string before using the synset.
    for (SynsetId id : senses) {
        if (IsUnsuitable(wn, id, lemma)) continue;
        auto clue = CleanGloss(wn.At(id).gloss, kMaxClueLength, longDefinition);
        if (!clue || MentionsAnswer(*clue, lemma, &wn)) continue;
        *chosen = id;
        return *clue;
    }
    return {};
}

bool RefOk(const WordNet& wn, const SynsetRef& ref, SynsetId* id, std::string* error) {
    *id = wn.Find(ref.pos, ref.offset);
    // Finding the offset is not enough: offsets are positions in the database files, so in another
    // release the same number could land on a different synset. The word check catches that. It
    // lowers only WordNet's spelling, so ref.lemma has to be lower case already.
    if (*id >= 0) {
        for (const std::string& w : wn.At(*id).words) {
            if (Lower(w) == ref.lemma) return true;
        }
    }
    if (error)
        *error = std::string("WordNet has no synset ") + ref.pos + " " +
                 std::to_string(ref.offset) + " with the word '" + ref.lemma +
                 "' (is this WordNet 3.0?)";
    return false;
}

// Sets root and everything reachable below it to value, using an explicit stack instead of
// recursion. Passing false lets the same walk remove a subtree. flags must hold one entry per
// synset.
void MarkBelow(const WordNet& wn, SynsetId root, std::vector<bool>* flags, bool value) {
    std::vector<SynsetId> todo{root};
    std::vector<bool> seen(flags->size(), false);
    while (!todo.empty()) {
        const SynsetId id = todo.back();
        todo.pop_back();
        // A synset can have several parents and be pushed more than once. The test uses seen and
        // not flags, because a flag may already hold the value from a lexfile or an earlier root
        // while the synsets below it do not.
        if (seen[static_cast<std::size_t>(id)]) continue;
        seen[static_cast<std::size_t>(id)] = true;
        (*flags)[static_cast<std::size_t>(id)] = value;
        for (SynsetId child : wn.Hyponyms(id))
            todo.push_back(child);
    }
}

// Every synset filed under the topic domain `root` or under a domain below it, with the synsets
// below those.
void MarkDomain(const WordNet& wn, SynsetId root, std::vector<bool>* flags, bool value) {
    // Domains are collected in a vector of their own, so a domain's synset is not flagged merely
    // for being a domain; only its members and what lies below them are written to flags.
    std::vector<bool> domains(flags->size(), false);
    MarkBelow(wn, root, &domains, true);
    for (std::size_t d = 0; d < domains.size(); ++d) {
        if (!domains[d]) continue;
        for (SynsetId member : wn.DomainMembers(static_cast<SynsetId>(d)))
            MarkBelow(wn, member, flags, value);
    }
}

}  // namespace

// Runs three tests, any of which rejects: the usage labels the synset points to, the words of its
// gloss, and a list checked against the lemma and its synonyms.
bool IsUnsuitable(const WordNet& wn, SynsetId synset, const std::string& lemma) {
    static const char* const kUsage[] = {"disparagement", "ethnic_slur", "obscenity",
                                         "slang",         "trade_name",  "trademark",
                                         "archaism",      "street_name", "colloquialism"};
    static const char* const kGlossWords[] = {
        "offensive",    "obscene",     "obscenity",   "indecency",   "indecent",   "vulgar",
        "derogatory",   "disparaging", "slang",       "sexual",      "sexually",   "genitals",
        "genital",      "racist",      "slur",        "intercourse", "copulation", "erotic",
        "masturbation", "prostitute",  "prostitutes", "whore",       "whores",     "brothel",
        "pimp",         "lewd",        "naked",       "nude",        "informal"};
    static const char* const kWords[] = {
        "penis",  "vagina",    "vulva",    "clitoris", "scrotum",  "testicle", "testis",  "semen",
        "orgasm", "phallus",   "anus",     "arse",     "buttocks", "buttock",  "crotch",  "condom",
        "rape",   "nazi",      "nigger",   "whore",    "bitch",    "bastard",  "damn",    "hell",
        "fart",   "piss",      "crap",     "poop",     "tit",      "boob",     "cocaine", "heroin",
        "opium",  "marijuana", "suicide",  "pimp",     "harlot",   "slut",     "porn",    "sexy",
        "ass",    "genitals",  "genitalia"};
    const Synset& s = wn.At(synset);
    for (const WnPointer& p : s.pointers) {
        // ";u" is WordNet's pointer to a usage domain; other pointers say nothing about how a word
        // is used.
        if (p.symbol != ";u") continue;
        for (const std::string& w : wn.At(p.target).words) {
            for (const char* u : kUsage) {
                if (Lower(w) == u) return true;
            }
        }
    }
    // The gloss's words, compared in place (this runs for every word of WordNet).
    const std::string& g = s.gloss;
    std::size_t i = 0;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    // Folds only the gloss side to lower case, so entries in kGlossWords must be written in lower
    // case to match.
    auto same = [](std::string_view word, std::string_view bad) {
        if (word.size() != bad.size()) return false;
        for (std::size_t k = 0; k < word.size(); ++k) {
            const char c =
                word[k] >= 'A' && word[k] <= 'Z' ? static_cast<char>(word[k] + 32) : word[k];
            if (c != bad[k]) return false;
        }
        return true;
    };
    while (i < g.size()) {
        while (i < g.size() && !letter(g[i]))
            ++i;
        std::size_t j = i;
        while (j < g.size() && letter(g[j]))
            ++j;
        // A word is a maximal run of letters and must match in full: "informal" is caught,
        // "informally" is not. After trailing punctuation the run is empty, matches nothing, and
        // the loop ends.
        const std::string_view word(g.data() + i, j - i);
        for (const char* bad : kGlossWords) {
            if (same(word, bad)) return true;
        }
        i = j;
    }
    // The word, or another word for the same thing ("seat" for the buttocks).
    auto listed = [](const std::string& word) {
        // Whole words are compared, so "shell" is not caught by "hell".
        const std::string lower = Lower(word);
        return std::any_of(std::begin(kWords), std::end(kWords),
                           [&](const char* bad) { return lower == bad; });
    };
    return listed(lemma) || std::any_of(s.words.begin(), s.words.end(), listed);
}

std::vector<bool> SelectSynsets(const WordNet& wn, const WordSource& source, std::string* error) {
    // On success the result has one entry per synset. An empty result signals a missing root,
    // which is how BuildVocabulary detects the failure.
    std::vector<bool> flags(wn.Synsets().size(), false);
    for (std::size_t i = 0; i < flags.size(); ++i) {
        for (int lex : source.lexfiles) {
            if (wn.Synsets()[i].lexfile == lex) flags[i] = true;
        }
    }
    for (const SynsetRef& ref : source.hyponymsOf) {
        SynsetId id = -1;
        if (!RefOk(wn, ref, &id, error)) return {};
        MarkBelow(wn, id, &flags, true);
    }
    for (const SynsetRef& ref : source.domains) {
        SynsetId id = -1;
        if (!RefOk(wn, ref, &id, error)) return {};
        MarkDomain(wn, id, &flags, true);
    }
    // Exclusions run after every inclusion, so they win: a synset chosen by its lexfile but lying
    // below an excluded root ends up false. Moving this block earlier would let a later inclusion
    // bring it back.
    for (const SynsetRef& ref : source.excludedHyponymsOf) {
        SynsetId id = -1;
        if (!RefOk(wn, ref, &id, error)) return {};
        MarkBelow(wn, id, &flags, false);
    }
    for (const SynsetRef& ref : source.excludedDomains) {
        SynsetId id = -1;
        if (!RefOk(wn, ref, &id, error)) return {};
        MarkDomain(wn, id, &flags, false);
    }
    for (std::size_t i = 0; i < flags.size(); ++i) {
        for (int lex : source.excludedLexfiles) {
            if (wn.Synsets()[i].lexfile == lex) flags[i] = false;
        }
    }
    return flags;
}

std::vector<EnglishWord> EnglishOrder(const WordNet& wn) {
    std::map<std::string, EnglishWord> best;
    const auto& synsets = wn.Synsets();
    for (std::size_t i = 0; i < synsets.size(); ++i) {
        const SynsetId id = static_cast<SynsetId>(i);
        for (std::size_t w = 0; w < synsets[i].words.size(); ++w) {
            const std::string& word = synsets[i].words[w];
            if (!IsLowerWord(word) || !IsLeadingSense(wn, word, id)) continue;
            if (IsUnsuitable(wn, id, word)) continue;
            // Words with very many senses have vague glosses ("make": "engage in").
            if (wn.Senses(word, synsets[i].pos).size() > kMaxEnglishSenses) continue;
            if (IsPluralForm(wn, word)) continue;
            const double f = Familiarity(wn, id, w);
            auto it = best.find(word);
            // Matters when a word leads in two parts of speech with equal counts: the more
            // familiar synset is kept, and on an equal score the one met first.
            if (it == best.end() || f > it->second.familiarity) best[word] = {word, id, f};
        }
    }
    std::vector<EnglishWord> out;
    for (auto& [word, entry] : best)
        out.push_back(entry);
    // The map hands words over alphabetically and the sort is stable, so equally familiar words
    // keep that order and band positions do not shift between runs.
    std::stable_sort(out.begin(), out.end(), [](const EnglishWord& a, const EnglishWord& b) {
        return a.familiarity > b.familiarity;
    });
    return out;
}

Vocabulary BuildVocabulary(const WordNet& wn, const Topic& topic,
                           const std::vector<EnglishWord>& english, std::string* error) {
    Vocabulary vocab;
    if (topic.kind == TopicKind::English) {
        // bandHigh is exclusive and is capped at the list's size, so a band reaching past the end
        // is simply shorter.
        const int high = std::min<int>(topic.bandHigh, static_cast<int>(english.size()));
        int coreOrder = 0;
        // Starts at 0, not at bandLow: the more common words are added too, as non-core fill. With
        // a band of 1000 to 3000, index 400 is fill and index 1000 is the first core candidate.
        for (int i = 0; i < high; ++i) {
            const EnglishWord& e = english[static_cast<std::size_t>(i)];
            const auto& senses = wn.Senses(e.lemma, wn.At(e.synset).pos);
            std::vector<SynsetId> tryOrder(
                senses.begin(), senses.begin() + std::min<std::size_t>(3, senses.size()));
            // An odd hash picks the second sense, which splits the words roughly in half without a
            // random generator, so a lemma gets the same choice in each topic with this policy.
            const bool second =
                topic.sense == SensePolicy::PreferSecond ||
                (topic.sense == SensePolicy::FirstOrSecond && StableHash(e.lemma) % 2 == 1);
            // A second sense is used only when it is a sense people actually use.
            if (second && tryOrder.size() >= 2 && SenseTagCount(wn, e.lemma, tryOrder[1]) > 0)
                std::swap(tryOrder[0], tryOrder[1]);
            SynsetId chosen = -1;
            std::string clue = PickClue(wn, e.lemma, tryOrder, &chosen);
            if (clue.empty()) continue;
            VocabWord v;
            v.answer = Upper(e.lemma);
            v.lemma = e.lemma;
            v.clue = std::move(clue);
            // This may differ from e.synset when an earlier sense gave no clue; the familiarity
            // below still belongs to e.synset, which set the word's place in the band.
            v.synset = chosen;
            v.familiarity = e.familiarity;
            v.core = i >= topic.bandLow;
            // Counted only after the clue check, so core orders run from 0 to coreCount - 1
            // without gaps. WordLevelBuilder::Pool looks up the word with order reach - 1 and
            // relies on this.
            v.order = v.core ? coreOrder++ : 0;
            v.tokens = LetterTokens(v.answer);
            // No sort is needed here: english is already most familiar first, and skipped words do
            // not disturb that.
            vocab.words.push_back(std::move(v));
        }
        vocab.coreCount = coreOrder;
        return vocab;
    }

    const std::vector<bool> core = SelectSynsets(wn, topic.core, error);
    if (core.empty()) return vocab;
    std::map<std::string, VocabWord> byAnswer;
    const auto& synsets = wn.Synsets();
    for (std::size_t i = 0; i < synsets.size(); ++i) {
        if (!core[i]) continue;
        if (topic.partsOfSpeech.find(synsets[i].pos) == std::string::npos) continue;
        const SynsetId id = static_cast<SynsetId>(i);
        for (std::size_t w = 0; w < synsets[i].words.size(); ++w) {
            const std::string& word = synsets[i].words[w];
            // A name is accepted only if its letters are not also an ordinary word: "Turkey" is
            // out when "turkey" is listed, since players would think of the common word.
            const bool proper =
                topic.properNouns && IsProperWord(word) && !wn.HasLowerCaseWord(Lower(word));
            if (!IsLowerWord(word) && !proper) continue;
            if (!proper && IsPluralForm(wn, word)) continue;
            if (proper && Familiarity(wn, id, w) < topic.minProperFamiliarity) continue;
            const std::string lower = Lower(word);
            // A subject word may be known for its topic meaning even when that meaning is
            // its second one ("court"), or a later one that people often use. A small subject
            // goes further ("tee", "English"): the topic tells the player which meaning to
            // think of, and rarer meanings count as rarer words (lower tagged counts).
            if (topic.anySense) {
                // Rank alone decides here, without the part-of-speech comparison. In the other
                // branch, ranks 1 and 2 pass if their part of speech leads, while 3 and 4 also
                // need a tagged count of 2: rank 3 with count 1 is dropped.
                const int rank = wn.SenseRank(lower, id);
                if (rank < 1 || rank > kMaxSubjectSenseRank) continue;
            } else if (!IsLeadingSense(wn, lower, id, 2) &&
                       !(IsLeadingSense(wn, lower, id, kMaxSubjectSenseRank) &&
                         synsets[i].tagCounts[w] >= 2)) {
                continue;
            }
            // Clue from this sense, or from another sense of the word inside the topic.
            std::vector<SynsetId> tryOrder{id};
            const auto& senses = wn.Senses(lower, synsets[i].pos);
            // Looks at the second and third senses only. One of them may be id itself, and trying
            // it again just gives the same answer.
            for (std::size_t k = 1; k < senses.size() && k < 3; ++k) {
                if (core[static_cast<std::size_t>(senses[k])]) tryOrder.push_back(senses[k]);
            }
            // A subject has few words to spare: one with a long definition keeps its head.
            SynsetId chosen = -1;
            std::string clue = PickClue(wn, word, tryOrder, &chosen, kSubjectDefinitions);
            if (clue.empty()) continue;
            VocabWord v;
            v.answer = Upper(word);
            v.lemma = word;
            v.clue = std::move(clue);
            v.synset = chosen;
            // Scored on the sense that put the word in the topic, even when the clue came from
            // another one.
            v.familiarity = Familiarity(wn, id, w);
            v.tokens = LetterTokens(v.answer);
            auto it = byAnswer.find(v.answer);
            // Several synsets can offer the same answer; the most familiar one stays, so an answer
            // appears once. std::move is only a cast, so v.answer is still intact when it is used
            // as the key.
            if (it == byAnswer.end() || v.familiarity > it->second.familiarity)
                byAnswer[v.answer] = std::move(v);
        }
    }
    for (auto& [answer, v] : byAnswer)
        vocab.words.push_back(std::move(v));
    // As in EnglishOrder, ties stay alphabetical because the map supplied them that way.
    std::stable_sort(
        vocab.words.begin(), vocab.words.end(),
        [](const VocabWord& a, const VocabWord& b) { return a.familiarity > b.familiarity; });
    // Orders can be set only after the sort. Words here keep the default core = true, so the order
    // equals the index and coreCount is the full size.
    for (std::size_t k = 0; k < vocab.words.size(); ++k)
        vocab.words[k].order = static_cast<int>(k);
    vocab.coreCount = static_cast<int>(vocab.words.size());
    return vocab;
}

}  // namespace quorvelle::puzzlegen
