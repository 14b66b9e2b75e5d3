// The in-memory image of a preferences store, shared by every implementation: typed values by
// key, with the read rules the game relies on (a missing key or a key of another type reads as
// the fallback).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qv {

using PreferenceValue = std::variant<std::int32_t, float, std::string>;

class PreferenceValues {
  public:
    template <class T>
    T Get(std::string_view key, T fallback) const {
        auto it = values_.find(key);
        if (it == values_.end()) return fallback;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return fallback;
    }
    void Set(std::string_view key, PreferenceValue value) {
        values_.insert_or_assign(std::string(key), std::move(value));
    }
    bool Has(std::string_view key) const { return values_.find(key) != values_.end(); }
    std::optional<PreferenceValue> Value(std::string_view key) const {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    bool Erase(std::string_view key) {
        auto it = values_.find(key);
        if (it == values_.end()) return false;
        values_.erase(it);
        return true;
    }
    void Clear() { values_.clear(); }
    const std::map<std::string, PreferenceValue, std::less<>>& all() const { return values_; }

  private:
    std::map<std::string, PreferenceValue, std::less<>> values_;
};

}  // namespace qv
