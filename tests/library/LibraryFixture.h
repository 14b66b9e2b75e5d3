// LibraryFixture: the real "library" and "InGame" scenes on a headless engine, with the backend
// answered in process (FakeApi) and a bare "Home" scene (index 1) to return to. Helpers load
// the library, answer the user record with a given progress, and reach active nodes by path.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/FakeApi.h"
#include "tests/support/TestEngine.h"

class PuzzleButton;
class PuzzleLibrary;

namespace qvtest {

// A user.getDetail answer: `coins`, and the highest normal-mode level of each topic (missing
// topics at 0).
std::string DetailAnswer(int coins, const std::vector<int>& highest);
// A user.getCompletedLevel answer: the memory-mode levels of each topic.
std::string CompletedAnswer(const std::vector<std::vector<int>>& levels);

class LibraryTest : public ::testing::Test {
  protected:
    LibraryTest();

    void LoadLibrary();
    void LoadInGame();
    // Runs frames until no request is pending, then a few more.
    void Settle(int extraFrames = 3);
    // The one node active in the hierarchy that matches `path` ("A/B": a B below an A), or null.
    qv::Node* Active(std::string_view path);
    bool IsActive(std::string_view path) { return Active(path) != nullptr; }
    // Taps the card of topic `position` and lets the user record arrive.
    void OpenTopic(int position);
    PuzzleButton& Level(int number);
    PuzzleLibrary& library();
    std::string Scene();
    bool Registered(int screenType);

    FakeApi http;
    TestEngine t{&http};
    std::vector<int> highest;              // the record's progress, by position
    std::vector<std::vector<int>> memory;  // the memory-mode completions, by position
    int coins = 1500;
};

}  // namespace qvtest
