// UrlParams: the parameters of one backend call, as (key, value) text pairs in the order they
// were added. A key may appear once; adding it again throws.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace com::Quorvelle::RESTApi {

class UrlParams {
  public:
    using Pair = std::pair<std::string, std::string>;

    // Appends a pair. Throws std::invalid_argument when `key` is already present.
    void Add(std::string_view key, std::string_view value);
    void Clear() { pairs_.clear(); }

    bool Contains(std::string_view key) const;
    const std::vector<Pair>& pairs() const { return pairs_; }
    size_t size() const { return pairs_.size(); }
    bool empty() const { return pairs_.empty(); }

  private:
    std::vector<Pair> pairs_;
};

}  // namespace com::Quorvelle::RESTApi
