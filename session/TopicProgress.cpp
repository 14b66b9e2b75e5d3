// Progress per topic for the topic cards.
#include "session/TopicProgress.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "crossword/XMLParser.h"
#include "session/GameManager.h"

namespace TopicProgress {

// Supplies the two numbers of a topic's progress. LevelCount parses the puzzle file and remembers
// the count by path; Completed reads highestLevel from the session's topicType.
int LevelCount(const std::string& path) {
    // A file is parsed once per run, or again when it changed on disk since.
    struct Counted {
        std::filesystem::file_time_type written;
        std::uintmax_t size = 0;
        int levels = 0;
    };
    static std::map<std::string, Counted> counted;
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return 0;
    const auto size = std::filesystem::file_size(path, error);
    if (error) return 0;
    // Both time and size must match, so a file rewritten within one clock tick is still recounted
    // if its length differs.
    if (auto it = counted.find(path);
        it != counted.end() && it->second.written == written && it->second.size == size)
        return it->second.levels;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<XMLParser::aPuzzle> puzzles;
    const bool parsed = in && XMLParser::Parse(text.str(), puzzles, nullptr);
    const int levels = parsed ? static_cast<int>(puzzles.size()) : 0;
    // A failed read or parse is stored as 0 too, and is not retried until the file's time or size
    // changes.
    counted[path] = {written, size, levels};
    return levels;
}

int Completed(int position) {
    const auto& topics = GameManager::Main().topicType;
    // The sign is tested first because a negative position would turn into a huge size_t.
    if (position < 0 || static_cast<size_t>(position) >= topics.size()) return 0;
    return topics[static_cast<size_t>(position)].highestLevel;
}

}  // namespace TopicProgress
