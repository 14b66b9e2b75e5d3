// The response records of the backend calls: each is the `responseMsg` object of one call's
// answer. Field names are the JSON member names (matched without regard to case when decoding);
// every field starts at its default (0, empty text, empty list) and keeps it when the member is
// missing. A field listed with QV_JSON_REQUIRED is what the record is about (an id the game
// keeps, a balance it shows, a status it acts on): a success answer without it is malformed and
// changes nothing. Lists may always be absent (no entries).
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "backend/JsonFields.h"
#include "backend/ProgressRecordFields.h"
#include "backend/ResponseMessage.h"
#include "session/ProgressRecords.h"

namespace com::Quorvelle::RESTApi {

// user.login
struct UserLoginResponse : ResponseMessage {
    // This 0 and the empty token below do not reach a success handler through a missing member,
    // since both are required.
    std::int32_t user_id = 0;  // the player's user id
    std::string access_token;  // the token to send as access_token from now on

    // If either member is missing, the typed call ends in EndIncomplete and reports
    // SomethingWentWrong, so a login cannot succeed with an id but no token. The C++ names are
    // also the JSON names, so renaming a field changes what is read from the answer.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(UserLoginResponse, user_id),
                          QV_JSON_REQUIRED(UserLoginResponse, access_token)};
    }
};

// user.getDetail
struct UserGetDetailResponse : ResponseMessage {
    // Spelled userId here but user_id in the login record. Matching ignores case but not
    // underscores, so the two spellings are not interchangeable.
    std::int32_t userId = 0;
    std::string userName;           // display name
    std::int32_t currentLevel = 0;  // highest level reached
    // The braces value-initialise this field and the next, so an answer without them leaves a
    // defined value and not an indeterminate one.
    DifficultyLevel difficultyLevel{};
    Theme theme{};
    std::int32_t totalCoin = 0;  // coin balance
    // The four challenge counters are optional, and a missing one reads 0, the same as a player
    // who has no such result.
    std::int32_t total_challenge_played = 0;
    std::int32_t total_challenge_won = 0;
    std::int32_t total_challenge_draw = 0;
    std::int32_t total_challenge_lost = 0;
    // Topic is defined in session/, so its field list is the JsonRecordFields specialisation in
    // ProgressRecordFields.h and not a JsonFields member. There each entry's topicId and
    // highestLevel are required.
    std::vector<Topic> topic;                       // normal-mode progress per topic
    // A type separate from Topic although its JSON members have the same names, so a change to one
    // field list has to be repeated in the other if both modes are to follow it.
    std::vector<TopicMemoryMode> memoryModeTopics;  // memory-mode progress per topic
    std::string profile_pic;                        // URL of the stored picture, empty when none

    // Only the id and the balance are required. Without that mark, an answer lacking totalCoin
    // would look like a balance of 0. A missing currentLevel is accepted and does read 0.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(UserGetDetailResponse, userId),
                          QV_JSON_FIELD(UserGetDetailResponse, userName),
                          QV_JSON_FIELD(UserGetDetailResponse, currentLevel),
                          QV_JSON_FIELD(UserGetDetailResponse, difficultyLevel),
                          QV_JSON_FIELD(UserGetDetailResponse, theme),
                          QV_JSON_REQUIRED(UserGetDetailResponse, totalCoin),
                          QV_JSON_FIELD(UserGetDetailResponse, total_challenge_played),
                          QV_JSON_FIELD(UserGetDetailResponse, total_challenge_won),
                          QV_JSON_FIELD(UserGetDetailResponse, total_challenge_draw),
                          QV_JSON_FIELD(UserGetDetailResponse, total_challenge_lost),
                          QV_JSON_FIELD(UserGetDetailResponse, topic),
                          QV_JSON_FIELD(UserGetDetailResponse, memoryModeTopics),
                          QV_JSON_FIELD(UserGetDetailResponse, profile_pic)};
    }
};

// user.linkAccount
struct UserLinkAccountResponse : ResponseMessage {
    // This record uses userId and accessToken where login uses user_id and access_token, so the
    // two structs cannot share one field list.
    std::int32_t userId = 0;
    std::string accessToken;

    // Both members are required together, so onSuccess gets a new id only along with the token
    // that came with it.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(UserLinkAccountResponse, userId),
                          QV_JSON_REQUIRED(UserLinkAccountResponse, accessToken)};
    }
};

// An element of the list in UserGetFriendListResponse and not a payload itself, which is why it
// has no ResponseMessage base.
struct FbFriend {
    std::int32_t user_id = 0;  // the friend's user id in the game
    // 64 bits wide because Facebook ids can exceed the 32-bit maximum of 2147483647. The game's
    // own user_id stays at 32 bits, so the two must not be swapped or narrowed. 0 means that the
    // member was not sent or was sent as 0.
    std::int64_t facebook_id = 0;
    std::string user_name;
    std::string profile_picture;  // picture URL, may be empty
    std::int32_t current_level = 0;

    // The game id is the one required member. A friend without a name, picture or level is still
    // accepted, so display code has to cope with empty text and level 0.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(FbFriend, user_id), QV_JSON_FIELD(FbFriend, facebook_id),
                          QV_JSON_FIELD(FbFriend, user_name),
                          QV_JSON_FIELD(FbFriend, profile_picture),
                          QV_JSON_FIELD(FbFriend, current_level)};
    }
};

// user.getFBFriendList
struct UserGetFriendListResponse : ResponseMessage {
    // Stays empty when the member is missing. Such an answer is a success with no friends, and the
    // caller cannot tell it from an empty JSON array.
    std::vector<FbFriend> fb_friends;

    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(UserGetFriendListResponse, fb_friends)};
    }
};

// user.getRandom
struct RandomPlayerResponse : ResponseMessage {
    // The members overlap with FbFriend, but here they are the payload itself, and the player's
    // coin balance comes with them.
    std::int32_t user_id = 0;
    std::string user_name;
    std::int32_t current_level = 0;
    // Optional here, unlike totalCoin in UserGetDetailResponse, so a 0 may mean that no balance
    // was sent.
    std::int32_t total_coin = 0;
    // The same 64-bit width as in FbFriend; copying it into a 32-bit field would cut off large
    // ids.
    std::int64_t facebook_id = 0;
    std::string profile_picture;

    // Only the id is required, so a success can arrive with an empty name and picture and with
    // level, coins and Facebook id all 0.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(RandomPlayerResponse, user_id),
                          QV_JSON_FIELD(RandomPlayerResponse, user_name),
                          QV_JSON_FIELD(RandomPlayerResponse, current_level),
                          QV_JSON_FIELD(RandomPlayerResponse, total_coin),
                          QV_JSON_FIELD(RandomPlayerResponse, facebook_id),
                          QV_JSON_FIELD(RandomPlayerResponse, profile_picture)};
    }
};

// user.getCompletedLevel
struct CompleteUserLevelDetails : ResponseMessage {
    // The entries take their field list from ProgressRecordFields.h, where topic_id is required
    // but level_completed is not. An entry that names only its topic therefore keeps
    // UserLevelDetails' own default for the level.
    std::vector<UserLevelDetails> user_level;

    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(CompleteUserLevelDetails, user_level)};
    }
};

// challenge.send
struct UserSendChallengeResponse : ResponseMessage {
    std::int32_t challenge_id = 0;
    std::int32_t coin = 0;
    std::int32_t challenge_time = 0;

    // The challenge id is what later calls can refer to, so it is required. A missing coin or
    // challenge_time reads 0 and does not fail the call.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(UserSendChallengeResponse, challenge_id),
                          QV_JSON_FIELD(UserSendChallengeResponse, coin),
                          QV_JSON_FIELD(UserSendChallengeResponse, challenge_time)};
    }
};

// challenge.respond
struct UserChallengeRespondResponse : ResponseMessage {
    // The only member, and a required one: an answer with an empty object is reported as
    // SomethingWentWrong and not as a success with id 0.
    std::int32_t challenge_id = 0;

    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(UserChallengeRespondResponse, challenge_id)};
    }
};

// challenge.result
struct UserChallengeResultResponse : ResponseMessage {
    std::int32_t user_id = 0;  // the challenger
    std::string user_name;
    std::int32_t friend_user_id = 0;  // the opponent
    std::string friend_user_name;
    std::int32_t coin = 0;
    // Holds a user id, to be compared with user_id and friend_user_id above, and not a flag or a
    // position.
    std::int32_t winner_user_id = 0;
    // Both game times are optional. A 0 can mean that the time was not sent, so it should not be
    // read as the faster time without a further check.
    std::int32_t user_game_time = 0;
    std::int32_t friend_user_game_time = 0;
    std::string status_message;
    std::int32_t status = 0;

    // Both player ids, the coins, the winner and the status must be present, since a default 0 in
    // any of them would pass for a real result. Names, times and the status text may be missing
    // and then stay empty or 0.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(UserChallengeResultResponse, user_id),
                          QV_JSON_FIELD(UserChallengeResultResponse, user_name),
                          QV_JSON_REQUIRED(UserChallengeResultResponse, friend_user_id),
                          QV_JSON_FIELD(UserChallengeResultResponse, friend_user_name),
                          QV_JSON_REQUIRED(UserChallengeResultResponse, coin),
                          QV_JSON_REQUIRED(UserChallengeResultResponse, winner_user_id),
                          QV_JSON_FIELD(UserChallengeResultResponse, user_game_time),
                          QV_JSON_FIELD(UserChallengeResultResponse, friend_user_game_time),
                          QV_JSON_FIELD(UserChallengeResultResponse, status_message),
                          QV_JSON_REQUIRED(UserChallengeResultResponse, status)};
    }
};

// The details nested in one notification. Different notifications can fill different members, as
// none is required, so a reader must allow for 0 or empty text in each.
struct Data {
    std::int32_t challenge_id = 0;
    std::int32_t user_id = 0;
    std::int32_t coin = 0;
    std::int32_t challenge_time = 0;
    std::int32_t topic_id = 0;
    std::int32_t puzzle_id = 0;
    std::string user_name;
    std::int32_t difficulty_level = 0;

    // With every member optional, the JSON object {} decodes to the same values as a Data that was
    // never filled.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(Data, challenge_id), QV_JSON_FIELD(Data, user_id),
                          QV_JSON_FIELD(Data, coin),         QV_JSON_FIELD(Data, challenge_time),
                          QV_JSON_FIELD(Data, topic_id),     QV_JSON_FIELD(Data, puzzle_id),
                          QV_JSON_FIELD(Data, user_name),    QV_JSON_FIELD(Data, difficulty_level)};
    }
};

// One notification. Its `data` is held by value, so it exists even when the answer has none, and
// its presence cannot be tested.
struct Content {
    std::int32_t notification_id = 0;
    std::int32_t notification_type = 0;
    Data data;
    std::string message;

    // A notification needs its id and its type. Missing `data` leaves the default Data, and a
    // missing message leaves empty text.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(Content, notification_id),
                          QV_JSON_REQUIRED(Content, notification_type),
                          QV_JSON_FIELD(Content, data), QV_JSON_FIELD(Content, message)};
    }
};

// notification.get
struct UserGetNotificationResponse : ResponseMessage {
    std::vector<Content> content;
    // Kept beside the list and not derived from it, so it is available even when `content` is
    // empty.
    std::int32_t last_notification_id = 0;

    // An answer with no notifications may leave out `content` but must still carry
    // last_notification_id; otherwise the 0 default would look like a real last id.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(UserGetNotificationResponse, content),
                          QV_JSON_REQUIRED(UserGetNotificationResponse, last_notification_id)};
    }
};

// coin.save
struct UserCoinSaveResponse : ResponseMessage {
    std::int32_t coin_id = 0;
    std::int32_t total_coin = 0;
    std::int32_t status = 0;  // 1 first completion, 2 a repeat

    // The new balance and the status are required. A missing status would otherwise read 0, which
    // is neither 1 nor 2. coin_id may be absent.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(UserCoinSaveResponse, coin_id),
                          QV_JSON_REQUIRED(UserCoinSaveResponse, total_coin),
                          QV_JSON_REQUIRED(UserCoinSaveResponse, status)};
    }
};

// coin.update
struct UserCoinUpdateResponse : ResponseMessage {
    std::int32_t user_id = 0;
    std::int32_t coin = 0;        // the amount credited
    std::int32_t total_coin = 0;  // the new balance

    // Only the new balance is required, so code that shows coins should take total_coin and not
    // add `coin` to an older balance: a missing `coin` reads 0. UserDailyRewardResponse inherits
    // this list, so a change here also changes how dailyReward.get is decoded.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(UserCoinUpdateResponse, user_id),
                          QV_JSON_FIELD(UserCoinUpdateResponse, coin),
                          QV_JSON_REQUIRED(UserCoinUpdateResponse, total_coin)};
    }
};

// dailyReward.get: the same members as coin.update.
struct UserDailyRewardResponse : UserCoinUpdateResponse {};

// wallet.getStatus
struct TransferResponse : ResponseMessage {
    std::string status_message;
    std::int32_t amount = 0;

    // Both are required, so a success with amount 0 means that the server sent an amount and not
    // that the member was missing.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(TransferResponse, status_message),
                          QV_JSON_REQUIRED(TransferResponse, amount)};
    }
};

// One ad, despite its name; the list itself is custom_ad_list in CustomAdResponse.
struct CustomAdList {
    std::int32_t custom_ad_id = 0;
    std::int32_t customer_id = 0;
    std::int32_t ad_type = 0;  // tells image from video
    std::string website_link;
    std::string url;  // the media to show

    // An ad needs its id, its kind and its media URL. customer_id and website_link are optional,
    // so an empty link has to be expected before it is opened.
    static constexpr auto JsonFields() {
        return std::tuple{
            QV_JSON_REQUIRED(CustomAdList, custom_ad_id), QV_JSON_FIELD(CustomAdList, customer_id),
            QV_JSON_REQUIRED(CustomAdList, ad_type), QV_JSON_FIELD(CustomAdList, website_link),
            QV_JSON_REQUIRED(CustomAdList, url)};
    }
};

// customAd.get
struct CustomAdResponse : ResponseMessage {
    // Empty both when there are no ads and when the member is missing, so check the size before
    // taking a first entry.
    std::vector<CustomAdList> custom_ad_list;

    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(CustomAdResponse, custom_ad_list)};
    }
};

// customAdd.update
struct AdUpdateResponse : ResponseMessage {
    std::int32_t custom_ad_id = 0;

    // The record holds nothing but the id, so the call succeeds only if the answer names an ad.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(AdUpdateResponse, custom_ad_id)};
    }
};

// The two members are independent texts, and each platform's build needs only its own.
struct Versions {
    std::string config_value_ANDROID;  // current store version per platform
    std::string config_value_IOS;

    // Neither version is required, so an answer may give just one. Empty text then means that no
    // version was sent, which a comparison must not take for an old or new version.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(Versions, config_value_ANDROID),
                          QV_JSON_FIELD(Versions, config_value_IOS)};
    }
};

// config.get
struct UserVersionChecker : ResponseMessage {
    std::string server_time;
    Versions versions;

    // `versions` itself is required, but its members are not: "versions": {} is accepted and
    // leaves both texts empty, while an answer without `versions` is malformed. server_time may
    // also be empty.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(UserVersionChecker, server_time),
                          QV_JSON_REQUIRED(UserVersionChecker, versions)};
    }
};

// ad.getStatus
struct WatchAdsStatusResponse : ResponseMessage {
    std::int32_t status = 0;

    // The status is all this record carries, so it is required; a default 0 would otherwise be
    // acted on as if the server had sent it.
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_REQUIRED(WatchAdsStatusResponse, status)};
    }
};

// One region, despite its name; Regions below holds the list.
struct RegionList {
    std::int32_t master_region_id = 0;
    std::string region_name;
    std::string ad_found_message;
    std::int32_t ad_found = 0;

    // Only the region id is required. A missing ad_found reads 0, the same as a 0 from the server,
    // and the name and message may be empty.
    static constexpr auto JsonFields() {
        return std::tuple{
            QV_JSON_REQUIRED(RegionList, master_region_id), QV_JSON_FIELD(RegionList, region_name),
            QV_JSON_FIELD(RegionList, ad_found_message), QV_JSON_FIELD(RegionList, ad_found)};
    }
};

// region.getMasterList
struct Regions : ResponseMessage {
    std::vector<RegionList> region_list;

    // A missing list decodes as no regions and still counts as a success.
    static constexpr auto JsonFields() { return std::tuple{QV_JSON_FIELD(Regions, region_list)}; }
};

// wallet.addMoney, decoded in two steps: the payload gives every member but `TransactionMsg`,
// which is filled from the envelope's `responseInfo`.
struct PaytmWalletTransferResponse : ResponseMessage {
    // No member of this record is required, so unlike the other balances in this header,
    // Total_coin can be 0 merely because it was not sent. Check the status members before using
    // it.
    std::int32_t Type = 0;
    std::string Request_guid;
    std::string Order_id;
    std::string Status;
    std::string Status_code;
    std::string Status_message;
    std::int32_t Transaction_id = 0;
    std::string Metadata;
    std::int32_t Total_coin = 0;
    // Decoding the payload leaves this empty. The code that unwraps the envelope has to copy
    // responseInfo into it afterwards, and ResponseObj fits that use because it keeps the payload
    // as text beside responseInfo.
    std::string TransactionMsg;  // not a payload member

    // TransactionMsg is left out on purpose of the two-step decoding: if it were listed, a payload
    // member of that name could fill it too.
    static constexpr auto JsonFields() {
        using R = PaytmWalletTransferResponse;
        // The alias R only shortens the type argument; the JSON names come from the field names,
        // so they are unaffected.
        return std::tuple{QV_JSON_FIELD(R, Type),           QV_JSON_FIELD(R, Request_guid),
                          QV_JSON_FIELD(R, Order_id),       QV_JSON_FIELD(R, Status),
                          QV_JSON_FIELD(R, Status_code),    QV_JSON_FIELD(R, Status_message),
                          QV_JSON_FIELD(R, Transaction_id), QV_JSON_FIELD(R, Metadata),
                          QV_JSON_FIELD(R, Total_coin)};
    }
};

}  // namespace com::Quorvelle::RESTApi
