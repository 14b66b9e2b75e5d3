// The resume panel on the home scene: which saved levels it offers, and the hand-over to the
// library.
#include <gtest/gtest.h>

#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"

namespace qvtest {
namespace {

// The label test below shows the level number as levelID plus one: levelID 0 here reads "English
// Easy : 1", and the 6 in kMemory reads "Maths Easy : 7".
constexpr const char* kNormal = R"({"index":4,"topicId":5,"levelID":0,"cellsFilled":[0,1,2]})";
constexpr const char* kMemory = R"({"index":1,"topicId":9,"levelID":6,"cellsFilled":[3]})";
constexpr const char* kMemoryEmpty = R"({"index":0,"topicId":2,"levelID":1,"cellsFilled":[]})";
constexpr const char* kNormalEmpty = R"({"index":0,"topicId":5,"levelID":3,"cellsFilled":[]})";

class ResumePanelTest : public HomeFixture {
  protected:
    // Store the saves before calling this: the scene is loaded here, and the tests look at the
    // continue button straight afterwards. With isGameBegin at 1 Home skips the login screen.
    void OpenHome() {
        AnswerGuest();
        Prefs::Set(PrefKeys::guestUser, "Guest");
        GameManager::Main().isGameBegin = 1;
        LoadHome();
        Settle();
    }
};

TEST_F(ResumePanelTest, OffersTheSavesThatHaveSomethingToRestore) {
    struct Case {
        const char* name;
        const char* normal;  // null: "gamestaten" absent
        const char* memory;  // null: "gamestatem" absent
        // Stores "[]" under statecellm. The key's presence is enough: the same kMemoryEmpty record
        // is offered with it and ignored without it.
        bool memoryStartCells;
        const char* label0;  // null: button 0 hidden
        const char* label1;
    };
    const Case cases[] = {
        {"nothing saved", nullptr, nullptr, false, nullptr, nullptr},
        {"normal only", kNormal, nullptr, false, "English Easy : 1", nullptr},
        {"side by side", kNormal, kMemory, false, "English Easy : 1", "Maths Easy : 7"},
        {"normal save without filled cells", kNormalEmpty, nullptr, false, nullptr, nullptr},
        {"memory save with start cells only", nullptr, kMemoryEmpty, true, nullptr,
         "Geography : 2"},
        {"memory save without either", nullptr, kMemoryEmpty, false, nullptr, nullptr},
        {"unreadable save", "not a record", nullptr, false, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so a save left by the case before would bring its button
        // back. "side by side", for instance, leaves a normal save that a later memory-only case
        // must not see.
        for (const auto key : {PrefKeys::gamestaten, PrefKeys::gamestatem, PrefKeys::statecellm})
            Prefs::Delete(key);
        if (c.normal) Prefs::Set(PrefKeys::gamestaten, c.normal);
        if (c.memory) Prefs::Set(PrefKeys::gamestatem, c.memory);
        if (c.memoryStartCells) Prefs::Set(PrefKeys::statecellm, "[]");
        OpenHome();
        // Both labels null means there is nothing to resume: the continue button is hidden and the
        // panel cannot be opened, so the rest of the case is skipped.
        const bool any = c.label0 || c.label1;
        EXPECT_EQ(IsActive("OnClickContinue"), any);
        if (!any) continue;
        Tap("OnClickContinue");
        ASSERT_TRUE(IsActive("PreviousSelectionScreen"));
        EXPECT_EQ(IsActive("ButtonClick:0"), c.label0 != nullptr);
        EXPECT_EQ(IsActive("ButtonClick:1"), c.label1 != nullptr);
        // The guard also keeps a null label out of the comparison with a std::string, which would
        // be undefined.
        if (c.label0) {
            EXPECT_EQ(Text("ButtonClick:0/buttonsText"), c.label0);
        }
        if (c.label1) {
            EXPECT_EQ(Text("ButtonClick:1/buttonsText"), c.label1);
        }
        EXPECT_TRUE(IsActive("GoToLevelSelection"));
        t.Back();  // the back key closes it
        EXPECT_FALSE(IsActive("PreviousSelectionScreen"));
        EXPECT_TRUE(IsActive("HomePanel"));
    }
}

TEST_F(ResumePanelTest, AResumeButtonHandsTheSavedLevelToTheLibrary) {
    Prefs::Set(PrefKeys::gamestaten, kNormal);
    Prefs::Set(PrefKeys::gamestatem, kMemory);
    for (int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        // Starts from the opposite mode. In the pass for mode 0 the key holds 1, so the 0 expected
        // at the end shows that the button wrote it.
        Prefs::Set(PrefKeys::difficulty, 1 - mode);
        OpenHome();
        Tap("OnClickContinue");
        Tap("ButtonClick:" + std::to_string(mode));
        const GameManager& gm = GameManager::Main();
        EXPECT_EQ(scene(), "library");
        EXPECT_TRUE(gm.previousLevelLoad);
        EXPECT_EQ(gm.previousLoadedDifficulty, mode);
        // Topic and level come unchanged from the chosen record, 9 and 6 from kMemory or 5 and 0
        // from kNormal; the level stays zero-based, unlike the label.
        EXPECT_EQ(gm.currentTopicIndex, mode == 1 ? 9 : 5);
        EXPECT_EQ(gm.player_chose_level, mode == 1 ? 6 : 0);
        // The library restores the mode; the button writes normal mode first.
        EXPECT_EQ(Prefs::Get(PrefKeys::difficulty), 0);
    }
    OpenHome();
    // Set by hand after the load, so that the false expected below can only come from the level
    // selection button.
    GameManager::Main().previousLevelLoad = true;
    Tap("OnClickContinue");
    Tap("GoToLevelSelection");
    EXPECT_EQ(scene(), "library");
    EXPECT_FALSE(GameManager::Main().previousLevelLoad);
}

}  // namespace
}  // namespace qvtest
