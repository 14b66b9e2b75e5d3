// Coins to cash from the settings: the e-mail address and mobile number are checked before
// anything is sent; an accepted transfer is stored under "transactionid" and PaytmSuccess shows
// the server's amount and status; refusals (250, 251, 252 ...) are explained on the panel and
// store nothing; PaytmSuccess without a stored transfer, or with an unreadable answer, says so.
#include <gtest/gtest.h>

#include "coins/PaytmSuccess.h"
#include "coins/RedeemPanel.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "tests/session/HomeFixture.h"
#include "ui/BackButtonManager.h"

namespace qvtest {
namespace {

using Type = BackButtonManager::ScreenType;

// These checks are static and need no scene. CheckEmail and CheckMobile answer with the text to
// show, so an empty answer means the input is accepted.
TEST(RedeemChecks, EmailAndMobileAreCheckedBeforeSending) {
    const struct {
        const char* email;
        bool ok;
    } emails[] = {{"asha@example.org", true},
                  {"  asha@example.org ", true},
                  {"", false},
                  {"asha", false},
                  {"@example.org", false},
                  {"asha@", false},
                  {"asha@example", false},
                  {"asha@@example.org", false},
                  {"asha@ex..org", false},
                  {"as ha@example.org", false},
                  {"asha@example.org.", false},
                  {"a<b>@example.org", false}};
    for (const auto& e : emails)
        EXPECT_EQ(RedeemPanel::CheckEmail(e.email).empty(), e.ok) << e.email;

    // Spaces, hyphens and a leading 0, 91 or +91 fall away until ten digits remain: "+91
    // 98765-43210" becomes "9876543210". Eleven digits starting with 9 are refused, as are another
    // country's code, a letter, or a plus sign in the middle. "1234567890" passes here, which a
    // later test relies on to reach the server's own refusal.
    const struct {
        const char* typed;
        const char* wallet;  // empty: refused
    } mobiles[] = {{"9876543210", "9876543210"},
                   {"98765 43210", "9876543210"},
                   {"+91 98765-43210", "9876543210"},
                   {"919876543210", "9876543210"},
                   {"09876543210", "9876543210"},
                   {"1234567890", "1234567890"},
                   {"987654321", ""},
                   {"98765432101", ""},
                   {"+44 7700 900123", ""},
                   {"98765x3210", ""},
                   {"9876+543210", ""},
                   {"", ""}};
    for (const auto& m : mobiles) {
        EXPECT_EQ(RedeemPanel::NormalisedMobile(m.typed), m.wallet) << m.typed;
        // The first character is the terminator just for the rows marked as refused, so
        // CheckMobile has to accept the same numbers that NormalisedMobile can reduce to ten
        // digits.
        EXPECT_EQ(RedeemPanel::CheckMobile(m.typed).empty(), *m.wallet != '\0') << m.typed;
    }
}

class RedeemTest : public HomeFixture {
  protected:
    // Signing in comes before Home loads, and the settings have to be open before the redeem
    // button can be tapped.
    void OpenRedeem() {
        SignedInGuest(1250);
        LoadHome();
        Settle();
        Tap("OnClick:2");
        Tap("OpenRedeemPanel");
        // A fatal assertion returns from this helper alone, not from the test that called it.
        ASSERT_TRUE(IsActive("RedeemPanel"));
    }
    // The tap gives the field the input, and the text is added to what the field already holds:
    // "12345" and then "67890" make one ten-digit number. Inside the fixture this name hides the
    // alias Type declared above.
    void Type(const std::string& field, const std::string& text) {
        Tap(field);
        t.engine().input().TextEntered(text);
        t.Frame();
    }
    // The confirmation is tapped only if it opened, so this also serves when the panel stops the
    // request itself. Settling lets the answer arrive before the test looks at the screen.
    void Redeem() {
        Tap("OnClickRedeem");
        if (IsActive("confirmPanel")) Tap("OnConfirmRedeem");
        Settle();
    }
    // Refusal(250) gives {"responseCode":250,"responseMsg":{},"responseInfo":"refused"}. The
    // explanations expected below differ by code while responseInfo stays the same, so they cannot
    // come from the server's text.
    static std::string Refusal(int code) {
        return R"({"responseCode":)" + std::to_string(code) +
               R"(,"responseMsg":{},"responseInfo":"refused"})";
    }
};

TEST_F(RedeemTest, AnAcceptedTransferIsStoredAndItsResultShown) {
    OpenRedeem();
    EXPECT_EQ(Text("limitText"), "One transfer a day, paid into your Paytm wallet.");
    EXPECT_EQ(Text("OnSelectTier:2"), "5000 coins\n\u20B950");
    Type("emailField", "asha@example.org");
    Type("mobileField", "+91 98765 43210");
    EXPECT_EQ(Text("emailField/valueText"), "asha@example.org");
    // Tapped directly rather than through Redeem(), which would confirm at once and leave no
    // moment to read the question or to see that nothing has been sent.
    Tap("OnClickRedeem");
    ASSERT_TRUE(IsActive("confirmPanel"));
    EXPECT_EQ(Text("confirmText"),
              "Turn 1000 coins into \u20B910\nfor the Paytm wallet\nof 98765 43210?");
    EXPECT_TRUE(api.Calls("wallet.addMoney").empty());  // nothing before the confirmation
    // Both answers are set before the confirmation, because settling after it runs the transfer
    // and the status query that follows. No tier was tapped, so the transfer is the one for 1000
    // coins, sent as type 1.
    api.Answer("wallet.addMoney",
               R"({"responseCode":1,"responseInfo":"10 rs will be credited to your wallet",
                   "responseMsg":{"Type":1,"Status":"ACCEPTED","Transaction_id":42,
                                  "Total_coin":250}})");
    api.Answer("wallet.getStatus", FakeApi::Ok(R"({"status_message":"ACCEPTED","amount":10})"));
    Tap("OnConfirmRedeem");
    Settle();

    const auto sent = api.Calls("wallet.addMoney");
    // Fatal, since the lines below index the first call.
    ASSERT_EQ(sent.size(), 1u);
    // Param gives the value as it stands in the request, still percent-encoded, hence %40 for the
    // at sign.
    EXPECT_EQ(FakeApi::Param(sent[0], "emailId"), "asha%40example.org");
    EXPECT_EQ(FakeApi::Param(sent[0], "mobile_number"), "9876543210");
    EXPECT_EQ(FakeApi::Param(sent[0], "type"), "1");
    // The id comes from Transaction_id in the transfer's answer, and the same 42 must then be the
    // one the status query asks about.
    EXPECT_EQ(Prefs::Get(PrefKeys::transactionid), 42);
    EXPECT_EQ(Prefs::Get(PrefKeys::walletMobile), "9876543210");
    EXPECT_FALSE(IsActive("RedeemPanel"));
    ASSERT_TRUE(IsActive("PaytmSuccess"));
    EXPECT_EQ(FakeApi::Param(api.Calls("wallet.getStatus").at(0), "transaction_id"), "42");
    EXPECT_EQ(Text("PaytmSuccess/coins"), "10 rs is money is credited paytm wallet");
    EXPECT_EQ(Text("PaytmSuccess/statusText"), "Status: ACCEPTED");
    t.Back();
    EXPECT_FALSE(IsActive("PaytmSuccess"));
    // The flag has to fall with the last panel, or the screen beneath would still count as
    // covered.
    EXPECT_FALSE(GameManager::Main().openedPanels);
}

TEST_F(RedeemTest, RefusedTransfersAreExplainedAndStoreNothing) {
    OpenRedeem();
    Type("emailField", "asha@example.org");
    // A number that passes the panel's own check, so that each refusal below comes from the
    // server's answer.
    Type("mobileField", "1234567890");
    // The tier stays selected through the loop, and the 5000 coins named for code 250 come from
    // it.
    Tap("OnSelectTier:2");
    const struct {
        int code;
        const char* said;
    } cases[] = {
        {250, "Not enough coins: this transfer needs 5000 coins."},
        {251, "You have reached today's transfer limit. Try again tomorrow."},
        {252, "The wallet does not accept this mobile number. Check it and try again."},
        {211, "The server refused these details. Check the e-mail address."},
        {247, "The transfer failed (code 247)."},
    };
    // The panel stays open after a refusal with its fields filled, so each round sends again
    // without typing. Code 247 shows the general text, which carries the number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        api.Answer("wallet.addMoney", Refusal(c.code));
        Redeem();
        EXPECT_EQ(Text("errorText"), c.said);
        EXPECT_TRUE(IsActive("RedeemPanel"));
        EXPECT_FALSE(IsActive("PaytmSuccess"));
        EXPECT_FALSE(IsActive("LoadingPanel"));
        EXPECT_FALSE(Prefs::Has(PrefKeys::transactionid));
    }
    // Offline: said once, nothing stored.
    api.online = false;
    // The details are still valid, so the attempt gets past the checks and fails on the
    // connection.
    Redeem();
    EXPECT_EQ(Text("errorText"),
              "The server cannot be reached. Check your connection and try again.");
    EXPECT_FALSE(Prefs::Has(PrefKeys::transactionid));
}

TEST_F(RedeemTest, WrongDetailsSendNothingAndTheBackKeyClosesTheConfirmationFirst) {
    OpenRedeem();
    // Both fields are empty here, and the e-mail address is the one reported first.
    Tap("OnClickRedeem");
    EXPECT_EQ(Text("errorText"), "Enter your e-mail address.");
    Type("emailField", "asha.example.org");
    Tap("OnClickRedeem");
    EXPECT_EQ(Text("errorText"), "Enter a valid e-mail address.");
    // Tapping a filled field goes on editing at its end, so one backspace takes the last letter.
    Tap("emailField");
    t.engine().input().TextBackspace();
    t.Frame();
    EXPECT_EQ(Text("emailField/valueText"), "asha.example.or");
    Type("mobileField", "12345");
    Tap("emailField");
    // "asha.example.or" has 15 characters, so this empties the field before the right address is
    // typed.
    for (int i = 0; i < 15; ++i)
        t.engine().input().TextBackspace();
    t.engine().input().TextEntered("asha@example.org");
    t.Frame();
    Tap("OnClickRedeem");
    EXPECT_EQ(Text("errorText"), "Enter a 10-digit mobile number.");
    EXPECT_FALSE(IsActive("confirmPanel"));
    EXPECT_TRUE(api.Calls("wallet.addMoney").empty());

    // Added to the "12345" already there, this completes 1234567890.
    Type("mobileField", "67890");
    Tap("OnClickRedeem");
    ASSERT_TRUE(IsActive("confirmPanel"));
    // Each press closes one layer: first the confirmation, then the panel, leaving the settings.
    t.Back();
    EXPECT_FALSE(IsActive("confirmPanel"));
    EXPECT_TRUE(IsActive("RedeemPanel"));
    t.Back();
    EXPECT_FALSE(IsActive("RedeemPanel"));
    EXPECT_TRUE(IsActive("SettingsScreen"));
    EXPECT_TRUE(api.Calls("wallet.addMoney").empty());
}

TEST_F(RedeemTest, TheResultPanelSaysWhatItKnowsAndNothingStale) {
    OpenRedeem();
    Tap("OnClickLastTransfer");
    ASSERT_TRUE(IsActive("PaytmSuccess"));
    EXPECT_EQ(Text("PaytmSuccess/coins"), PaytmSuccess::kNoTransfer);
    // Without a stored id there is nothing to ask the server about.
    EXPECT_TRUE(api.Calls("wallet.getStatus").empty());
    // Before the double colon only types and namespaces are looked up, so this is the alias and
    // not the fixture's Type().
    EXPECT_EQ(BackButtonManager::Instance()->screenList.back(), Type::paytmLoginSuccess);
    Tap("OnClickOk");
    EXPECT_FALSE(IsActive("PaytmSuccess"));

    // A stored transfer whose state the server cannot tell.
    Prefs::Set(PrefKeys::transactionid, 9);
    api.Answer("wallet.getStatus", FakeApi::Fail(211));
    ASSERT_TRUE(IsActive("SettingsScreen"));  // under the panels all along
    Tap("OpenRedeemPanel");
    Tap("OnClickLastTransfer");
    // Read before settling, while the answer is still outstanding.
    EXPECT_EQ(Text("PaytmSuccess/coins"), PaytmSuccess::kChecking);
    Settle();
    EXPECT_EQ(Text("PaytmSuccess/coins"), PaytmSuccess::kUnreadable);
    // The status line stays empty when the answer fails, so no earlier state can be taken for this
    // transfer's.
    EXPECT_EQ(Text("PaytmSuccess/statusText"), "");
}

}  // namespace
}  // namespace qvtest
