// TopicProgress: how far the player is in each topic, for the topic cards: the levels completed
// in normal mode (the server's progress record as the session holds it) out of the levels the
// topic's puzzle file holds (counted once per file and run).
#pragma once

#include <string>

namespace TopicProgress {

// The number of levels in the puzzle file at `path`; 0 when it cannot be read or parsed.
int LevelCount(const std::string& path);
// The highest level completed in normal mode in the topic at `position` (0 without a record).
int Completed(int position);

}  // namespace TopicProgress
