// The social sign-in dialog.
#include "accounts/SocialSignInDialog.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "ui/TextField.h"
#include "ui/Widgets.h"

namespace {
bool IsContinuation(unsigned char c) {
    // UTF-8 continuation bytes have the top bits 10. For "é" (C3 A9), C3 masks to C0 and is a
    // start, while A9 masks to 80 and is a continuation; plain "A" (41) masks to 40 and is a
    // start.
    return (c & 0xC0) == 0x80;
}

// Printable text only: control characters typed by accident are dropped.
std::string Printable(std::string_view text) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative, fail the
    // comparison and strip every non-ASCII letter.
    std::string out;
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out.push_back(c);
    return out;
}

std::string Trimmed(std::string_view text) {
    return TextField::Trimmed(text);
}
}  // namespace

SocialSignInDialog* SocialSignInDialog::Instance() {
    // Found by its node: the dialog is built inactive, so it has not woken before its first use.
    if (!qv::Engine::Exists()) return nullptr;
    qv::Node* node = qv::Engine::Get().persistentRoot().Find("SocialSignInDialog");
    // Null also when the dialog has not been built under the persistent root, so callers must
    // check the result.
    return node ? node->GetComponent<SocialSignInDialog>() : nullptr;
}

void SocialSignInDialog::OnDestroy() {
    // The dialog goes only with the run: a prompt still open is dropped unanswered, since its
    // answer would reach game code whose scene is already gone.
    answer_ = {};
}

bool SocialSignInDialog::isOpen() const {
    return node().activeSelf();
}

size_t SocialSignInDialog::CharacterCount(std::string_view text) {
    return TextField::CharacterCount(text);
}

std::string SocialSignInDialog::DropLastCharacter(std::string text) {
    return TextField::DropLastCharacter(std::move(text));
}

void SocialSignInDialog::Open(Answer answer) {
    // The exchange empties answer_ before the earlier prompt hears of its cancellation, so that
    // prompt cannot be answered twice.
    if (Answer earlier = std::exchange(answer_, {})) earlier(std::nullopt);
    answer_ = std::move(answer);
    typed_.clear();
    // Text typed before the dialog opened is not for it.
    qv::Input& input = engine().input();
    // The three calls are made for their side effect of emptying the input queues; otherwise an
    // earlier Enter could submit, or earlier keys could appear in the field, at the first Update.
    input.TakeTypedText();
    input.TakeBackspaces();
    input.TakeTextSubmit();
    ShowTyped();
    // Moved behind its siblings in order, so that it is drawn over other children of the
    // persistent root.
    node().SetAsLastSibling();
    node().SetActive(true);
}

// The order matters: the node is hidden and answer_ emptied before the callback runs, so a
// callback that opens the dialog again gets a fresh prompt that is neither hidden nor overwritten
// afterwards.
void SocialSignInDialog::Close(std::optional<std::string> name) {
    node().SetActive(false);
    if (Answer answer = std::exchange(answer_, {})) answer(std::move(name));
}

void SocialSignInDialog::SignInAs(std::string_view name) {
    PlayTapSound();
    Close(std::string(name));
}

void SocialSignInDialog::SignIn() {
    const std::string name = Trimmed(typed_);
    // A blank name leaves the dialog open and makes no sound. The button is disabled in that
    // state, but Enter reaches this method through Update as well.
    if (name.empty()) return;
    PlayTapSound();
    Close(name);
}

void SocialSignInDialog::Cancel() {
    PlayTapSound();
    Close(std::nullopt);
}

void SocialSignInDialog::Update() {
    qv::Input& input = engine().input();
    // Back wins over everything else in the same update; text typed in it is left unread, and Open
    // clears it before the next prompt.
    if (input.backKeyDown()) {
        Cancel();
        return;
    }
    bool changed = false;
    // Backspaces apply to the text already in the field, before new characters are added. With
    // "Al" typed and three backspaces waiting, two are used and the third is dropped.
    for (int n = input.TakeBackspaces(); n > 0 && !typed_.empty(); --n) {
        typed_ = DropLastCharacter(std::move(typed_));
        changed = true;
    }
    for (char c : Printable(input.TakeTypedText())) {
        // A new character starts at a byte that is not a continuation byte.
        const bool starts = !IsContinuation(static_cast<unsigned char>(c));
        // The limit is tested only where a character starts, so one of several bytes is never cut
        // in half. At 31 characters, "é" is let in by its first byte and its second follows
        // unchecked; at 32 the loop stops and drops the rest of the input.
        if (starts && CharacterCount(typed_) >= kMaxNameCharacters) break;
        typed_.push_back(c);
        changed = true;
    }
    if (changed) ShowTyped();
    // Read last, so that letters and Enter arriving in one update sign in with the complete name.
    if (input.TakeTextSubmit()) SignIn();
}

void SocialSignInDialog::ShowTyped() {
    if (nameText) {
        const bool empty = typed_.empty();
        nameText->text.value = empty ? kPlaceholder : typed_;
        nameText->text.color = empty ? ui::Palette::Disabled : ui::Palette::Ink;
    }
    // Uses the trimmed text, as SignIn does: a name of spaces alone replaces the placeholder but
    // leaves the button disabled.
    if (signInButton) signInButton->control.interactable = !Trimmed(typed_).empty();
}

SocialSignInDialog& BuildSocialSignInDialog(qv::Node& persistentRoot) {
    qv::Node& popup = ui::Popup(persistentRoot, "SocialSignInDialog", {920, 1180}, "Sign in");
    qv::Node& card = ui::CardOf(popup);
    ui::Label(card, "message", "Choose a player to sign in as, or type a name:", {0, 360},
              {820, 130}, 40, ui::Palette::InkSoft);
    // Added before the buttons because their handlers capture this reference; they live under the
    // same popup as the component.
    auto& dialog = popup.AddComponent<SocialSignInDialog>();
    for (size_t i = 0; i < SocialSignInDialog::kTestIdentities.size(); ++i) {
        const std::string_view name = SocialSignInDialog::kTestIdentities[i];
        // Two columns and two rows: indexes 0 and 1 land at x -200 and 200 with y 200, indexes 2
        // and 3 at the same x with y 50. A fifth identity would need another row.
        const float x = (i % 2 == 0) ? -200.0f : 200.0f;
        const float y = (i < 2) ? 200.0f : 50.0f;
        // The view is captured by value and points into string literals, so it stays valid after
        // the loop ends.
        ui::Button(card, "SignInAs:" + std::string(name), std::string(name), {x, y}, {360, 120},
                   ui::Palette::Secondary, [&dialog, name] { dialog.SignInAs(name); });
    }
    qv::Node& field = ui::Panel(card, "nameField", {0, -120}, {780, 120}, qv::Color::White(), 20);
    field.visual.outlineColor = ui::Palette::CardLine;
    field.visual.outlineWidth = 4;
    dialog.nameText = &ui::Label(field, "nameText", SocialSignInDialog::kPlaceholder, {0, 0},
                                 {720, 100}, 44, ui::Palette::Disabled, qv::TextAlign::Left);
    dialog.signInButton = &ui::Button(card, "SignIn", "SIGN IN", {0, -290}, {560, 120},
                                      ui::Palette::Primary, [&dialog] { dialog.SignIn(); });
    // Matches the empty field until ShowTyped first runs.
    dialog.signInButton->control.interactable = false;
    ui::Button(card, "Cancel", "Cancel", {0, -450}, {360, 110}, ui::Palette::Disabled,
               [&dialog] { dialog.Cancel(); });
    return dialog;
}
