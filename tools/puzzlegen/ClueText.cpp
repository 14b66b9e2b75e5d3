// Gloss cleaning and the answer-in-text test.
#include "ClueText.h"

#include <algorithm>
#include <array>

#include "WordNet.h"

namespace quorvelle::puzzlegen {

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string CollapseSpaces(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == ' ' || c == '\t') {
            if (!out.empty() && out.back() != ' ') out += ' ';
        } else {
            if ((c == ',' || c == '.' || c == ';' || c == ':') && !out.empty() && out.back() == ' ')
                out.pop_back();
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    while (!out.empty() && out.front() == ' ')
        out.erase(out.begin());
    return out;
}

bool IsVowel(char c) {
    return c == 'a' || c == 'e' || c == 'i' || c == 'o' || c == 'u';
}

}  // namespace

namespace {

// The parts of a gloss outside parentheses, split at ';', up to the first example quote.
std::vector<std::string> DefinitionSegments(std::string_view gloss) {
    std::vector<std::string> segments(1);
    int depth = 0;
    for (char c : gloss) {
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')') {
            if (depth > 0) --depth;
            continue;
        }
        if (depth > 0) continue;
        if (c == '"') break;
        if (c == ';') {
            segments.emplace_back();
            continue;
        }
        segments.back() += c;
    }
    return segments;
}

// A segment that tells how a word is used rather than what it means.
bool IsUsageNote(const std::vector<std::string>& words) {
    if (words.empty()) return true;
    static constexpr std::array<std::string_view, 6> kNoteStarts = {"used",    "primarily", "often",
                                                                    "usually", "sometimes", "also"};
    // "Of especially an attitude", "of persons": whom a word is said of, not what it means.
    if (words[0] == "of" && words.size() >= 2) {
        static constexpr std::array<std::string_view, 7> kWhom = {
            "especially", "persons", "person", "people", "things", "animals", "plants"};
        for (auto whom : kWhom) {
            if (words[1] == whom || (words.size() >= 3 && words[1] == "a" && words[2] == whom))
                return true;
        }
    }
    for (auto start : kNoteStarts) {
        if (words[0] == start && (words.size() <= 4 || start == "used" || start == "primarily"))
            return true;
    }
    return false;
}

void TrimEnds(std::string* text) {
    while (!text->empty() && (text->back() == ',' || text->back() == ':' || text->back() == '-' ||
                              text->back() == ' ' || text->back() == '.'))
        text->pop_back();
    while (!text->empty() && (text->front() == ',' || text->front() == ':' || text->front() == ' '))
        text->erase(text->begin());
}

// A definition too long for the clue bar keeps its head when what is cut off only adds to it:
// "A gymnastic exercise performed on the pommel horse" (when the gymnast moves his legs ...).
// The cut goes before a comma or a word that starts such an addition (never before "that" or
// "who", whose clause often is the definition), and what stays must read as a definition of
// its own: five words at least, not ending on a word that needs a next one.
std::optional<std::string> HeadOfDefinition(const std::string& text, std::size_t maxLength) {
    static constexpr std::array<std::string_view, 8> kAdditionStarts = {
        " when ",    " while ",     " within ", " especially ",
        " usually ", " typically ", " often ",  " in order "};
    static constexpr std::array<std::string_view, 40> kDangling = {
        "a",    "an",   "the",  "of",     "and",     "or",    "to",    "in",    "on",   "for",
        "by",   "with", "from", "at",     "as",      "its",   "their", "his",   "her",  "is",
        "are",  "be",   "that", "this",   "those",   "these", "such",  "so",    "than", "only",
        "used", "way",  "into", "during", "through", "onto",  "upon",  "under", "over", "about"};
    constexpr std::size_t kMinHeadWords = 5;
    for (std::size_t cut = std::min(text.size(), maxLength + 1); cut > 0; --cut) {
        const std::string_view rest = std::string_view(text).substr(cut);
        bool addition = rest.substr(0, 2) == ", ";
        for (std::string_view start : kAdditionStarts)
            addition = addition || rest.substr(0, start.size()) == start;
        if (!addition) continue;
        std::string head = text.substr(0, cut);
        TrimEnds(&head);
        const std::vector<std::string> words = TextWords(head);
        if (head.size() > maxLength || words.size() < kMinHeadWords) continue;
        if (std::find(kDangling.begin(), kDangling.end(), words.back()) != kDangling.end())
            continue;
        return head;
    }
    return std::nullopt;
}

std::optional<std::string> CleanSegment(std::string_view segment, std::size_t maxLength,
                                        LongDefinition longDefinition) {
    std::string text = CollapseSpaces(segment);
    TrimEnds(&text);
    if (text.size() > maxLength) {
        if (longDefinition == LongDefinition::Drop) return std::nullopt;
        auto head = HeadOfDefinition(text, maxLength);
        if (!head) return std::nullopt;
        text = std::move(*head);
    }
    if (text.size() < 4) return std::nullopt;
    for (char c : text) {
        // Quoting marks, underscores and brackets belong to WordNet's own notation.
        if (c == '`' || c == '_' || c == '[' || c == ']' || c == '"' || c == '|')
            return std::nullopt;
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
    const std::vector<std::string> words = TextWords(text);
    // One word ("quantifier") names a category, it does not define.
    if (words.size() < 2 || IsUsageNote(words)) return std::nullopt;
    if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

}  // namespace

std::optional<std::string> CleanGloss(std::string_view gloss, std::size_t maxLength,
                                      LongDefinition longDefinition) {
    // The first definition that is not a usage note; later ones only after such a note.
    for (const std::string& segment : DefinitionSegments(gloss)) {
        const std::vector<std::string> words = TextWords(segment);
        if (IsUsageNote(words)) continue;
        return CleanSegment(segment, maxLength, longDefinition);
    }
    return std::nullopt;
}

std::vector<std::string> TextWords(std::string_view text) {
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (IsLetter(c)) {
            current += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (!current.empty()) {
            out.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) out.push_back(std::move(current));
    return out;
}

std::string Stem(std::string_view lowerWord) {
    std::string w(lowerWord);
    struct Rule {
        const char* suffix;
        const char* replacement;
    };
    static constexpr std::array<Rule, 22> kRules = {
        {{"ations", ""}, {"ation", ""}, {"ically", ""}, {"ness", ""}, {"ments", ""}, {"ment", ""},
         {"ings", ""},   {"ing", ""},   {"ies", "y"},   {"ied", "y"}, {"ers", ""},   {"er", ""},
         {"est", ""},    {"ed", ""},    {"ly", ""},     {"es", ""},   {"al", ""},    {"ic", ""},
         {"s", ""},      {"ity", ""},   {"y", ""},      {"e", ""}}};
    for (const Rule& rule : kRules) {
        const std::string_view suffix(rule.suffix);
        if (w.size() > suffix.size() + 2 &&
            w.compare(w.size() - suffix.size(), suffix.size(), suffix) == 0) {
            w = w.substr(0, w.size() - suffix.size()) + rule.replacement;
            break;
        }
    }
    if (w.size() >= 4 && w[w.size() - 1] == w[w.size() - 2] && !IsVowel(w.back()) &&
        w.back() != 's' && w.back() != 'l')
        w.pop_back();
    return w;
}

bool MentionsAnswer(std::string_view text, std::string_view answer, const WordNet* wn) {
    const std::string a = Lower(answer);
    if (a.empty()) return false;
    const std::string stemA = Stem(a);
    for (const std::string& t : TextWords(text)) {
        if (t == a) return true;
        // "GRAM" in "kilogram", "PLASM" in "protoplasm"; a short answer only where a word
        // begins ("ARM" in "armchair", not in "warm").
        if (a.size() >= 4 && t.find(a) != std::string::npos) return true;
        if (a.size() >= 3 && t.size() > a.size() && t.compare(0, a.size(), a) == 0) return true;
        if (t.size() >= 4 && a.find(t) != std::string::npos) return true;
        const std::string stemT = Stem(t);
        if (stemA.size() >= 3 && stemA == stemT) return true;
        if (stemT == a || stemA == t) return true;  // "bodies" -> "body"; one ending stripped
        if (wn) {
            for (const std::string& base : wn->ExceptionBases(t)) {
                if (base == a) return true;
            }
            for (const std::string& base : wn->ExceptionBases(a)) {
                if (base == t) return true;
            }
        }
    }
    return false;
}

std::string TitleCase(std::string_view lemma) {
    static constexpr std::array<std::string_view, 10> kSmall = {"of", "the", "and", "in",  "on",
                                                                "a",  "an",  "to",  "for", "by"};
    std::string out;
    std::string word;
    auto flush = [&]() {
        if (word.empty()) return;
        bool small = false;
        for (auto s : kSmall)
            small = small || word == s;
        if (!(small && !out.empty()) && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        if (!out.empty()) out += ' ';
        out += word;
        word.clear();
    };
    for (char c : lemma) {
        if (c == '_' || c == ' ') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return out;
}

}  // namespace quorvelle::puzzlegen
