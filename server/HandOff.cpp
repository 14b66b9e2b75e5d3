// Gathering the hand-overs of one thread.
#include "server/HandOff.h"

#include "server/AccessLog.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace quorvelle::server {
namespace {

struct Gathered {
    HandOffTarget* target;
    std::vector<std::function<void()>> work;
};

struct OpenBatch {
    int depth = 0;
    std::vector<Gathered> targets;  // a handful: one for each event thread
};

thread_local OpenBatch open;

}  // namespace

HandOffBatch::HandOffBatch() {
    ++open.depth;
}

HandOffBatch::~HandOffBatch() {
    if (--open.depth > 0) return;
    std::vector<Gathered> targets = std::move(open.targets);
    open.targets.clear();
    for (auto& gathered : targets) {
        try {
            gathered.target->Run([work = std::move(gathered.work)] {
                for (const auto& piece : work)
                    piece();
            });
        } catch (const std::exception& e) {
            LogLine(std::string("handing work over failed: ") + e.what());
        }
    }
}

void HandOffBatch::Hand(HandOffTarget& target, std::function<void()> work) {
    if (open.depth == 0) return target.Run(std::move(work));
    for (auto& gathered : open.targets) {
        if (gathered.target == &target) {
            gathered.work.push_back(std::move(work));
            return;
        }
    }
    open.targets.push_back({&target, {}});
    open.targets.back().work.push_back(std::move(work));
}

}  // namespace quorvelle::server
