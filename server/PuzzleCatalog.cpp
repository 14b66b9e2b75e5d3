// Level counts from the puzzle files and the bonus quiz limit from the question resource.
#include "server/PuzzleCatalog.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace quorvelle::server {
namespace {

// Turns the puzzle files and the question resource into words per level for each topic and one
// bonus limit. Load matches files to topics, reads each into memory and passes the text to
// WordsPerPuzzle; the resulting vector answers LevelCount by its size and WordCount by its
// elements. The scan only looks for opening tags and does not validate the XML. A topic without a
// readable file gets a warning and stays empty.
bool ReadFile(const std::filesystem::path& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    *out = ss.str();
    return true;
}

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which a plain char can hold for non-ASCII bytes.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Returns a pointer into `object`, so it is valid only while that document lives; null when
// `object` is not a JSON object or no key matches.
const nlohmann::json* Member(const nlohmann::json& object, std::string_view name) {
    if (!object.is_object()) return nullptr;
    for (auto it = object.begin(); it != object.end(); ++it)
        if (EqualsNoCase(it.key(), name)) return &it.value();
    return nullptr;
}

}  // namespace

namespace {

// Whether `rest` opens the element `name` (its name followed by the end of the tag or a space).
bool OpensElement(std::string_view rest, std::string_view name) {
    // The size test keeps the read of the next character in range. That character tells "clue"
    // from a longer name such as "clues".
    if (!rest.starts_with(name) || rest.size() <= name.size()) return false;
    const char next = rest[name.size()];
    return next == '>' || next == '/' || next == ' ' || next == '\t' || next == '\n' ||
           next == '\r';
}

}  // namespace

// Each puzzle tag appends a zero and each clue tag raises the last entry, so a puzzle with two
// clues followed by one with none gives {2, 0}.
std::vector<int> PuzzleCatalog::WordsPerPuzzle(std::string_view xml) {
    std::vector<int> words;
    std::size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        const std::string_view rest = xml.substr(i);
        if (rest.starts_with("<!--")) {
            const auto end = xml.find("-->", i + 4);
            // An unterminated comment ends the scan, keeping the puzzles found so far.
            if (end == std::string_view::npos) break;
            i = end + 3;
        } else if (rest.starts_with("<![CDATA[")) {
            const auto end = xml.find("]]>", i + 9);
            if (end == std::string_view::npos) break;
            i = end + 3;
        } else if (rest.starts_with("<?")) {
            const auto end = xml.find("?>", i + 2);
            if (end == std::string_view::npos) break;
            i = end + 2;
        } else {
            // Closing tags do not match, since a slash follows their "<". A clue before the first
            // puzzle is ignored.
            if (OpensElement(rest, "<crossword_puzzle"))
                words.push_back(0);
            else if (OpensElement(rest, "<clue") && !words.empty())
                ++words.back();
            // Steps past this "<", or find would return it forever.
            ++i;
        }
    }
    return words;
}

int PuzzleCatalog::CountPuzzles(std::string_view xml) {
    return static_cast<int>(WordsPerPuzzle(xml).size());
}

int PuzzleCatalog::BonusMaxScoreOf(std::string_view json) {
    // With exceptions turned off, malformed text yields a discarded value instead of a throw.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded()) return 0;
    const nlohmann::json* sets = Member(doc, "set");
    if (!sets || !sets->is_array()) return 0;
    std::size_t longest = 0;
    for (const auto& set : *sets) {
        const nlohmann::json* questions = Member(set, "questionList");
        if (questions && questions->is_array()) longest = std::max(longest, questions->size());
    }
    // Capping at 1000 questions before the cast keeps the product within int: 12 questions give
    // 120, and the most possible is 10000.
    return static_cast<int>(std::min<std::size_t>(longest, 1000)) * kPointsPerQuestion;
}

PuzzleCatalog PuzzleCatalog::Load(const std::filesystem::path& puzzlesDir,
                                  std::vector<std::string>* warnings) {
    PuzzleCatalog catalog;
    auto warn = [&](std::string text) {
        if (warnings) warnings->push_back(std::move(text));
    };
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(puzzlesDir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".xml")
            files.push_back(entry.path());
    if (ec) warn("cannot read the puzzles folder " + puzzlesDir.string() + ": " + ec.message());
    // Directory order is unspecified; sorting decides which of two files with the same number
    // wins, namely the first by name.
    std::sort(files.begin(), files.end());
    // Files named "NN-…" take topic NN + 1 (the shipped names); a folder without such names is
    // read in file-name order.
    std::array<std::filesystem::path, kTopics> byTopic;
    bool numbered = false;
    for (const auto& file : files) {
        const std::string name = file.filename().string();
        if (name.size() > 3 && std::isdigit(static_cast<unsigned char>(name[0])) &&
            std::isdigit(static_cast<unsigned char>(name[1])) && name[2] == '-') {
            // "07-x.xml" gives index 7, which is topic id 8; "11-x.xml" is out of range and is not
            // used.
            const int topic = (name[0] - '0') * 10 + (name[1] - '0');
            if (topic < kTopics && byTopic[static_cast<std::size_t>(topic)].empty()) {
                byTopic[static_cast<std::size_t>(topic)] = file;
                numbered = true;
            }
        }
    }
    // A single file placed by number turns this fallback off, and files without a number are then
    // ignored.
    if (!numbered)
        for (std::size_t t = 0; t < files.size() && t < kTopics; ++t)
            byTopic[t] = files[t];
    for (std::size_t t = 0; t < kTopics; ++t) {
        if (byTopic[t].empty()) {
            warn("no puzzle file for topic " + std::to_string(t + 1) + " in " +
                 puzzlesDir.string());
            continue;
        }
        std::string text;
        if (!ReadFile(byTopic[t], &text)) {
            warn("cannot read " + byTopic[t].string());
            continue;
        }
        catalog.words_[t] = WordsPerPuzzle(text);
    }

    const auto bonusFile = puzzlesDir.parent_path() / "BonusGame.json";
    std::string bonus;
    // An absent resource gives no warning and leaves the default limit of 100.
    if (ReadFile(bonusFile, &bonus)) {
        const int max = BonusMaxScoreOf(bonus);
        if (max > 0)
            catalog.bonusMaxScore_ = max;
        else
            warn(bonusFile.string() + " is not a question resource; bonus quiz limit stays " +
                 std::to_string(kDefaultBonusMaxScore));
    }
    return catalog;
}

int PuzzleCatalog::LevelCount(int topicId) const {
    if (topicId < 1 || topicId > kTopics) return 0;
    return static_cast<int>(words_[static_cast<std::size_t>(topicId - 1)].size());
}

int PuzzleCatalog::WordCount(int topicId, int index) const {
    if (topicId < 1 || topicId > kTopics || index < 0) return 0;
    const std::vector<int>& words = words_[static_cast<std::size_t>(topicId - 1)];
    // An index past the last level gives 0.
    return static_cast<std::size_t>(index) < words.size() ? words[static_cast<std::size_t>(index)]
                                                          : 0;
}

}  // namespace quorvelle::server
