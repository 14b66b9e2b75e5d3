// PluginExtension: the list shuffle used for the pan order.
#pragma once

#include <utility>
#include <vector>

#include "platform/Random.h"

namespace PluginExtension {

// With n = the list's length, while n > 1: pick k uniformly from 0 to n - 1, decrease n, and swap
// entries k and n.
template <class T>
void Shuffle(std::vector<T>& list, qv::Random& random) {
    int n = static_cast<int>(list.size());
    while (n > 1) {
        const int k = random.Range(0, n);
        --n;
        std::swap(list[static_cast<size_t>(k)], list[static_cast<size_t>(n)]);
    }
}

}  // namespace PluginExtension
