// Runtime pictures by sprite name.
#include "platform/PictureStore.h"

namespace qv {

void PictureStore::Set(const std::string& name, std::string png) {
    if (!IsStoredName(name)) return;
    auto it = entries_.find(name);
    if (it != entries_.end() && it->second.png == png) return;
    Entry& entry = entries_[name];
    entry.png = std::move(png);
    // One counter serves every name and outlives Remove, so a picture removed and stored again
    // never repeats an earlier revision.
    entry.revision = ++lastRevision_;
}

void PictureStore::Remove(std::string_view name) {
    if (auto it = entries_.find(name); it != entries_.end()) entries_.erase(it);
}

// The pointer stays valid while other names change, until this entry is removed.
const PictureStore::Entry* PictureStore::Find(std::string_view name) const {
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace qv
