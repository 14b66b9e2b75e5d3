// Work for other threads (the event threads of the HTTP front end), gathered on the thread that
// hands it over while a HandOffBatch is open there and handed over when the batch closes: each
// thread is woken once for the lot instead of once for every piece. The store's writer keeps
// one open while it commits and answers a batch: a wake-up for every answer cost it a system
// call each and, as often as not, its core, taken by the thread it had just woken.
#pragma once

#include <functional>

namespace quorvelle::server {

// A thread that runs work handed to it, in the order handed.
class HandOffTarget {
  public:
    virtual void Run(std::function<void()> work) = 0;

  protected:
    ~HandOffTarget() = default;
};

class HandOffBatch {
  public:
    HandOffBatch();   // a batch opened inside another one joins it
    ~HandOffBatch();  // the outermost hands over what was gathered: one piece for each target
    HandOffBatch(const HandOffBatch&) = delete;
    HandOffBatch& operator=(const HandOffBatch&) = delete;

    // Hands `work` to `target`: now, or when the batch open on this thread closes.
    static void Hand(HandOffTarget& target, std::function<void()> work);
};

}  // namespace quorvelle::server
