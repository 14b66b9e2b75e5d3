// Coins to cash: the request side.
#include "coins/RedeemPanel.h"

#include "backend/RestApiMethods.h"
#include "coins/CurrencyBallance.h"
#include "coins/CurrencyController.h"
#include "coins/PaytmSuccess.h"
#include "coins/StoreCatalog.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/PreferenceKeys.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"
#include "ui/ScreenManager.h"
#include "ui/Sprites.h"
#include "ui/TextField.h"
#include "ui/Widgets.h"

using namespace com::Quorvelle::RESTApi;
using Type = BackButtonManager::ScreenType;

namespace {

// Runs a coins-to-cash request from form to answer. OnClickRedeem checks the tier, e-mail and
// mobile number in that order and opens the confirmation; OnConfirmRedeem checks again, sends the
// request and waits for one of two callbacks. `sending_` blocks a second request meanwhile, and
// the shared `alive_` and `settled` flags decide whether a callback may still act. Success stores
// the transfer and moves on to PaytmSuccess, while failure leaves the panel open with a message.
// BuildRedeemPanel at the end creates the nodes and wires them to these handlers.
constexpr qv::Color kErrorInk{190, 48, 48, 255};
// Shared by CheckEmail and the input field's length limit, so the two agree.
constexpr size_t kMaxEmail = 254;

std::string Trimmed(std::string_view text) {
    return TextField::Trimmed(text);
}

std::string Rupees(int amount) {
    return "\u20B9" + std::to_string(amount);
}

// "98765 43210": easier to check by eye than ten digits in a row.
std::string Spaced(const std::string& digits) {
    // The length test also protects substr(5), which throws when the string is shorter than five
    // characters.
    return digits.size() == 10 ? digits.substr(0, 5) + " " + digits.substr(5) : digits;
}

}  // namespace

// ---------------------------------------------------------------------------------- checks

std::string RedeemPanel::CheckEmail(std::string_view raw) {
    // Surrounding spaces are forgiven here, and OnConfirmRedeem trims in the same way before
    // sending.
    const std::string email = Trimmed(raw);
    if (email.empty()) return "Enter your e-mail address.";
    const size_t at = email.find('@');
    // Requires exactly one '@' with at least one character before it.
    const bool shaped = email.size() <= kMaxEmail && at != std::string::npos && at > 0 &&
                        email.find('@', at + 1) == std::string::npos;
    const std::string domain = shaped ? email.substr(at + 1) : std::string();
    const size_t dot = domain.find('.');
    const bool domainOk = dot != std::string::npos && dot > 0 && domain.back() != '.' &&
                          domain.find("..") == std::string::npos;
    const bool clean = email.find_first_of(" ,;<>()[]\\\"") == std::string::npos;
    return shaped && domainOk && clean ? std::string() : "Enter a valid e-mail address.";
}

// Collects the digits first and strips a prefix afterwards, so the spacing does not matter: "+91
// 98765-43210" becomes "919876543210" and then "9876543210". A '+' counts only once and before the
// first digit; any character other than digits, spaces and dashes gives an empty result.
std::string RedeemPanel::NormalisedMobile(std::string_view mobile) {
    std::string digits;
    bool plus = false;
    for (size_t i = 0; i < mobile.size(); ++i) {
        const char c = mobile[i];
        if (c >= '0' && c <= '9')
            digits.push_back(c);
        else if (c == '+' && digits.empty() && !plus)
            plus = true;
        else if (c != ' ' && c != '-')
            return {};
    }
    // At most one prefix is removed, and the total length decides which. "9123456789" has ten
    // digits and keeps its leading 91, while "09876543210" has eleven and loses the 0. With a '+'
    // the country code is compulsory, so "+9876543210" is refused.
    if (plus) {
        // Only India's code: the wallet pays Indian numbers.
        if (digits.size() != 12 || digits.compare(0, 2, "91") != 0) return {};
        digits.erase(0, 2);
    } else if (digits.size() == 12 && digits.compare(0, 2, "91") == 0) {
        digits.erase(0, 2);
    } else if (digits.size() == 11 && digits[0] == '0') {
        digits.erase(0, 1);
    }
    // Lengths that matched no prefix rule end here as empty, including twelve digits that do not
    // start with 91.
    return digits.size() == 10 ? digits : std::string();
}

std::string RedeemPanel::CheckMobile(std::string_view mobile) {
    // Blank input is told apart from a wrong number because NormalisedMobile returns an empty text
    // for both.
    if (Trimmed(mobile).empty()) return "Enter your Paytm mobile number.";
    return NormalisedMobile(mobile).empty() ? "Enter a 10-digit mobile number." : std::string();
}

// `tierCoins` is the price of the tier that was sent and matters only for the shortage message.
// Codes without a text of their own show their number, so the player can still quote it.
std::string RedeemPanel::FailureText(int code, int tierCoins) {
    switch (code) {
        case BadRequestType::InsufficientCoins:
            return "Not enough coins: this transfer needs " + std::to_string(tierCoins) + " coins.";
        case BadRequestType::MaxTransactionLimit:
            return "You have reached today's transfer limit. Try again tomorrow.";
        case BadRequestType::InvalidMobileNo:
            return "The wallet does not accept this mobile number. Check it and try again.";
        case BadRequestType::InvalidInputString:
            return "The server refused these details. Check the e-mail address.";
        case BadRequestType::NoInternet:
        case BadRequestType::SomethingWentWrong:
            return "The server cannot be reached. Check your connection and try again.";
        case BadRequestType::Undecodable:
            return "The server's answer could not be read. Try again later.";
        default:
            return "The transfer failed (code " + std::to_string(code) + ").";
    }
}

// ---------------------------------------------------------------------------------- screen

void RedeemPanel::OnDestroy() {
    *alive_ = false;
}

void RedeemPanel::OnScreenEnabled() {
    GameManager::Main().openedPanels = true;
    // The flag prevents a second registration if the screen is enabled twice in a row. It stays
    // false when there is no manager, so the next showing tries again.
    if (!registered_)
        if (auto* back = BackButtonManager::Instance()) {
            back->RegisterScreen(Type::redeem);
            registered_ = true;
        }
    Say("");
    // A confirmation left open when the panel closed must not reappear with it.
    if (confirmPanel) confirmPanel->SetActive(false);
    // A returning player finds the wallet details of the last request.
    if (emailField) emailField->SetValue(Prefs::Get(PrefKeys::walletEmail));
    if (mobileField) mobileField->SetValue(Prefs::Get(PrefKeys::walletMobile));
    const auto& tiers = StoreCatalog::Shipped().walletTiers;
    // Keeps the player's earlier choice while the catalogue still has that tier, otherwise takes
    // the first one. Parse accepts tier types from 1 upwards, so 0 matches no parsed tier and
    // OnClickRedeem then asks for an amount.
    if (!StoreCatalog::Shipped().TierOfType(selectedTier))
        selectedTier = tiers.empty() ? 0 : tiers.front().type;
    ShowTiers();
}

void RedeemPanel::OnScreenDisabled() {
    GameManager::Main().openedPanels = false;
    // Only a registration made by this panel is taken back.
    if (registered_)
        if (auto* back = BackButtonManager::Instance()) back->RemoveScreen(Type::redeem);
    registered_ = false;
}

void RedeemPanel::OnBackButtonPressed() {
    PlayTapSound();
    Deactivate();
}

// With the confirmation open, the first press returns to the form and a second one closes the
// panel. Unlike the on-screen button, this path plays no tap sound.
void RedeemPanel::DeviceBack() {
    if (confirmPanel && confirmPanel->activeSelf()) {
        confirmPanel->SetActive(false);
        return;
    }
    Deactivate();
}

void RedeemPanel::Say(const std::string& text) {
    if (errorText) errorText->text.value = text;
}

void RedeemPanel::ShowTiers() {
    const auto& tiers = StoreCatalog::Shipped().walletTiers;
    // Button i stands for tier i. Both sizes are tested because the builder makes at most three
    // buttons while the catalogue may list more tiers.
    for (size_t i = 0; i < tierButtons.size() && i < tiers.size(); ++i) {
        qv::Node* button = tierButtons[i];
        const bool chosen = tiers[i].type == selectedTier;
        button->visual.color = chosen ? ui::Palette::Primary : qv::Color::White();
        button->visual.outlineColor = chosen ? ui::Palette::PrimaryDark : ui::Palette::CardLine;
        button->text.color = chosen ? ui::Palette::OnDark : ui::Palette::Ink;
    }
}

void RedeemPanel::OnSelectTier(int type) {
    PlayTapSound();
    // An unknown type leaves the current choice and the message as they are.
    if (!StoreCatalog::Shipped().TierOfType(type)) return;
    selectedTier = type;
    // An earlier message, such as a coin shortage, may not apply to the new tier.
    Say("");
    ShowTiers();
}

void RedeemPanel::OnClickRedeem() {
    PlayTapSound();
    // While a request is running, another tap must not open the confirmation again.
    if (sending_) return;
    const WalletTier* tier = StoreCatalog::Shipped().TierOfType(selectedTier);
    std::string problem = tier ? std::string() : "Choose an amount.";
    // Each check runs only if the earlier ones passed, so the player sees one problem at a time. A
    // missing field is treated as empty text, which the checks refuse; past the return below,
    // `tier` and `mobileField` are therefore not null.
    if (problem.empty()) problem = CheckEmail(emailField ? emailField->value() : "");
    if (problem.empty()) problem = CheckMobile(mobileField ? mobileField->value() : "");
    // Also runs with an empty text, which clears the message of an earlier attempt.
    Say(problem);
    if (!problem.empty()) return;
    // The question shows the normalised number, so the player confirms the digits that will be
    // sent: input "+91 9876543210" reads "98765 43210".
    if (confirmText)
        confirmText->text.value = "Turn " + std::to_string(tier->coins) + " coins into " +
                                  Rupees(tier->rupees) + "\nfor the Paytm wallet\nof " +
                                  Spaced(NormalisedMobile(mobileField->value())) + "?";
    if (confirmPanel) confirmPanel->SetActive(true);
}

void RedeemPanel::OnCancelConfirm() {
    PlayTapSound();
    if (confirmPanel) confirmPanel->SetActive(false);
}

void RedeemPanel::OnConfirmRedeem() {
    PlayTapSound();
    if (confirmPanel) confirmPanel->SetActive(false);
    const WalletTier* tier = StoreCatalog::Shipped().TierOfType(selectedTier);
    // Everything is looked up and tested again, because the form and the catalogue are read afresh
    // here and not carried over from OnClickRedeem.
    if (sending_ || !tier || !emailField || !mobileField) return;
    const std::string email = Trimmed(emailField->value());
    const std::string mobile = NormalisedMobile(mobileField->value());
    if (!CheckEmail(email).empty() || mobile.empty()) return;
    // Stays set until one of the callbacks below clears it, which also allows a retry after a
    // failure.
    sending_ = true;
    ShowLoadingPanel();
    // The lambdas hold their own share of the flag, so it outlives the panel. OnDestroy sets it to
    // false, and each callback reads it before touching any member through `this`.
    auto alive = alive_;
    // One flag shared by both callbacks: the first answer wins and later ones are dropped,
    // whichever callback they reach.
    auto settled = std::make_shared<bool>(false);
    // Copied because `tier` points into the catalogue, which may have been replaced by the time
    // the answer arrives.
    const int tierCoins = tier->coins;
    RestApiMethods::getInstance().ReedemCoins(
        email, mobile, tier->type,
        [this, alive, settled, tierCoins](BadRequestType kind) {
            if (*settled || !*alive) return;  // an unreachable server reports twice
            *settled = true;
            sending_ = false;
            HideLoadingPanel();
            qv::Log("wallet.addMoney failed: " + std::to_string(kind.value()));
            Say(FailureText(kind.value(), tierCoins));
        },
        [this, alive, settled, email, mobile](const PaytmWalletTransferResponse& record) {
            if (*settled || !*alive) return;
            *settled = true;
            sending_ = false;
            HideLoadingPanel();
            // An id of zero or less names no transfer, so nothing is stored and the panel stays
            // open with the form filled in.
            if (record.Transaction_id <= 0) {
                Say("The server accepted the request but named no transfer. Try again later.");
                return;
            }
            // The id is stored before PaytmSuccess opens, since that screen is for the stored
            // transfer. The e-mail and number are kept only after a success, and OnScreenEnabled
            // fills the form from them next time.
            Prefs::Set(PrefKeys::transactionid, record.Transaction_id);
            Prefs::Set(PrefKeys::walletEmail, email);
            Prefs::Set(PrefKeys::walletMobile, mobile);
            engine().preferences().Save();
            CurrencyController::CreditBalance(0);
            Deactivate();
            if (ScreenManager* screens = ScreenManager::Instance())
                screens->ActivateScreen<PaytmSuccess>();
        });
}

void RedeemPanel::OnClickLastTransfer() {
    PlayTapSound();
    Deactivate();
    if (ScreenManager* screens = ScreenManager::Instance()) screens->ActivateScreen<PaytmSuccess>();
}

// ---------------------------------------------------------------------------------- layout

namespace {

// Only spaces are blocked while typing; everything else is left for CheckEmail to judge.
bool IsEmailCharacter(char c) {
    return c != ' ';
}

// The same set that NormalisedMobile understands. A '+' in the wrong place can still be typed and
// is refused by the check.
bool IsMobileCharacter(char c) {
    return (c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '-';
}

// 1 gives "One transfer a day", 3 gives "3 transfers a day".
std::string LimitText(int perDay) {
    return (perDay == 1 ? std::string("One transfer") : std::to_string(perDay) + " transfers") +
           " a day, paid into your Paytm wallet.";
}

}  // namespace

RedeemPanel& BuildRedeemPanel(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "RedeemPanel", {960, 1420}, "COINS TO CASH");
    qv::Node& card = ui::CardOf(popup);
    // The button and field handlers below capture this component by reference, so they must not be
    // called after the popup that owns it is gone.
    auto& panel = popup.AddComponent<RedeemPanel>();
    const StoreCatalog& catalogue = StoreCatalog::Shipped();

    qv::Node& close = ui::Button(card, "OnBackButtonPressed", "", {400, 620}, {110, 110},
                                 ui::Palette::Disabled, [&panel] { panel.OnBackButtonPressed(); });
    ui::Panel(close, "icon", {0, 0}, {56, 56}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Close);
    BuildBalancePill(card, {0, 490});

    ui::Label(card, "tiersTitle", "Choose an amount", {0, 380}, {820, 70}, 42, ui::Palette::Ink);
    const auto& tiers = catalogue.walletTiers;
    // Only three buttons fit: the x positions are -290, 0 and 290, and a width of 260 leaves gaps
    // of 30.
    for (size_t i = 0; i < tiers.size() && i < 3; ++i) {
        const WalletTier tier = tiers[i];
        qv::Node& button =
            ui::Button(card, "OnSelectTier:" + std::to_string(tier.type),
                       std::to_string(tier.coins) + " coins\n" + Rupees(tier.rupees),
                       {-290 + static_cast<float>(i) * 290, 250}, {260, 170}, qv::Color::White(),
                       [&panel, type = tier.type] { panel.OnSelectTier(type); });
        button.visual.outlineWidth = 4;
        button.text.fontSize = 40;
        // The order of insertion is what lets ShowTiers match buttons to tiers by index.
        panel.tierButtons.push_back(&button);
    }
    ui::Label(card, "limitText", LimitText(catalogue.transfersPerDay), {0, 125}, {840, 60}, 34,
              ui::Palette::InkSoft);

    panel.emailField =
        &BuildTextField(card, "emailField", "E-mail address", {0, -10}, {820, 120}, PlayTapSound);
    panel.emailField->maxCharacters = kMaxEmail;
    panel.emailField->accepts = IsEmailCharacter;
    panel.mobileField = &BuildTextField(card, "mobileField", "Paytm mobile number", {0, -155},
                                        {820, 120}, PlayTapSound);
    // Leaves room for a prefix and separators: "+91 98765-43210" takes 15 characters.
    panel.mobileField->maxCharacters = 16;
    panel.mobileField->accepts = IsMobileCharacter;
    // Submitting the e-mail moves on to the number, and submitting the number runs the same checks
    // as the REDEEM button.
    panel.emailField->onSubmit = [&panel] { panel.mobileField->Focus(); };
    panel.mobileField->onSubmit = [&panel] { panel.OnClickRedeem(); };

    panel.errorText = &ui::Label(card, "errorText", "", {0, -275}, {840, 100}, 36, kErrorInk);
    ui::Button(card, "OnClickRedeem", "REDEEM", {0, -410}, {640, 130}, ui::Palette::Positive,
               [&panel] { panel.OnClickRedeem(); });
    ui::Button(card, "OnClickLastTransfer", "LAST TRANSFER", {0, -555}, {640, 100},
               ui::Palette::Secondary, [&panel] { panel.OnClickLastTransfer(); });
    ui::Label(card, "note", "Coins leave your balance when the transfer is accepted.", {0, -650},
              {840, 60}, 32, ui::Palette::InkSoft);

    // The confirmation, over the panel.
    qv::Node& confirm = ui::Popup(popup, "confirmPanel", {820, 600}, "Turn coins into cash?");
    qv::Node& confirmCard = ui::CardOf(confirm);
    panel.confirmPanel = &confirm;
    panel.confirmText =
        &ui::Label(confirmCard, "confirmText", "", {0, 40}, {740, 200}, 40, ui::Palette::InkSoft);
    ui::Button(confirmCard, "OnConfirmRedeem", "YES", {-180, -190}, {300, 120},
               ui::Palette::Positive, [&panel] { panel.OnConfirmRedeem(); });
    ui::Button(confirmCard, "OnCancelConfirm", "NO", {180, -190}, {300, 120}, ui::Palette::Disabled,
               [&panel] { panel.OnCancelConfirm(); });

    AddScreen(common, panel);
    common.back->SetPanel(Type::redeem, &popup);
    // The device key gets DeviceBack and not OnBackButtonPressed, which would close the whole
    // panel even with the confirmation open.
    common.back->SetAction(Type::redeem, [&panel] { panel.DeviceBack(); });
    return panel;
}
