// The share panel.
#include "accounts/NativeShareHandler.h"

#include "backend/VersionChecker.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/PlatformExtras.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "ui/BackButtonManager.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

// Runs the invitation popup: it builds the card and its texts, passes them to the platform's share
// sheet and reports the result. A tap enters ShareOnDevice, which after a short delay hands
// Content() to the sheet; the outcome comes back through Shared, which shows the matching text
// from NoticeFor for a limited time. pending_ ties the two ends together: the tap sets it and
// Shared clears it, so a second share cannot start in between.
qv::ShareContent NativeShareHandler::Content() const {
    // The two texts are joined with nothing between them, so subject has to end in a space, as the
    // one set by the builder does.
    return {mainText, title, subject + mainText};
}

std::string NativeShareHandler::NoticeFor(qv::ShareOutcome outcome) {
    switch (outcome) {
        case qv::ShareOutcome::Copied:
            return "The invitation is on your clipboard. Paste it into a message to your friends.";
        case qv::ShareOutcome::Opened:
            return "Choose where to send your invitation.";
        case qv::ShareOutcome::Failed:
            // Failed leaves the switch for the text below, which also covers a value outside the
            // enum. With no default label, compilers can warn when a new outcome is not handled.
            break;
    }
    return "The invitation could not be shared. Please try again.";
}

void NativeShareHandler::OnScreenEnabled() {
    GameManager::Main().openedPanels = true;
    // Clears a notice left over from an earlier showing.
    if (notice) notice->SetActive(false);
    backKey_.Add();
}

void NativeShareHandler::OnScreenDisabled() {
    // Undoes both things OnScreenEnabled set, the flag and the back key entry; keep the two
    // methods in step.
    GameManager::Main().openedPanels = false;
    backKey_.Remove();
}

void NativeShareHandler::ShareOnDevice() {
    if (pending_) return;  // one tap, one share sheet
    PlayTapSound();
    // Set before the delay starts, so taps during the wait are dropped as well.
    pending_ = true;
    Invoke("ShareOnDevice", kShareDelay, [this] {
        qv::PlatformExtras* extras = engine().extras();
        qv::ShareSheet* sheet = extras ? extras->share : nullptr;
        if (!sheet) {
            qv::Log("share: this build has no share sheet");
            // Goes through Shared like a real outcome: that tells the player and clears pending_,
            // without which the button would ignore later taps.
            Shared(qv::ShareOutcome::Failed);
            return;
        }
        sheet->Share(Content(), [this](qv::ShareOutcome outcome) { Shared(outcome); });
    });
}

void NativeShareHandler::Shared(qv::ShareOutcome outcome) {
    // Cleared before the notice is looked at, so sharing works again even on a panel without one.
    pending_ = false;
    if (!notice) return;
    if (qv::Node* text = notice->Find("noticeText")) text->text.value = NoticeFor(outcome);
    notice->SetActive(true);
    // Stops the timer of an earlier notice, which would otherwise hide this one too soon.
    CancelInvoke("HideNotice");
    Invoke("HideNotice", kNoticeSeconds, [this] { notice->SetActive(false); });
}

void NativeShareHandler::OnBackBtnClick() {
    PlayTapSound();
    Deactivate();
}

NativeShareHandler& BuildNativeShareHandler(qv::Node& parent, CommonScreens& common) {
    qv::Node& popup = ui::Popup(parent, "NativeShareHandler", {900, 900}, "Invite friends");
    qv::Node& card = ui::CardOf(popup);
    auto& screen = popup.AddComponent<NativeShareHandler>();
    NativeShareHandler* s = &screen;
    screen.subject = "Play Quorvelle with me! ";
    screen.subjectIos = screen.subject;
    screen.title = "Invite your friends to Quorvelle";
    screen.mainText =
        "Draw the answers through the letters, fill the crossword, then challenge me to beat my "
        "time. Get it here: " +
        std::string(VersionChecker::kAndroidStoreLink);
    screen.mainTextIos = screen.mainText;

    qv::Node& close = ui::Button(card, "OnBackBtnClick", "", {380, 380}, {100, 100},
                                 ui::Palette::Disabled, [s] { s->OnBackBtnClick(); });
    // Half of the button's side of 100, which makes it a circle.
    close.visual.cornerRadius = 50;
    ui::Panel(close, "icon", {0, 0}, {52, 52}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Close);
    ui::Panel(card, "friendsIcon", {0, 210}, {140, 140}, ui::Palette::Secondary).visual.sprite =
        std::string(Sprites::Friends);
    ui::Label(card, "message",
              "Puzzles are more fun with friends. Send them an invitation to play, then "
              "challenge them for coins.",
              {0, 20}, {800, 200}, 40, ui::Palette::InkSoft);
    qv::Node& share = ui::Button(card, "ShareOnDevice", "", {0, -190}, {600, 130},
                                 ui::Palette::Positive, [s] { s->ShareOnDevice(); });
    ui::Panel(share, "icon", {-200, 0}, {76, 76}, ui::Palette::OnDark).visual.sprite =
        std::string(Sprites::Share);
    ui::Label(share, "caption", "SHARE", {40, 0}, {300, 90}, 56, ui::Palette::OnDark).text.bold =
        true;

    qv::Node& notice =
        ui::Panel(card, "notice", {0, -350}, {820, 130}, ui::Palette::Background, 30);
    // Shared finds this label by its name, so a rename here must be made there too.
    ui::Label(notice, "noticeText", "", {0, 0}, {780, 110}, 34, ui::Palette::OnDark);
    notice.SetActive(false);
    screen.notice = &notice;
    AddScreen(common, screen);
    return screen;
}
