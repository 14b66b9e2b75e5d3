// A read-only, in-memory view of the WordNet 3.0 database files (data.*, index.*, cntlist.rev,
// *.exc): synsets with their words, pointers and glosses, the sense order of every lemma, the
// tagged-sense counts that measure how common a sense is, and the inflection exceptions.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvelle::puzzlegen {

using SynsetId = int;  // index into WordNet::Synsets()

struct WnPointer {
    std::string symbol;  // "@", "@i", "~", ";c", "!", "&", "=", ...
    SynsetId target = -1;
    int sourceWord = 0;  // 1-based word of this synset for a lexical pointer, 0 for a semantic one
    int targetWord = 0;
};

struct Synset {
    std::uint32_t offset = 0;
    char pos = 'n';  // 'n', 'v', 'a' (satellites included) or 'r'
    bool satellite = false;
    int lexfile = 0;
    std::vector<std::string> words;  // as written in the data file, underscores kept
    std::vector<int> lexIds;
    std::vector<int> tagCounts;  // tagged-sense count of each word in this synset
    std::vector<WnPointer> pointers;
    std::string gloss;
};

class WordNet {
  public:
    // Reads the database from `dir` (for example /usr/share/wordnet). Returns nullopt and sets
    // `error` when a file is missing or a line cannot be read.
    static std::optional<WordNet> Load(const std::filesystem::path& dir, std::string* error);

    const std::vector<Synset>& Synsets() const { return synsets_; }
    const Synset& At(SynsetId id) const { return synsets_[static_cast<std::size_t>(id)]; }
    // The synset with this part of speech and data-file offset; -1 when there is none.
    SynsetId Find(char pos, std::uint32_t offset) const;

    // Synsets of a lower-case lemma (underscores for spaces) in sense order, most frequent first.
    const std::vector<SynsetId>& Senses(const std::string& lemma, char pos) const;
    // 1-based position of `id` among the senses of `lemma` in its part of speech; 0 if absent.
    int SenseRank(const std::string& lemma, SynsetId id) const;
    // Tagged count of `lemma` summed over all its senses in one part of speech.
    int PosCount(const std::string& lemma, char pos) const;
    // Tagged count of the word at `wordIndex` of synset `id`.
    int TagCount(SynsetId id, int wordIndex) const;

    // True when some synset lists this exact word in lower case (so "Paris" is a proper name
    // only, while "Turkey" also has the common noun "turkey").
    bool HasLowerCaseWord(const std::string& word) const;
    // True when the lower-case string is a lemma of any part of speech.
    bool IsLemma(const std::string& lowerWord) const;
    // How often the exact token occurs in all glosses: a measure of how familiar a word is.
    int GlossFrequency(const std::string& token) const;
    // Base forms listed for an irregular inflected form ("ran" -> "run"); empty if none.
    const std::vector<std::string>& ExceptionBases(const std::string& lowerForm) const;

    // Synsets directly below `id` through hypernym and instance-hypernym pointers.
    const std::vector<SynsetId>& Hyponyms(SynsetId id) const;
    // Synsets whose topic-domain pointer (";c") names `id`.
    const std::vector<SynsetId>& DomainMembers(SynsetId id) const;

  private:
    static std::uint64_t Key(char pos, std::uint32_t offset) {
        return (static_cast<std::uint64_t>(static_cast<unsigned char>(pos)) << 32) | offset;
    }

    // What is known of one lower-case lemma, per part of speech (n, v, a, r).
    struct LemmaEntry {
        std::array<std::vector<SynsetId>, 4> senses;
        std::array<int, 4> posCount{};
        bool indexed = false;    // listed in an index file
        bool lowerCase = false;  // written in lower case by some synset
    };
    static int PosSlot(char pos);
    const LemmaEntry* Entry(const std::string& lemma) const;

    std::vector<Synset> synsets_;
    std::unordered_map<std::uint64_t, SynsetId> byOffset_;
    std::unordered_map<std::string, LemmaEntry> lemmas_;
    std::unordered_map<std::string, int> glossFrequency_;
    std::unordered_map<std::string, std::vector<std::string>> exceptions_;
    std::vector<std::vector<SynsetId>> hyponyms_;
    std::vector<std::vector<SynsetId>> domainMembers_;
};

// Lower-cases ASCII letters.
std::string Lower(std::string_view text);

}  // namespace quorvelle::puzzlegen
