// The look and the texts the challenge screens share: players' pictures in round frames, the
// coin row of a wager, the time text of a number of seconds, the topic label of an invitation,
// and the texts each kind of challenge notification shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Node.h"

namespace ChallengeLook {

// The challenge screens' accent colours.
inline constexpr qv::Color kGold{255, 196, 56, 255};
inline constexpr qv::Color kVersus{226, 76, 76, 255};
inline constexpr qv::Color kFrame{74, 144, 226, 255};

// Shows or hides `node`, and sets its text; both do nothing without a node.
void Show(qv::Node* node, bool shown);
void Write(qv::Node* node, const std::string& text);

// A picture frame (`name` + "Frame") showing the default picture; its picture node (named
// `name`, returned) takes a player's picture through ShowPlayer.
qv::Node& PlayerPicture(qv::Node& parent, const std::string& name, qv::Vec2 at, float side);
// Puts the default picture back on `picture`, then asks for the picture of player `userId`; it
// replaces the default when it arrives while `showing` still holds true (a screen passes a token
// of the showing the picture belongs to, and drops or clears it when that showing ends).
void ShowPlayer(qv::Node* picture, std::int32_t userId, const std::shared_ptr<bool>& showing);

// A fresh token for a new showing; the previous one (if any) is cleared.
void Renew(std::shared_ptr<bool>& showing);

// A coin icon with an amount label named `labelName` beside it (the label is returned).
qv::Node& CoinRow(qv::Node& parent, const std::string& labelName, qv::Vec2 at, float height,
                  qv::Color ink);

// A number of seconds as hours, minutes and seconds of that duration, two digits each
// ("01:02:05"); whole days are dropped and a negative number counts as 0.
std::string TimeText(std::int64_t seconds);

// "Topic : " and the topic of an invitation's `topic_id` (a library position).
std::string TopicLabel(int topicPosition);

// The text a notification of `type` shows after (or, for equal times, around) the other
// player's name; empty for a type no view shows.
std::string NotificationText(int type, const std::string& otherPlayer);

// The notification types.
inline constexpr int kInvitation = 1;
inline constexpr int kAccepted = 2;
inline constexpr int kDeclined = 3;
inline constexpr int kOpponentLost = 4;
inline constexpr int kOpponentWon = 5;
inline constexpr int kEqualTimes = 7;

}  // namespace ChallengeLook
