// Reading the WordNet 3.0 database files.
#include "WordNet.h"

#include <charconv>
#include <fstream>

namespace quorvelle::puzzlegen {

// Turns the WordNet text files into vectors and hash maps, and afterwards answers look-ups from
// memory alone. Load drives the work in a fixed order: ReadDataFile collects synsets and
// unresolved pointers, the offset map is built, and only then can pointers, tagged counts and the
// index files be tied to synset ids. Exceptions, gloss word counts and the reverse links follow.
// Ids are plain positions in the synset vector, so that vector must not be reordered after the
// offset map exists. Lemma keys are lower case throughout, and the accessors expect callers to
// pass them that way.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

namespace {

// Returned by reference when a look-up misses, so Senses and ExceptionBases can hand out a const
// reference without copying a list or returning null.
const std::vector<SynsetId> kNoSynsets;
const std::vector<std::string> kNoStrings;

// Runs of spaces count as one separator, so no empty token is produced. The views point into the
// caller's text, which must stay unchanged while they are in use; the readers below copy what they
// keep before fetching the next line.
std::vector<std::string_view> SplitSpaces(std::string_view text) {
    std::vector<std::string_view> out;
    out.reserve(64);
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ')
            ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

// from_chars stops at the first character it cannot use, so the comparison with `end` is what
// rejects "12x". Empty text and values beyond 32 bits fail through `ec`.
bool ParseNumber(std::string_view text, int base, std::uint32_t* out) {
    const char* end = text.data() + text.size();
    auto result = std::from_chars(text.data(), end, *out, base);
    return result.ec == std::errc() && result.ptr == end;
}

// Gives the part-of-speech digit used in WordNet sense keys. A satellite adjective is stored with
// pos 'a' but has its own digit, 5, so the separate flag is needed to find its counts.
char PosDigit(const Synset& s) {
    switch (s.pos) {
        case 'n':
            return '1';
        case 'v':
            return '2';
        case 'a':
            return s.satellite ? '5' : '3';
        default:
            return '4';
    }
}

std::string TwoDigits(int value) {
    std::string out = std::to_string(value);
    return out.size() < 2 ? "0" + out : out;
}

// A pointer whose target is still a file offset. It names its owner by index and not by address,
// because the synset vector moves its elements as it grows.
struct PendingPointer {
    std::size_t synset;
    std::string symbol;
    char pos;
    std::uint32_t offset;
    int source;
    int target;
};

// Appends to both vectors without clearing them, so ids run on from one data file to the next. The
// first malformed line ends the read with its file and line number in `error`.
bool ReadDataFile(const std::filesystem::path& path, std::vector<Synset>* synsets,
                  std::vector<PendingPointer>* pointers, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = "cannot open " + path.string();
        return false;
    }
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        *error = path.string() + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == ' ') continue;  // licence header
        // Without a gloss `bar` is npos; substr then takes the whole line as the head, and the
        // gloss stays empty.
        const std::size_t bar = line.find(" | ");
        const std::string_view head = std::string_view(line).substr(0, bar);
        const auto t = SplitSpaces(head);
        // Six tokens are the four leading fields plus one word and its lex id. The pointer count
        // is tested later, because its position depends on the number of words.
        if (t.size() < 6) return fail("short synset line");
        Synset s;
        std::uint32_t value = 0;
        if (!ParseNumber(t[0], 10, &s.offset)) return fail("bad offset");
        if (!ParseNumber(t[1], 10, &value)) return fail("bad lexicographer file");
        s.lexfile = static_cast<int>(value);
        if (t[2].size() != 1) return fail("bad synset type");
        // Satellites are filed under 'a' so that they share look-up keys and the index slot with
        // other adjectives.
        s.pos = t[2][0] == 's' ? 'a' : t[2][0];
        s.satellite = t[2][0] == 's';
        std::uint32_t wordCount = 0;
        // This count is hexadecimal while the pointer count further down is decimal: "0a" means
        // ten words here.
        if (!ParseNumber(t[3], 16, &wordCount)) return fail("bad word count");
        std::size_t i = 4;
        for (std::uint32_t k = 0; k < wordCount; ++k) {
            if (i + 1 >= t.size()) return fail("truncated word list");
            std::string word(t[i]);
            const std::size_t paren = word.find('(');
            if (paren != std::string::npos) word.resize(paren);  // adjective marker "(a)"
            if (!ParseNumber(t[i + 1], 16, &value)) return fail("bad lex id");
            s.words.push_back(std::move(word));
            s.lexIds.push_back(static_cast<int>(value));
            i += 2;
        }
        if (i >= t.size() || !ParseNumber(t[i], 10, &value)) return fail("bad pointer count");
        const std::uint32_t pointerCount = value;
        ++i;
        for (std::uint32_t k = 0; k < pointerCount; ++k) {
            if (i + 3 >= t.size()) return fail("truncated pointer list");
            PendingPointer p;
            // The synset is pushed only at the end of its line, so the present size is the index
            // it is about to receive.
            p.synset = synsets->size();
            p.symbol = std::string(t[i]);
            if (!ParseNumber(t[i + 1], 10, &p.offset)) return fail("bad pointer offset");
            p.pos = t[i + 2].empty() ? 'n' : (t[i + 2][0] == 's' ? 'a' : t[i + 2][0]);
            std::uint32_t st = 0;
            if (t[i + 3].size() != 4 || !ParseNumber(t[i + 3], 16, &st))
                return fail("bad pointer source/target");
            // The four hex digits pack two word numbers: "0102" gives source 1 and target 2, and
            // "0000" links the synsets as wholes.
            p.source = static_cast<int>(st >> 8);
            p.target = static_cast<int>(st & 0xff);
            pointers->push_back(std::move(p));
            i += 4;
        }
        if (bar != std::string::npos) {
            std::string gloss = line.substr(bar + 3);
            while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == '\r'))
                gloss.pop_back();
            s.gloss = std::move(gloss);
        }
        // One zero per word keeps this list parallel to `words`; Load fills in the real counts.
        s.tagCounts.assign(s.words.size(), 0);
        synsets->push_back(std::move(s));
    }
    return true;
}

}  // namespace

std::optional<WordNet> WordNet::Load(const std::filesystem::path& dir, std::string* error) {
    std::string localError;
    // A caller may pass null for `error`; pointing it at a local string lets the code below write
    // messages unconditionally.
    if (!error) error = &localError;
    WordNet wn;
    std::vector<PendingPointer> pending;
    for (const char* name : {"data.noun", "data.verb", "data.adj", "data.adv"}) {
        if (!ReadDataFile(dir / name, &wn.synsets_, &pending, error)) return std::nullopt;
    }
    for (std::size_t i = 0; i < wn.synsets_.size(); ++i) {
        const Synset& s = wn.synsets_[i];
        // An offset is a position within one data file and can recur in another, so the part of
        // speech has to be in the key.
        wn.byOffset_[Key(s.pos, s.offset)] = static_cast<SynsetId>(i);
    }
    // Pointers may lead forward or into another file, so they are resolved only once all four
    // files are in the map.
    for (const PendingPointer& p : pending) {
        const SynsetId target = wn.Find(p.pos, p.offset);
        if (target < 0) continue;  // a dangling pointer is left out
        wn.synsets_[p.synset].pointers.push_back({p.symbol, target, p.source, p.target});
    }

    // Tagged-sense counts: "lemma%type:lexfile:lexid:head:headid sense_number count".
    std::unordered_map<std::string, int> senseCounts;
    {
        std::ifstream in(dir / "cntlist.rev");
        if (!in) {
            *error = "cannot open " + (dir / "cntlist.rev").string();
            return std::nullopt;
        }
        std::string key;
        std::string senseNumber;
        int count = 0;
        while (in >> key >> senseNumber >> count) {
            // Finds the third colon, to cut off the head fields: "dog%1:05:00::" becomes
            // "dog%1:05:00". Keys that differ only in their head therefore add up in one entry.
            std::size_t colon = key.find(':');
            if (colon != std::string::npos) colon = key.find(':', colon + 1);
            if (colon != std::string::npos) colon = key.find(':', colon + 1);
            senseCounts[key.substr(0, colon)] += count;
        }
    }
    for (Synset& s : wn.synsets_) {
        for (std::size_t w = 0; w < s.words.size(); ++w) {
            // Rebuilds the shortened key from the synset's own fields. Lex file 5 and lex id 0
            // must be padded to "05" and "00" or the look-up would miss.
            const std::string key = Lower(s.words[w]) + "%" + PosDigit(s) + ":" +
                                    TwoDigits(s.lexfile) + ":" + TwoDigits(s.lexIds[w]);
            auto it = senseCounts.find(key);
            s.tagCounts[w] = it == senseCounts.end() ? 0 : it->second;
            LemmaEntry& entry = wn.lemmas_[Lower(s.words[w])];
            entry.posCount[static_cast<std::size_t>(PosSlot(s.pos))] += s.tagCounts[w];
            // Capitalised and plain spellings share one lemma entry, so a single spelling without
            // capitals is enough to set the flag, and later spellings never clear it.
            bool lower = true;
            for (char c : s.words[w])
                lower = lower && !(c >= 'A' && c <= 'Z');
            if (lower) entry.lowerCase = true;
        }
    }

    // Sense order from the index files.
    const std::pair<const char*, char> indexFiles[] = {
        {"index.noun", 'n'}, {"index.verb", 'v'}, {"index.adj", 'a'}, {"index.adv", 'r'}};
    for (const auto& [name, pos] : indexFiles) {
        std::ifstream in(dir / name);
        if (!in) {
            *error = "cannot open " + (dir / name).string();
            return std::nullopt;
        }
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == ' ') continue;
            const auto t = SplitSpaces(line);
            std::uint32_t synsetCount = 0;
            std::uint32_t pointerCount = 0;
            if (t.size() < 4 || !ParseNumber(t[2], 10, &synsetCount) ||
                !ParseNumber(t[3], 10, &pointerCount))
                continue;
            // Skips four leading fields, the pointer symbols and two more counts. With three
            // symbols the offsets start at token 9: tokens 0 to 3, 4 to 6 and 7 to 8 come before
            // them.
            const std::size_t first = 4 + pointerCount + 2;
            LemmaEntry& entry = wn.lemmas_[std::string(t[0])];
            entry.indexed = true;
            std::vector<SynsetId>& list = entry.senses[static_cast<std::size_t>(PosSlot(pos))];
            for (std::size_t k = first; k < t.size() && k < first + synsetCount; ++k) {
                std::uint32_t offset = 0;
                if (!ParseNumber(t[k], 10, &offset)) continue;
                const SynsetId id = wn.Find(pos, offset);
                // The file's order is kept, since SenseRank reads a sense's rank from its position
                // in this list.
                if (id >= 0) list.push_back(id);
            }
        }
    }

    for (const char* name : {"noun.exc", "verb.exc", "adj.exc", "adv.exc"}) {
        std::ifstream in(dir / name);
        if (!in) continue;  // exceptions only sharpen the answer-in-clue test
        std::string line;
        while (std::getline(in, line)) {
            const auto t = SplitSpaces(line);
            if (t.size() < 2) continue;
            // A form found in several exception files gathers the bases from all of them under one
            // key.
            auto& bases = wn.exceptions_[std::string(t[0])];
            for (std::size_t k = 1; k < t.size(); ++k)
                bases.emplace_back(t[k]);
        }
    }

    std::string token;
    for (const Synset& s : wn.synsets_) {
        const std::string& g = s.gloss;
        std::size_t i = 0;
        while (i < g.size()) {
            auto letter = [&](std::size_t k) {
                const char c = g[k];
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            };
            while (i < g.size() && !letter(i))
                ++i;
            std::size_t j = i;
            while (j < g.size() && letter(j))
                ++j;
            if (j > i) {
                // A token is an unbroken run of ASCII letters with its case kept, so "don't"
                // counts as "don" and "t", and "Paris" is counted apart from "paris".
                token.assign(g, i, j - i);
                ++wn.glossFrequency_[token];
            }
            i = j;
        }
    }

    // Both tables get a slot for every synset before filling, because targets can have any id.
    // Each upward or domain pointer is then entered in reverse, under its target, which gives
    // lists in ascending id order.
    wn.hyponyms_.assign(wn.synsets_.size(), {});
    wn.domainMembers_.assign(wn.synsets_.size(), {});
    for (std::size_t i = 0; i < wn.synsets_.size(); ++i) {
        for (const WnPointer& p : wn.synsets_[i].pointers) {
            if (p.symbol == "@" || p.symbol == "@i")
                wn.hyponyms_[static_cast<std::size_t>(p.target)].push_back(
                    static_cast<SynsetId>(i));
            if (p.symbol == ";c")
                wn.domainMembers_[static_cast<std::size_t>(p.target)].push_back(
                    static_cast<SynsetId>(i));
        }
    }
    return wn;
}

SynsetId WordNet::Find(char pos, std::uint32_t offset) const {
    auto it = byOffset_.find(Key(pos == 's' ? 'a' : pos, offset));
    return it == byOffset_.end() ? -1 : it->second;
}

int WordNet::PosSlot(char pos) {
    switch (pos) {
        case 'n':
            return 0;
        case 'v':
            return 1;
        case 'a':
        case 's':
            return 2;
        default:
            return 3;
    }
}

const WordNet::LemmaEntry* WordNet::Entry(const std::string& lemma) const {
    auto it = lemmas_.find(lemma);
    return it == lemmas_.end() ? nullptr : &it->second;
}

const std::vector<SynsetId>& WordNet::Senses(const std::string& lemma, char pos) const {
    const LemmaEntry* entry = Entry(lemma);
    return entry ? entry->senses[static_cast<std::size_t>(PosSlot(pos))] : kNoSynsets;
}

// `id` must be a valid synset id, since At does not check it; the -1 that Find returns for a miss
// must be filtered out first.
int WordNet::SenseRank(const std::string& lemma, SynsetId id) const {
    const auto& list = Senses(lemma, At(id).pos);
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == id) return static_cast<int>(i) + 1;
    }
    return 0;
}

int WordNet::PosCount(const std::string& lemma, char pos) const {
    const LemmaEntry* entry = Entry(lemma);
    return entry ? entry->posCount[static_cast<std::size_t>(PosSlot(pos))] : 0;
}

// `wordIndex` counts from 0, unlike the word numbers in WnPointer, which count from 1.
int WordNet::TagCount(SynsetId id, int wordIndex) const {
    return At(id).tagCounts[static_cast<std::size_t>(wordIndex)];
}

bool WordNet::HasLowerCaseWord(const std::string& word) const {
    const LemmaEntry* entry = Entry(word);
    return entry && entry->lowerCase;
}

bool WordNet::IsLemma(const std::string& lowerWord) const {
    const LemmaEntry* entry = Entry(lowerWord);
    return entry && entry->indexed;
}

int WordNet::GlossFrequency(const std::string& token) const {
    auto it = glossFrequency_.find(token);
    return it == glossFrequency_.end() ? 0 : it->second;
}

const std::vector<std::string>& WordNet::ExceptionBases(const std::string& lowerForm) const {
    auto it = exceptions_.find(lowerForm);
    return it == exceptions_.end() ? kNoStrings : it->second;
}

const std::vector<SynsetId>& WordNet::Hyponyms(SynsetId id) const {
    return hyponyms_[static_cast<std::size_t>(id)];
}

const std::vector<SynsetId>& WordNet::DomainMembers(SynsetId id) const {
    return domainMembers_[static_cast<std::size_t>(id)];
}

}  // namespace quorvelle::puzzlegen
