// The persistent key-value preferences store: int, float and string values by key.
// A set is visible to the next get at once; Save() makes everything set so far durable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/PreferenceValues.h"

namespace qv {

class Preferences {
  public:
    virtual ~Preferences() = default;

    // A get of a missing key, or of a key that holds another type, returns `fallback`.
    virtual std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const = 0;
    virtual float GetFloat(std::string_view key, float fallback = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view fallback = {}) const = 0;

    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // The stored value with its type, or nothing (diagnostics and the scenario runner).
    virtual std::optional<PreferenceValue> GetValue(std::string_view key) const = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Flushes to durable storage (no-op in memory).
    virtual void Save() = 0;
};

}  // namespace qv
