// JSON field lists of the session's progress records (they are defined in session/ and carry no
// mapper knowledge of their own).
#pragma once

#include <tuple>

#include "backend/JsonFields.h"
#include "session/ProgressRecords.h"

namespace com::Quorvelle::RESTApi {

template <>
struct JsonRecordFields<Topic> {
    static constexpr auto Fields() {
        return std::tuple{QV_JSON_REQUIRED(Topic, topicId), QV_JSON_REQUIRED(Topic, highestLevel)};
    }
};

template <>
struct JsonRecordFields<TopicMemoryMode> {
    static constexpr auto Fields() {
        return std::tuple{QV_JSON_REQUIRED(TopicMemoryMode, topicId),
                          QV_JSON_REQUIRED(TopicMemoryMode, highestLevel)};
    }
};

template <>
struct JsonRecordFields<UserLevelDetails> {
    static constexpr auto Fields() {
        return std::tuple{QV_JSON_REQUIRED(UserLevelDetails, topic_id),
                          QV_JSON_FIELD(UserLevelDetails, level_completed)};
    }
};

}  // namespace com::Quorvelle::RESTApi
