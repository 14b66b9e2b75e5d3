// Question generation for the bonus quiz.
#include "BonusQuiz.h"

#include <algorithm>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "ClueText.h"
#include "Rng.h"

namespace quorvelle::puzzlegen {

namespace {

using Json = nlohmann::ordered_json;

// Passed to CleanGloss as the length limit for definitions, which serve as answer options.
constexpr std::size_t kMaxOptionLength = 48;
constexpr int kMaxQuizRank = 9000;  // only words at least this common are asked about

// Arithmetic is the only kind that needs no word from the pool, which is why it also serves as the
// fallback.
enum class Kind { Meaning, Word, Synonym, Opposite, Spelling, Arithmetic };

// A word that may be asked about, tied to the one sense its definition comes from. The part of
// speech is that of the synset, and wrong options are matched on it.
struct QuizWord {
    std::string lemma;
    SynsetId synset = -1;
    char pos = 'n';
    std::string definition;  // short clean gloss
};

struct Question {
    std::string text;
    std::vector<std::string> options;  // options[0] is the right one before shuffling
    // Written out as completiontime. The makers set 15 for definitions, 12 for single words and 10
    // for sums.
    int seconds = 10;
};

// Keeps out phrases, hyphens, capitals and accents: only 3 to 12 letters from a to z pass.
bool Plain(const std::string& w) {
    return w.size() >= 3 && w.size() <= 12 &&
           std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Lets a definition run on inside a sentence. "Of high rank" becomes "of high rank", but a second
// capital marks an abbreviation, so "DNA test" stays as it is.
std::string LowerFirst(std::string text) {
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' &&
        !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z'))
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

// True when two definitions share a content word (same stem, four letters or more): "cook with
// dry heat" and "make brown by heating" are too close to stand side by side.
bool ShareContent(const std::string& a, const std::string& b) {
    // Words of four letters or more that say nothing about the meaning. Shorter ones need no entry
    // because the length test below drops them.
    static const std::set<std::string> kCommon = {
        "with",  "that",      "from",    "into",   "which", "used",       "having",
        "being", "something", "someone", "other",  "more",  "than",       "this",
        "such",  "very",      "some",    "made",   "make",  "especially", "usually",
        "often", "their",     "there",   "person", "thing", "part"};
    auto content = [](const std::string& w) { return w.size() >= 4 && !kCommon.count(w); };
    const std::vector<std::string> wa = TextWords(a);
    const std::vector<std::string> wb = TextWords(b);
    // Compares every pair of words, which is cheap for texts this short, and stops at the first
    // shared stem.
    for (const std::string& x : wa) {
        if (!content(x)) continue;
        for (const std::string& y : wb) {
            if (content(y) && Stem(x) == Stem(y)) return true;
        }
    }
    return false;
}

// Holds the pool of words and makes one question at a time. The pool is fixed once the constructor
// ends, so pointers into it stay valid. The set of asked words grows with each finished question
// and keeps a word from being asked twice. WordNet and the generator are held by reference and
// must outlive the builder.
class QuizBuilder {
  public:
    // Expects the English list with the most common word first, because a word's index is its
    // rank. A word enters the pool if it ranks below 9000, is an answer in the puzzles, and has a
    // short definition that does not give it away.
    QuizBuilder(const WordNet& wn, const std::vector<EnglishWord>& english,
                const std::set<std::string>& answers, Rng& rng)
        : wn_(wn), rng_(rng) {
        for (std::size_t i = 0; i < english.size(); ++i) {
            // Recorded before any filter, since Common also looks up words that never enter the
            // pool.
            rank_[english[i].lemma] = static_cast<int>(i);
            // Goes on instead of stopping, so that rarer words still get a rank; synonyms and
            // antonyms may rank up to 20000.
            if (static_cast<int>(i) >= kMaxQuizRank) continue;
            std::string upper = english[i].lemma;
            // Plain arithmetic on letters, right only for a lemma made of a to z. The puzzle
            // answers it is compared with are in capitals.
            for (char& c : upper)
                c = static_cast<char>(c - 'a' + 'A');
            if (!answers.count(upper)) continue;
            // Without a usable definition the word is dropped, and so it is when the definition
            // contains the word itself.
            auto definition = CleanGloss(wn.At(english[i].synset).gloss, kMaxOptionLength);
            if (!definition || MentionsAnswer(*definition, english[i].lemma, &wn)) continue;
            words_.push_back(
                {english[i].lemma, english[i].synset, wn.At(english[i].synset).pos, *definition});
        }
    }

    // The caller checks this before asking for questions: the makers draw a random index below the
    // pool size, which needs a pool that is not empty.
    std::size_t WordCount() const { return words_.size(); }

    // An empty result means that this draw did not work out; another call draws again and may
    // succeed. The set index only affects the difficulty of sums.
    std::optional<Question> Make(Kind kind, int setIndex) {
        switch (kind) {
            case Kind::Meaning:
                return Meaning();
            case Kind::Word:
                return WordFor();
            case Kind::Synonym:
                return Synonym();
            case Kind::Opposite:
                return Opposite();
            case Kind::Spelling:
                return Spelling();
            case Kind::Arithmetic:
                return Arithmetic(setIndex);
        }
        // Reached only by a value outside the enum.
        return std::nullopt;
    }

  private:
    // Every lemma that shares a synset with `lemma`, in any part of speech, and its antonyms:
    // none of them may stand as a wrong option next to it.
    std::set<std::string> Relatives(const std::string& lemma) const {
        std::set<std::string> out{lemma};
        // All parts of speech are searched, because a player sees only the word and may think of
        // any of its uses.
        for (char pos : {'n', 'v', 'a', 'r'}) {
            for (SynsetId id : wn_.Senses(lemma, pos)) {
                const Synset& s = wn_.At(id);
                for (const std::string& w : s.words)
                    out.insert(Lower(w));
                // Pointers are followed one step only, but from every sense of the word and not
                // just the one in the question.
                for (const WnPointer& p : s.pointers) {
                    // Antonyms, near synonyms, broader and narrower words, verb groups.
                    if (p.symbol == "!" || p.symbol == "&" || p.symbol == "@" || p.symbol == "~" ||
                        p.symbol == "$" || p.symbol == "^")
                        for (const std::string& w : wn_.At(p.target).words)
                            out.insert(Lower(w));
                }
            }
        }
        return out;
    }

    // A word without a rank counts as uncommon. The limit itself is excluded.
    bool Common(const std::string& lemma, int limit) const {
        auto it = rank_.find(lemma);
        return it != rank_.end() && it->second < limit;
    }

    // `count` words of part of speech `pos` unrelated to every word in `avoid`; with a
    // `definition`, their definitions also share no content word with it.
    std::vector<const QuizWord*> Distractors(char pos, const std::vector<std::string>& avoid,
                                             std::size_t count,
                                             const std::string* definition = nullptr) {
        // Joins the relatives of all words to avoid. For a synonym question these are the word
        // asked about and its right answer, so no wrong option can be a second right one.
        std::set<std::string> banned;
        for (const std::string& a : avoid) {
            auto r = Relatives(a);
            banned.insert(r.begin(), r.end());
        }
        std::vector<const QuizWord*> out;
        // The cap of 400 draws ends the search when the pool has too few suitable words, for
        // instance for a rare part of speech.
        for (int tries = 0; tries < 400 && out.size() < count; ++tries) {
            const QuizWord& d = words_[static_cast<std::size_t>(rng_.Below(words_.size()))];
            // Options of another part of speech would stand out as wrong. Words already asked
            // about are welcome here.
            if (d.pos != pos || banned.count(d.lemma)) continue;
            bool related = false;
            // Tests the two words against each other both ways, then the candidate's definition,
            // so that no option hints at the word in question.
            for (const std::string& a : avoid)
                related = related || MentionsAnswer(d.lemma, a, &wn_) ||
                          MentionsAnswer(a, d.lemma, &wn_) || MentionsAnswer(d.definition, a, &wn_);
            if (related || (definition && ShareContent(*definition, d.definition))) continue;
            // Words are drawn with replacement, so the same one can come up twice.
            if (std::any_of(out.begin(), out.end(),
                            [&](const QuizWord* o) { return o->lemma == d.lemma; }))
                continue;
            out.push_back(&d);
        }
        // All or nothing: a short list is returned as an empty one, so callers only need to test
        // for empty.
        if (out.size() < count) return {};
        return out;
    }

    // Draws up to 2000 random words for one that was not asked yet and meets the condition, and
    // returns null if none turns up. It does not mark the word; the makers do that once the
    // question is certain, so a failed attempt does not use the word up.
    const QuizWord* Fresh(const std::function<bool(const QuizWord&)>& ok) {
        for (int tries = 0; tries < 2000; ++tries) {
            const QuizWord& w = words_[static_cast<std::size_t>(rng_.Below(words_.size()))];
            if (asked_.count(w.lemma) || !ok(w)) continue;
            return &w;
        }
        return nullptr;
    }

    std::optional<Question> Meaning() {
        const QuizWord* w = Fresh([](const QuizWord&) { return true; });
        if (!w) return std::nullopt;
        // Here the options are definitions, so the right one is passed along to keep out wrong
        // ones that resemble it.
        auto others = Distractors(w->pos, {w->lemma}, 3, &w->definition);
        if (others.empty()) return std::nullopt;
        asked_.insert(w->lemma);
        // The right option goes in first; GenerateBonusQuiz relies on that to mark it after
        // shuffling.
        Question q{"What does \"" + w->lemma + "\" mean?", {w->definition}, 15};
        for (const QuizWord* d : others)
            q.options.push_back(d->definition);
        return q;
    }

    std::optional<Question> WordFor() {
        // Here the definition stands inside the question text and is held to 40 characters,
        // tighter than the 48 allowed for an option.
        const QuizWord* w = Fresh([](const QuizWord& x) { return x.definition.size() <= 40; });
        if (!w) return std::nullopt;
        auto others = Distractors(w->pos, {w->lemma}, 3);
        if (others.empty()) return std::nullopt;
        asked_.insert(w->lemma);
        Question q{"Which word means \"" + LowerFirst(w->definition) + "\"?", {w->lemma}, 15};
        for (const QuizWord* d : others)
            q.options.push_back(d->lemma);
        return q;
    }

    // Returns the first word of the same synset that is plain, common and not a relative of the
    // word by spelling, or an empty string. It uses no random numbers, so asking twice for one
    // word gives the same answer.
    std::string SynonymOf(const QuizWord& w) const {
        for (const std::string& s : wn_.At(w.synset).words) {
            if (!Plain(s) || s == w.lemma || !Common(s, 20000)) continue;
            // A synonym that contains the word, or the other way round, would give the answer
            // away.
            if (MentionsAnswer(s, w.lemma, &wn_) || MentionsAnswer(w.lemma, s, &wn_)) continue;
            return s;
        }
        return {};
    }

    std::optional<Question> Synonym() {
        const QuizWord* w = Fresh([&](const QuizWord& x) { return !SynonymOf(x).empty(); });
        if (!w) return std::nullopt;
        // Cannot be empty, since Fresh accepted the word by this very test.
        const std::string synonym = SynonymOf(*w);
        auto others = Distractors(w->pos, {w->lemma, synonym}, 3);
        if (others.empty()) return std::nullopt;
        asked_.insert(w->lemma);
        Question q{"Which word means the same as \"" + w->lemma + "\"?", {synonym}, 12};
        for (const QuizWord* d : others)
            q.options.push_back(d->lemma);
        return q;
    }

    // Antonymy in WordNet links single words, not whole synsets, so the pointer has to start at
    // this word's own place in the synset.
    std::string AntonymOf(const QuizWord& w) const {
        const Synset& s = wn_.At(w.synset);
        int index = 0;
        for (std::size_t k = 0; k < s.words.size(); ++k) {
            // Pointers count words from 1, hence the added one: the second word has k = 1 and
            // index 2. An index of 0 means the word was not found.
            if (Lower(s.words[k]) == w.lemma) index = static_cast<int>(k) + 1;
        }
        for (const WnPointer& p : s.pointers) {
            // A target below 1 refers to the whole synset and names no word; it would also make
            // the subscript below wrap around.
            if (p.symbol != "!" || p.sourceWord != index || p.targetWord < 1) continue;
            const std::string a =
                Lower(wn_.At(p.target).words[static_cast<std::size_t>(p.targetWord - 1)]);
            // An unsuitable antonym does not end the search; the next pointer may lead to a better
            // one.
            if (Plain(a) && Common(a, 20000)) return a;
        }
        return {};
    }

    std::optional<Question> Opposite() {
        const QuizWord* w = Fresh([&](const QuizWord& x) { return !AntonymOf(x).empty(); });
        if (!w) return std::nullopt;
        const std::string antonym = AntonymOf(*w);
        // Both words are avoided, so neither a relative of the word nor one of its opposite can
        // stand among the wrong options.
        auto others = Distractors(w->pos, {w->lemma, antonym}, 3);
        if (others.empty()) return std::nullopt;
        asked_.insert(w->lemma);
        Question q{"What is the opposite of \"" + w->lemma + "\"?", {antonym}, 12};
        for (const QuizWord* d : others)
            q.options.push_back(d->lemma);
        return q;
    }

    // Applies typical slips at each inner position, drops the results that are real words, and
    // returns the rest in random order. The list may be empty.
    std::vector<std::string> Misspellings(const std::string& word) {
        std::vector<std::string> variants;
        auto vowel = [](char c) {
            return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
        };
        // Starting at 1 keeps the first letter as it is, and stopping before the last keeps word[i
        // + 1] in range. The last letter can still move by a vowel swap.
        for (std::size_t i = 1; i + 1 < word.size(); ++i) {
            // For "letter" at i = 2 this joins "le" and "ter" into "leter". At i = 3 the test
            // against the letter before prevents a triple t.
            if (word[i] == word[i + 1]) {
                variants.push_back(word.substr(0, i) + word.substr(i + 1));  // undouble
            } else if (!vowel(word[i]) && word[i] != word[i - 1]) {
                variants.push_back(word.substr(0, i + 1) + word.substr(i));  // double
            }
            // Swapping two vowels ("recieve") is a real slip; swapping other letters is not.
            if (word[i] != word[i + 1] && vowel(word[i]) && vowel(word[i + 1])) {
                std::string swapped = word;
                std::swap(swapped[i], swapped[i + 1]);
                variants.push_back(swapped);
            }
            // One wrong vowel at a time: "separate" gives "seperate" at i = 3. An e yields two
            // variants, one with a and one with i.
            if (vowel(word[i])) {
                static constexpr std::pair<char, char> kSwaps[] = {
                    {'a', 'e'}, {'e', 'a'}, {'i', 'e'}, {'e', 'i'}, {'o', 'u'}, {'u', 'o'}};
                for (auto [from, to] : kSwaps) {
                    if (word[i] != from) continue;
                    std::string changed = word;
                    changed[i] = to;
                    variants.push_back(changed);
                }
            }
        }
        std::vector<std::string> out;
        for (const std::string& v : variants) {
            // A variant that is a dictionary word or an irregular form of one would be a second
            // correct spelling.
            if (v == word || wn_.IsLemma(v) || !wn_.ExceptionBases(v).empty()) continue;
            if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
        }
        // The variants come in order of position; without the shuffle the two used would tend to
        // have their slip near the start of the word.
        rng_.Shuffle(out);
        return out;
    }

    std::optional<Question> Spelling() {
        const QuizWord* w = Fresh([](const QuizWord& x) { return x.lemma.size() >= 6; });
        if (!w) return std::nullopt;
        auto wrong = Misspellings(w->lemma);
        // This kind has three options, so it needs two misspellings. With fewer the word is given
        // up but not marked as asked.
        if (wrong.size() < 2) return std::nullopt;
        asked_.insert(w->lemma);
        return Question{"Which word is spelled correctly?", {w->lemma, wrong[0], wrong[1]}, 12};
    }

    // Always returns a question, which makes it fit as the fallback for the other kinds.
    std::optional<Question> Arithmetic(int setIndex) {
        // Integer division splits the sets into three equal stretches. With 33 sets, 0 to 10 give
        // grade 0, 11 to 21 give 1 and 22 to 32 give 2.
        const int grade = setIndex * 3 / kBonusSets;  // 0, 1, 2 as the sets go on
        const int op = static_cast<int>(rng_.Below(4));
        int a = 0;
        int b = 0;
        int result = 0;
        std::string sign;
        switch (op) {
            case 0:
                // The upper bound grows with the grade: 20, 50, then 80.
                a = rng_.Range(5, 20 + 30 * grade);
                b = rng_.Range(5, 20 + 30 * grade);
                result = a + b;
                sign = "+";
                break;
            case 1:
                b = rng_.Range(3, 15 + 20 * grade);
                result = rng_.Range(3, 20 + 30 * grade);
                // Built backwards from the result, so the difference is always positive: 7 and 5
                // give "12 - 5".
                a = result + b;
                sign = "-";
                break;
            case 2:
                a = rng_.Range(2, 6 + 3 * grade);
                b = rng_.Range(2, 9 + grade);
                result = a * b;
                sign = "\xC3\x97";
                break;
            default:
                b = rng_.Range(2, 6 + 3 * grade);
                result = rng_.Range(2, 9 + grade);
                // Also built backwards, so the division leaves no remainder: a result of 7 and b =
                // 4 give 28 divided by 4.
                a = result * b;
                sign = "\xC3\xB7";
                break;
        }
        std::vector<int> wrong;
        // Near misses and slips in the tens. For a result of 4 the candidates are 5, 3, 6, 2, 14,
        // 7 and 1; 10 less would be negative and is refused below.
        const int offsets[] = {1, -1, 2, -2, 10, -10, 3, -3};
        for (int tries = 0; tries < 40 && wrong.size() < 3; ++tries) {
            const int v = result + offsets[rng_.Below(8)];
            if (v <= 0 || v == result || std::find(wrong.begin(), wrong.end(), v) != wrong.end())
                continue;
            wrong.push_back(v);
        }
        Question q{"What is " + std::to_string(a) + " " + sign + " " + std::to_string(b) + "?",
                   {std::to_string(result)},
                   10};
        for (int v : wrong)
            q.options.push_back(std::to_string(v));
        return q;
    }

    const WordNet& wn_;
    Rng& rng_;
    std::vector<QuizWord> words_;
    // Ranks of the whole English list, not just of the pool.
    std::map<std::string, int> rank_;
    // Shared by all word kinds, so a word asked for its meaning does not come back for its
    // spelling.
    std::set<std::string> asked_;
};

}  // namespace

// Collects the puzzle answers, builds the word pool from them and writes the sets as JSON text. On
// failure it returns nothing and puts the reason in error, which must not be null.
std::optional<std::string> GenerateBonusQuiz(const WordNet& wn,
                                             const std::vector<EnglishWord>& english,
                                             const std::vector<const TopicContent*>& contents,
                                             std::uint64_t seed, std::string* error) {
    std::set<std::string> answers;
    for (const TopicContent* content : contents) {
        // Number puzzles have no words to ask about.
        if (content->kind != TokenKind::Letters) continue;
        for (const Level& level : content->levels) {
            for (const auto* list : {&level.across, &level.down}) {
                for (const LevelClue& clue : *list) {
                    std::string word;
                    for (Token t : clue.answer)
                        word += static_cast<char>(t);
                    answers.insert(word);
                }
            }
        }
    }
    Rng rng(Rng::Derive(seed, 0xB0A05));
    QuizBuilder builder(wn, english, answers, rng);
    // Checked before the first draw: a small pool would soon run out, as no word is asked twice.
    if (builder.WordCount() < 200) {
        *error = "only " + std::to_string(builder.WordCount()) + " common words in the puzzles";
        return std::nullopt;
    }
    Json sets = Json::array();
    for (int s = 0; s < kBonusSets; ++s) {
        // Cycles through 5, 6, 7 and 8 questions, the range CheckBonusQuiz accepts.
        const int count = 5 + s % 4;
        std::vector<Kind> kinds = {Kind::Meaning,  Kind::Word,    Kind::Synonym,   Kind::Opposite,
                                   Kind::Spelling, Kind::Meaning, Kind::Arithmetic};
        rng.Shuffle(kinds);
        // The shuffled list of seven is cut to 4 to 7 entries, and one sum is then added. So every
        // set has at least one sum and at most two.
        kinds.resize(static_cast<std::size_t>(count - 1));
        kinds.push_back(Kind::Arithmetic);
        // Shuffled again, or the added sum would always come last.
        rng.Shuffle(kinds);
        Json list = Json::array();
        for (Kind kind : kinds) {
            std::optional<Question> q;
            // Each try draws new words, so a failure is often gone on the next one.
            for (int tries = 0; tries < 20 && !q; ++tries)
                q = builder.Make(kind, s);
            // A kind that keeps failing is replaced by a sum, so the set keeps its planned length.
            for (int tries = 0; tries < 20 && !q; ++tries)
                q = builder.Make(Kind::Arithmetic, s);
            if (!q) {
                *error = "could not make a question for set " + std::to_string(s);
                return std::nullopt;
            }
            // Shuffles positions rather than texts, so the right option can still be told by its
            // position 0. With the order 2, 0, 3, 1 the second option written is the correct one.
            std::vector<std::size_t> order(q->options.size());
            for (std::size_t k = 0; k < order.size(); ++k)
                order[k] = k;
            rng.Shuffle(order);
            Json options = Json::array();
            for (std::size_t k : order)
                options.push_back({{"answertext", q->options[k]}, {"iscorrect", k == 0}});
            list.push_back({{"questiontext", q->text},
                            {"options", std::move(options)},
                            {"completiontime", q->seconds}});
        }
        sets.push_back({{"questionList", std::move(list)}});
    }
    // The double braces make an object with one key; single braces would make an array of two
    // values. The ordered JSON type keeps the keys in the order they are written here.
    Json root = {{"set", std::move(sets)}};
    return root.dump(2) + "\n";
}

// Returns one line per problem, and an empty list for a good file. Damage at the top level ends
// the check at once, while faults in a set or question are gathered so that one run shows them
// all.
std::vector<std::string> CheckBonusQuiz(const std::string& text) {
    std::vector<std::string> problems;
    // The last argument turns exceptions off; text that is not JSON then gives a discarded value,
    // tested next.
    Json root = Json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object()) return {"not a JSON object"};
    if (!root.contains("set") || !root["set"].is_array()) return {"no \"set\" array"};
    const Json& sets = root["set"];
    if (sets.size() < kBonusSets)
        problems.push_back("holds " + std::to_string(sets.size()) + " sets, needs at least 33");
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const std::string where = "set " + std::to_string(s) + ": ";
        const Json& set = sets[s];
        // Without a list there is nothing more to check in this set, but the others are still
        // examined.
        if (!set.is_object() || !set.contains("questionList") || !set["questionList"].is_array()) {
            problems.push_back(where + "no \"questionList\" array");
            continue;
        }
        const Json& list = set["questionList"];
        // A wrong number of questions is reported, and the questions that are there are checked
        // all the same.
        if (list.size() < 5 || list.size() > 8)
            problems.push_back(where + "has " + std::to_string(list.size()) +
                               " questions, expected 5 to 8");
        for (std::size_t q = 0; q < list.size(); ++q) {
            // Sets are counted from 0 in the messages, questions from 1.
            const std::string at = where + "question " + std::to_string(q + 1) + ": ";
            const Json& question = list[q];
            if (!question.is_object()) {
                problems.push_back(at + "not an object");
                continue;
            }
            // The order of the tests matters: get would throw on a value that is not a string.
            if (!question.contains("questiontext") || !question["questiontext"].is_string() ||
                question["questiontext"].get<std::string>().empty())
                problems.push_back(at + "no question text");
            // Only whole numbers count, so 10.0 is refused.
            if (!question.contains("completiontime") ||
                !question["completiontime"].is_number_integer() ||
                question["completiontime"].get<int>() <= 0)
                problems.push_back(at + "no positive completiontime");
            if (!question.contains("options") || !question["options"].is_array()) {
                problems.push_back(at + "no options");
                continue;
            }
            const Json& options = question["options"];
            if (options.size() < 3 || options.size() > 4)
                problems.push_back(at + std::to_string(options.size()) +
                                   " options, expected 3 or 4");
            // A malformed option is skipped and not counted, so a question can also be reported as
            // having no correct option.
            int correct = 0;
            std::set<std::string> texts;
            for (const Json& option : options) {
                if (!option.is_object() || !option.contains("answertext") ||
                    !option["answertext"].is_string() || !option.contains("iscorrect") ||
                    !option["iscorrect"].is_boolean()) {
                    problems.push_back(at + "an option lacks answertext or iscorrect");
                    continue;
                }
                const std::string answer = option["answertext"].get<std::string>();
                if (answer.empty()) problems.push_back(at + "an option has no text");
                // insert reports false for a text already seen. The comparison is exact, so a
                // difference in capitals counts as a different option.
                if (!texts.insert(answer).second)
                    problems.push_back(at + "option \"" + answer + "\" appears twice");
                correct += option["iscorrect"].get<bool>() ? 1 : 0;
            }
            if (correct != 1)
                problems.push_back(at + std::to_string(correct) + " correct options, expected 1");
        }
    }
    return problems;
}

}  // namespace quorvelle::puzzlegen
