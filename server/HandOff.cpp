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

thread_local OpenBatch gathering;  // this thread's

}  // namespace

HandOffBatch::HandOffBatch() {
    ++gathering.depth;
}

HandOffBatch::~HandOffBatch() {
    if (--gathering.depth > 0) return;
    std::vector<Gathered> targets = std::exchange(gathering.targets, {});
    for (auto& gathered : targets) {
        try {
            gathered.target->Run([work = std::move(gathered.work)] {
                // Each piece as if handed over alone: one that throws (its connection gone)
                // costs the others nothing, and the thread still learns of it afterwards.
                std::exception_ptr first;
                for (const auto& piece : work) {
                    try {
                        piece();
                    } catch (...) {
                        if (!first) first = std::current_exception();
                    }
                }
                if (first) std::rethrow_exception(first);
            });
        } catch (const std::exception& e) {
            LogLine(std::string("handing work over failed: ") + e.what());
        }
    }
}

void HandOffBatch::Hand(HandOffTarget& target, std::function<void()> work) {
    if (gathering.depth == 0) return target.Run(std::move(work));
    for (auto& gathered : gathering.targets) {
        if (gathered.target == &target) {
            gathered.work.push_back(std::move(work));
            return;
        }
    }
    gathering.targets.push_back({&target, {}});
    gathering.targets.back().work.push_back(std::move(work));
}

}  // namespace quorvelle::server
