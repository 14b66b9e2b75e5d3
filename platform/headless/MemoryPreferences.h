// Preferences kept in memory only (headless runs without a data folder, unit tests).
#pragma once

#include "platform/PreferenceValues.h"
#include "platform/Preferences.h"

namespace qv {

// Answers the preferences interface from a single PreferenceValues object, to which the getters
// and setters pass their keys unchanged. The type argument of Get selects the kind of value
// wanted, and the caller's fallback goes along with it. The contents last only as long as this
// object.
class MemoryPreferences final : public Preferences {
  public:
    std::int32_t GetInt(std::string_view key, std::int32_t fallback = 0) const override {
        return values_.Get<std::int32_t>(key, fallback);
    }
    float GetFloat(std::string_view key, float fallback = 0.0f) const override {
        return values_.Get<float>(key, fallback);
    }
    std::string GetString(std::string_view key, std::string_view fallback = {}) const override {
        return values_.Get<std::string>(key, std::string(fallback));
    }
    void SetInt(std::string_view key, std::int32_t value) override { values_.Set(key, value); }
    void SetFloat(std::string_view key, float value) override { values_.Set(key, value); }
    void SetString(std::string_view key, std::string_view value) override {
        // Passes an owning string, not a view of the caller's buffer.
        values_.Set(key, std::string(value));
    }
    std::optional<PreferenceValue> GetValue(std::string_view key) const override {
        return values_.Value(key);
    }
    bool HasKey(std::string_view key) const override { return values_.Has(key); }
    void DeleteKey(std::string_view key) override { values_.Erase(key); }
    void DeleteAll() override { values_.Clear(); }
    // Nothing to do, since there is no file behind values_.
    void Save() override {}

    // This is a live reference, so later changes show through it, and it must not outlive this
    // object.
    const PreferenceValues& values() const { return values_; }

  private:
    PreferenceValues values_;
};

}  // namespace qv
