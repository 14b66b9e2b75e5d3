// The subject rule needs WordNet 3.0 (the Debian package wordnet-base): every answer of a subject
// topic (Medical, Geography, Grammar, Sports, Science) must be a word whose clue defines a sense
// in the topic's part of WordNet. What each subject's part is comes from the content generator's
// topic table (tools/puzzlegen/Topics.cpp), the one place that says it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvelle::puzzlegen {
class SubjectWords;
class WordNet;
}  // namespace quorvelle::puzzlegen

namespace qvvalidate {

class SubjectCheck {
  public:
    // Reads WordNet from `wordnetDir`; nullopt with `error` set when it cannot be read.
    static std::optional<SubjectCheck> Load(const std::filesystem::path& wordnetDir,
                                            std::string* error);
    SubjectCheck(SubjectCheck&&) noexcept;
    SubjectCheck& operator=(SubjectCheck&&) noexcept;
    ~SubjectCheck();

    // True when the topic at this library position is a subject topic.
    bool IsSubject(int position) const;
    // The topic's name ("Sports").
    std::string TopicName(int position) const;
    // True when `answer` with this clue belongs to the subject of the topic at `position`
    // (always true for a topic that is no subject topic).
    bool Belongs(int position, std::string_view answer, std::string_view clue) const;

  private:
    SubjectCheck();

    std::unique_ptr<quorvelle::puzzlegen::WordNet> wordnet_;
    std::vector<std::unique_ptr<quorvelle::puzzlegen::SubjectWords>> subjects_;  // by position
};

}  // namespace qvvalidate
