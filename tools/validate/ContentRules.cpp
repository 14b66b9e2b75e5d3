// The topic table, read from the game's own list of topics.
#include "ContentRules.h"

#include "session/Topics.h"

namespace qvvalidate {

const std::vector<TopicFile>& ShippedTopics() {
    // Built once, on the first call, and kept until the program ends, so callers may hold on to
    // the reference.
    static const std::vector<TopicFile> topics = [] {
        std::vector<TopicFile> list;
        for (int p = 0; p < Topics::kCount; ++p) {
            TopicFile t;
            t.position = p;
            t.fileName = std::string(Topics::kPuzzleFiles[static_cast<size_t>(p)]);
            t.maths = Topics::IsMaths(p);
            // Other topics keep the length 0, which CheckLevel takes to mean that the tutorial
            // rules do not apply.
            if (p == Topics::kWordTutorialPosition) t.tutorialLength = kWordTutorialLength;
            if (p == Topics::kMathsTutorialPosition) t.tutorialLength = kMathsTutorialLength;
            list.push_back(std::move(t));
        }
        return list;
    }();
    return topics;
}

}  // namespace qvvalidate
