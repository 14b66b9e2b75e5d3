// The content copy and the fixture overlay.
#include "ContentFixture.h"

#include <fstream>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace qvtest {

namespace fs = std::filesystem;

// Gives the content tests files they can change without touching the shipped ones. ContentCopy
// copies the puzzles and the bonus quiz into a new temporary folder, Apply and Edit alter that
// copy, and the destructor deletes it. Both go through ReadText and WriteText, which throw when a
// file cannot be opened or written. InstalledWordNet and Lines stand apart: one shares a loaded
// WordNet between tests, the other turns violations into text for failure messages.
const qvvalidate::SubjectCheck* InstalledWordNet() {
    // Loaded on the first call and kept until the program ends, so the returned pointer stays
    // valid. A failed load is kept too: later calls give null without trying again.
    static const std::optional<qvvalidate::SubjectCheck> subjects = [] {
        std::string error;
        return qvvalidate::SubjectCheck::Load("/usr/share/wordnet", &error);
    }();
    return subjects ? &*subjects : nullptr;
}

std::string ReadText(const fs::path& path) {
    // Binary mode keeps line endings as they are in the file, so a read followed by a write
    // changes only what was edited.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string Lines(const qvvalidate::Violations& violations) {
    std::string text;
    for (const qvvalidate::Violation& v : violations)
        text += v.Format() + "\n";
    // Makes an empty list visible in a failure message.
    return text.empty() ? "(none)\n" : text;
}

ContentCopy::ContentCopy() {
    std::random_device seed;
    for (int attempt = 0; attempt < 100 && dir_.empty(); ++attempt) {
        const fs::path candidate =
            fs::temp_directory_path() / ("quorvelle-validate-" + std::to_string(seed()));
        // create_directory returns false when the folder already exists, so a name in use leads to
        // another random number and never to a shared folder. Other errors throw.
        if (fs::create_directory(candidate)) dir_ = candidate;
    }
    if (dir_.empty()) throw std::runtime_error("no temporary folder");
    const fs::path shipped = QUORVELLE_CONTENT_DIR;
    try {
        fs::create_directory(dir_ / "puzzles");
        for (const auto& entry : fs::directory_iterator(shipped / "puzzles"))
            if (entry.path().extension() == ".xml")
                fs::copy_file(entry.path(), dir_ / "puzzles" / entry.path().filename());
        fs::copy_file(shipped / "BonusGame.json", dir_ / "BonusGame.json");
    } catch (...) {
        // The error code form does not throw, so a failed cleanup cannot replace the exception
        // being passed on.
        std::error_code ec;
        fs::remove_all(dir_, ec);  // the destructor does not run for a half-built copy
        throw;
    }
}

ContentCopy::~ContentCopy() {
    // A destructor must not throw, so a folder that cannot be removed is left behind silently.
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

namespace {

// The byte range of the `level`-th crossword_puzzle element (1-based) of a flat file.
std::pair<size_t, size_t> LevelRange(const std::string& text, int level) {
    // Left without its '>' because attributes follow the name. The end tag begins with "</" and so
    // does not match it.
    const std::string open = "<crossword_puzzle";
    const std::string close = "</crossword_puzzle>";
    size_t pos = 0;
    for (int k = 1;; ++k) {
        pos = text.find(open, pos);
        if (pos == std::string::npos) throw std::runtime_error("no level " + std::to_string(level));
        const size_t end = text.find(close, pos);
        if (end == std::string::npos) throw std::runtime_error("unclosed level");
        // The end is one past the closing tag, so to minus from is the length to replace. A level
        // below 1 never matches and ends in the "no level" error.
        if (k == level) return {pos, end + close.size()};
        pos = end;
    }
}

}  // namespace

void ContentCopy::Apply(const std::string& name) {
    const std::string fixture = ReadText(fs::path(QUORVELLE_FIXTURE_DIR) / (name + ".xml"));
    // Group 1 holds the attributes and group 3 the body, which stays empty for a self-closing
    // block. [\s\S] also matches line breaks, and the lazy repeat stops at the first end tag, so
    // blocks that follow one another stay separate.
    static const std::regex block(R"(<fixture((?:\s+\w+="[^"]*")*)\s*(/>|>([\s\S]*?)</fixture>))");
    static const std::regex attribute(R"re((\w+)="([^"]*)")re");
    int blocks = 0;
    for (std::sregex_iterator it(fixture.begin(), fixture.end(), block), end; it != end; ++it) {
        ++blocks;
        std::string file;
        std::string level;
        bool remove = false;
        // A named copy, because the regex iterator keeps pointing into the string while the loop
        // runs.
        const std::string attributes = (*it)[1];
        for (std::sregex_iterator a(attributes.begin(), attributes.end(), attribute), none;
             a != none; ++a) {
            if ((*a)[1] == "file") file = (*a)[2];
            if ((*a)[1] == "level") level = (*a)[2];
            if ((*a)[1] == "remove") remove = (*a)[2] == "true";
        }
        const fs::path target = dir_ / file;
        const std::string body = (*it)[3];
        if (remove) {
            fs::remove(target);
        } else if (level.empty()) {
            // Without a level the body becomes the whole file, which also lets a fixture add a new
            // one.
            WriteText(target, body);
        } else {
            std::string text = ReadText(target);
            // Levels are counted in the text as earlier blocks left it: if one block puts two
            // levels in place of level 1, the old level 2 is level 3 for the next.
            const auto [from, to] = LevelRange(text, std::stoi(level));
            text.replace(from, to - from, body);
            WriteText(target, text);
        }
    }
    // A fixture that matches nothing would leave the copy unchanged, and its test would then be
    // judging the shipped content.
    if (blocks == 0) throw std::runtime_error("fixture " + name + " holds no <fixture> block");
}

void ContentCopy::Edit(const std::string& relative, const std::function<void(std::string&)>& edit) {
    std::string text = ReadText(dir_ / relative);
    // Works on the text in memory, so if the callback throws, the file keeps its old content.
    edit(text);
    WriteText(dir_ / relative, text);
}

}  // namespace qvtest
