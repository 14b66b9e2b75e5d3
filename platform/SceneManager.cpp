// Scene registry and the end-of-frame scene switch.
#include "platform/SceneManager.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"

namespace qv {

// Keeps the registered scene builders and holds at most one requested switch until ApplyPending
// carries it out. The load calls look up an entry and queue it, so the running tree survives until
// then, and a later valid request replaces an earlier one. Entries live on the heap because the
// queued request points at one while the list may still grow.
void SceneManager::Register(std::string name, int buildIndex, SceneBuilder builder) {
    scenes_.push_back(
        std::make_unique<Entry>(Entry{std::move(name), buildIndex, std::move(builder)}));
}

const SceneManager::Entry* SceneManager::FindByName(std::string_view name) const {
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& e) { return e->name == name; });
    return it == scenes_.end() ? nullptr : it->get();
}

const SceneManager::Entry* SceneManager::FindByIndex(int buildIndex) const {
    // Negative indices mark scenes reachable by name only, so looking up -1 must not match one of
    // them.
    if (buildIndex < 0) return nullptr;
    auto it = std::find_if(scenes_.begin(), scenes_.end(),
                           [&](const auto& e) { return e->buildIndex == buildIndex; });
    return it == scenes_.end() ? nullptr : it->get();
}

std::shared_ptr<AsyncOperation> SceneManager::Queue(const Entry* entry, bool async) {
    // An unknown scene leaves an already queued load in place.
    if (!entry) return nullptr;
    auto operation = async ? std::make_shared<AsyncOperation>() : nullptr;
    pending_ = Pending{entry, operation};
    return operation;
}

void SceneManager::LoadScene(std::string_view name) {
    // Queue returns null for every synchronous load, found or not, so the second lookup decides
    // whether to log.
    if (!Queue(FindByName(name), false) && !FindByName(name))
        Log("scene: no scene named " + std::string(name));
}

void SceneManager::LoadScene(int buildIndex) {
    if (!FindByIndex(buildIndex)) {
        Log("scene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    Queue(FindByIndex(buildIndex), false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    if (!FindByName(name)) Log("scene: no scene named " + std::string(name));
    return Queue(FindByName(name), true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!FindByIndex(buildIndex))
        Log("scene: no scene with build index " + std::to_string(buildIndex));
    return Queue(FindByIndex(buildIndex), true);
}

void SceneManager::ApplyPending() {
    if (!pending_) return;
    Pending pending = *pending_;
    if (pending.operation) {
        // Building a scene is quick; the progress still climbs over a few frames so that a
        // loading bar has something to show, and the switch waits while it is held.
        pending.operation->progress = std::min(0.9f, pending.operation->progress + 0.3f);
        // Successive calls reach 0.3, 0.6 and 0.9, so a load that is not held switches on the
        // third; a held one stays pending at 0.9.
        if (pending.operation->progress < 0.9f || !pending.operation->allowSceneActivation) return;
    }
    // Cleared before the builder runs, so a load requested by the builder stays queued for the
    // next ApplyPending.
    pending_.reset();
    Switch(*pending.entry);
    if (pending.operation) {
        pending.operation->progress = 1;
        pending.operation->isDone = true;
    }
}

void SceneManager::Switch(const Entry& entry) {
    // Set first, so the builder already sees the new scene as the active one.
    activeName_ = entry.name;
    activeIndex_ = entry.buildIndex;
    auto root = std::make_unique<Node>(entry.name);
    engine_.ReplaceSceneRoot(nullptr);  // the old scene is gone before the new one is built
    entry.builder(*root);
    engine_.ReplaceSceneRoot(std::move(root));
}

}  // namespace qv
