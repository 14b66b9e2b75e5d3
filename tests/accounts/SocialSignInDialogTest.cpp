// The sign-in dialog: test identities, typed names, cancelling.
#include <gtest/gtest.h>

#include <optional>

#include "accounts/SocialSignInDialog.h"
#include "platform/Engine.h"
#include "tests/session/HomeFixture.h"

namespace qvtest {
namespace {

class SocialSignInDialogTest : public HomeFixture {
  protected:
    // A prompt still open is answered now, while the members its answer writes to exist.
    ~SocialSignInDialogTest() override {
        if (SocialSignInDialog* dialog = SocialSignInDialog::Instance())
            if (dialog->isOpen()) dialog->Cancel();
    }
    void Open() {
        answers = 0;
        answer.reset();
        SocialSignInDialog::Instance()->Open([this](std::optional<std::string> name) {
            ++answers;
            answer = std::move(name);
        });
        t.Frame();
    }
    qv::Input& input() { return t.engine().input(); }
    int answers = 0;
    std::optional<std::string> answer;
};

TEST_F(SocialSignInDialogTest, AnswersWithTheChosenIdentityOrNothing) {
    Open();
    ASSERT_TRUE(IsActive("SocialSignInDialog"));
    Tap("SignInAs:Chloe");
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, "Chloe");
    EXPECT_FALSE(IsActive("SocialSignInDialog"));
    Open();
    Tap("Cancel");
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, std::nullopt);
    // A second prompt while one is open answers the first with nothing.
    Open();
    int secondAnswers = 0;
    SocialSignInDialog::Instance()->Open([&](std::optional<std::string>) { ++secondAnswers; });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, std::nullopt);
    Tap("Cancel");
    EXPECT_EQ(secondAnswers, 1);
}

TEST_F(SocialSignInDialogTest, TypedNamesAreEditedAndSubmitted) {
    input().TextEntered("stale");  // typed before the dialog opened: not for it
    Open();
    EXPECT_EQ(Text("nameText"), SocialSignInDialog::kPlaceholder);
    EXPECT_FALSE(Active("SignIn")->control.interactable);
    input().TextEntered("Zo\xc3\xab");  // "Zoë"
    t.Frame();
    EXPECT_EQ(Text("nameText"), "Zo\xc3\xab");
    EXPECT_TRUE(Active("SignIn")->control.interactable);
    input().TextBackspace();  // removes the two bytes of "ë"
    t.Frame();
    EXPECT_EQ(SocialSignInDialog::Instance()->typedName(), "Zo");
    input().TextEntered(std::string(40, 'x') + "\x07");
    t.Frame();
    EXPECT_EQ(SocialSignInDialog::CharacterCount(SocialSignInDialog::Instance()->typedName()),
              SocialSignInDialog::kMaxNameCharacters);
    for (int i = 0; i < 30; ++i)
        input().TextBackspace();
    input().TextEntered(" Eve ");
    input().TextSubmit();
    t.Frame();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer, "Zo Eve");  // spaces around the name are dropped
}

TEST_F(SocialSignInDialogTest, DropsWholeCharacters) {
    struct Case {
        std::string in, out;
    };
    for (const Case& c : {Case{"", ""}, Case{"ab", "a"}, Case{"a\xc3\xab", "a"},
                          Case{"\xe2\x82\xac", ""}, Case{"x\xf0\x9f\x99\x82", "x"}})
        EXPECT_EQ(SocialSignInDialog::DropLastCharacter(c.in), c.out);
}

}  // namespace
}  // namespace qvtest
