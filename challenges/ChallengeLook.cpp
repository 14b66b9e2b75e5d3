// The challenge screens' shared look and texts.
#include "challenges/ChallengeLook.h"

#include <cstdio>

#include "accounts/ProfilePictureController.h"
#include "session/Topics.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace ChallengeLook {

// Small helpers that fill nodes and turn numbers into text for the challenge screens. Picture
// loading rests on a shared bool token: Renew clears the old token and makes a new one, and the
// callback in ShowPlayer checks it before touching the picture node, so an image that arrives
// after its showing is dropped. The text helpers answer out-of-range values with a plain result
// instead of failing.
void Show(qv::Node* node, bool shown) {
    if (node) node->SetActive(shown);
}

void Write(qv::Node* node, const std::string& text) {
    if (node) node->text.value = text;
}

qv::Node& PlayerPicture(qv::Node& parent, const std::string& name, qv::Vec2 at, float side) {
    // Pictures are square: the frame is a rounded square around them.
    qv::Node& frame = ui::Panel(parent, name + "Frame", at, {side, side}, kFrame, side * 0.16f);
    frame.visual.outlineColor = ui::Palette::OnDark;
    frame.visual.outlineWidth = 6;
    // The picture is 18 smaller than its frame, which leaves 9 on each side: a side of 200 gives a
    // picture of 182.
    qv::Node& picture =
        ui::Panel(frame, name, {0, 0}, {side - 18, side - 18}, qv::Color::White(), side * 0.1f);
    picture.visual.sprite = std::string(Sprites::User);
    return picture;
}

void ShowPlayer(qv::Node* picture, std::int32_t userId, const std::shared_ptr<bool>& showing) {
    if (!picture) return;
    // Done before the checks below, so a reused node drops the previous player's image even when
    // no fetch follows.
    picture->visual.sprite = std::string(Sprites::User);
    ProfilePictureController* pictures = ProfilePictureController::Instance();
    if (!pictures || userId <= 0 || !showing) return;
    // Held weakly on purpose: a strong copy in the callback would keep the token alive and true
    // after a screen merely dropped its own pointer.
    std::weak_ptr<bool> weak = showing;
    pictures->FetchImage(userId, [picture, weak](const std::string& sprite) {
        const auto live = weak.lock();
        if (live && *live) picture->visual.sprite = sprite;
    });
}

void Renew(std::shared_ptr<bool>& showing) {
    // Clearing the old bool reaches other holders of that token; replacing the pointer alone would
    // leave them seeing true.
    if (showing) *showing = false;
    showing = std::make_shared<bool>(true);
}

qv::Node& CoinRow(qv::Node& parent, const std::string& labelName, qv::Vec2 at, float height,
                  qv::Color ink) {
    qv::Node& row = parent.Add(labelName + "Row");
    row.localPosition = at;
    row.size = {height * 5, height};
    ui::Panel(row, "coinIcon", {-height * 0.9f, 0}, {height, height}, ui::Palette::Primary)
        .visual.sprite = std::string(Sprites::Coin);
    qv::Node& label = ui::Label(row, labelName, "", {height * 1.3f, 0}, {height * 3.2f, height},
                                height * 0.8f, ink, qv::TextAlign::Left);
    label.text.bold = true;
    return label;
}

std::string TimeText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    // Hours wrap at 24: 90061 seconds is one day, one hour, one minute and one second, and comes
    // out as 01:01:01.
    const auto h = (seconds / 3600) % 24;
    const auto m = (seconds / 60) % 60;
    const auto s = seconds % 60;
    // Eight characters and the terminator fit easily, because the remainders above keep each field
    // at two digits.
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(h), static_cast<int>(m),
                  static_cast<int>(s));
    return text;
}

std::string TopicLabel(int topicPosition) {
    // English Hard, Easy and Medium have their shown names; the others their topics' names.
    static constexpr std::string_view kNames[Topics::kCount] = {
        "English Hard",   "Medical", "Geography",      "Grammar",    "Sports",    "English Easy",
        "English Medium", "Science", "English Master", "Maths Easy", "Maths Hard"};
    // Checked before the position is used as an array index; an invalid one gives the label
    // without a topic.
    if (!Topics::IsValidPosition(topicPosition)) return "Topic : ";
    return "Topic : " + std::string(kNames[static_cast<size_t>(topicPosition)]);
}

std::string NotificationText(int type, const std::string& otherPlayer) {
    switch (type) {
        case kInvitation:
            return otherPlayer + " invited you to the challenge";
        case kAccepted:
            return otherPlayer + " accepted your game challenge";
        case kDeclined:
            return otherPlayer + " has declined your challenge. Challenge another friend now!";
        case kOpponentLost:
            return otherPlayer + " accepted your challenge and lost! Claim your reward now!";
        case kOpponentWon:
            return otherPlayer +
                   " accepted your challenge and beat you! Challenge them again and take revenge";
        case kEqualTimes:
            return " You matched " + otherPlayer + "'s time. Challenge them back!";
        // There is no case for 6, so it ends here like any other unknown type.
        default:
            return {};
    }
}
}  // namespace ChallengeLook
