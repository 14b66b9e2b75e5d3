// The subject rule's WordNet side.
#include "SubjectCheck.h"

#include "SubjectWords.h"
#include "Topics.h"
#include "WordNet.h"

namespace qvvalidate {

namespace pg = quorvelle::puzzlegen;

// Loads WordNet once and builds a word judge for each subject topic, which the queries then look
// up by topic position. The special members are defaulted here because destroying the unique_ptrs
// needs WordNet and SubjectWords as complete types, and the header only declares them.
SubjectCheck::SubjectCheck() = default;
SubjectCheck::SubjectCheck(SubjectCheck&&) noexcept = default;
SubjectCheck& SubjectCheck::operator=(SubjectCheck&&) noexcept = default;
SubjectCheck::~SubjectCheck() = default;

std::optional<SubjectCheck> SubjectCheck::Load(const std::filesystem::path& wordnetDir,
                                               std::string* error) {
    auto wordnet = pg::WordNet::Load(wordnetDir, error);
    if (!wordnet) return std::nullopt;
    SubjectCheck check;
    check.wordnet_ = std::make_unique<pg::WordNet>(std::move(*wordnet));
    for (const pg::Topic& topic : pg::AllTopics()) {
        std::unique_ptr<pg::SubjectWords> words;
        if (topic.kind == pg::TopicKind::Subject) {
            words = std::make_unique<pg::SubjectWords>(*check.wordnet_, topic, error);
            if (!words->Valid()) return std::nullopt;
        }
        // Topics of other kinds get a null entry, so an index here stays equal to the position in
        // AllTopics().
        check.subjects_.push_back(std::move(words));
    }
    return check;
}

bool SubjectCheck::IsSubject(int position) const {
    return position >= 0 && position < static_cast<int>(subjects_.size()) &&
           subjects_[static_cast<size_t>(position)];
}

std::string SubjectCheck::TopicName(int position) const {
    // IsSubject also checks the range, so a negative or too large position gives an empty name
    // instead of a bad index.
    return IsSubject(position) ? pg::AllTopics()[static_cast<size_t>(position)].name : "";
}

bool SubjectCheck::Belongs(int position, std::string_view answer, std::string_view clue) const {
    return !IsSubject(position) || subjects_[static_cast<size_t>(position)]->Defines(answer, clue);
}

}  // namespace qvvalidate
