// Per-topic progress as the backend reports it; GameManager keeps copies indexed by library
// position.
#pragma once

#include <cstdint>
#include <vector>

#include "session/Topics.h"

// Highest level completed in normal mode in one topic (`user.getDetail` member `topic`).
struct Topic {
    TopicId topicId{};
    std::int32_t highestLevel = 0;
};

// The same for memory mode (`user.getDetail` member `memoryModeTopics`).
struct TopicMemoryMode {
    TopicId topicId{};
    std::int32_t highestLevel = 0;
};

// Level numbers completed in memory mode in one topic (`user.getCompletedLevel`).
struct UserLevelDetails {
    std::int32_t topic_id = 0;
    std::vector<std::int32_t> level_completed;
};

enum class ProfileState : std::int32_t { User = 0, Friend = 1, Guest = 2 };
enum class DifficultyLevel : std::int32_t { Rookie = 1, Hard = 2 };
enum class Theme : std::int32_t { DeafaultTheme = 1, Theme2 = 2 };
