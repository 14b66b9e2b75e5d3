// Scenes: a scene is a function that builds a node tree and its components under the scene root.
// Loading one replaces the previous tree at the end of the frame; an asynchronous load reports
// progress and can hold the switch until told to proceed.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Engine;
class Node;

using SceneBuilder = std::function<void(Node& root)>;

// Progress of an asynchronous load, shared with whoever started it.
struct AsyncOperation {
    float progress = 0;  // 0..0.9 while loading, 1 once switched
    bool isDone = false;
    bool allowSceneActivation = true;  // false holds the switch at 0.9
};

class SceneManager {
  public:
    explicit SceneManager(Engine& engine) : engine_(engine) {}

    // `buildIndex` < 0: the scene is loaded by name only.
    void Register(std::string name, int buildIndex, SceneBuilder builder);

    // Loads at the end of this frame. Unknown names and indices are logged and ignored.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    const std::string& activeSceneName() const { return activeName_; }
    int activeSceneBuildIndex() const { return activeIndex_; }
    bool loading() const { return pending_.has_value(); }

    // Engine: applies a due load (end of frame).
    void ApplyPending();

  private:
    struct Entry {
        std::string name;
        int buildIndex;
        SceneBuilder builder;
    };
    struct Pending {
        const Entry* entry;
        std::shared_ptr<AsyncOperation> operation;  // null for a synchronous load
    };
    const Entry* FindByName(std::string_view name) const;
    const Entry* FindByIndex(int buildIndex) const;
    std::shared_ptr<AsyncOperation> Queue(const Entry* entry, bool async);
    void Switch(const Entry& entry);

    Engine& engine_;
    std::vector<std::unique_ptr<Entry>> scenes_;  // stable addresses: a pending load points at one
    std::optional<Pending> pending_;
    std::string activeName_;
    int activeIndex_ = -1;
};

}  // namespace qv
