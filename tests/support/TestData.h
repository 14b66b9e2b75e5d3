// Where the shared public test data lives: QUORVELLE_TEST_DATA_DIR in the environment, else the
// folder next to the source tree. Tests that need it skip when it is not there.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace qvtest {

inline std::filesystem::path TestDataDir() {
    if (const char* env = std::getenv("QUORVELLE_TEST_DATA_DIR"); env && *env) return env;
    return QUORVELLE_TEST_DATA_DIR;
}

}  // namespace qvtest
