// ServerConstants: the backend endpoint and application key (deployment settings, configured once
// at start-up by the app wiring), and the names of every backend method and parameter key.
#pragma once

#include <string>
#include <string_view>

namespace com::Quorvelle::Server {

class ServerConstants {
  public:
    // Path of the one endpoint under the server's base address.
    static constexpr std::string_view ENDPOINT_PATH = "/QUORVELLE/API/V2/rest.php";

    // Sets the endpoint from the server's base address ("https://host[:port]", a trailing "/" is
    // dropped) and the application key. Called by the app wiring before the first request.
    static void Configure(std::string_view serverBase, std::string_view applicationKey);

    // The endpoint URL ending in the "?" that starts a query; empty until configured.
    static const std::string& BASE_URL();
    // The application key sent as `applicationKey`; empty until configured.
    static const std::string& APPLICATION_KEY();

    // --- parameter keys common to every call
    static constexpr std::string_view METHOD_NAME = "methodName";
    static constexpr std::string_view APPLICATION_KEY_PARAM = "applicationKey";
    static constexpr std::string_view USER_ID = "user_id";
    static constexpr std::string_view ACCESS_TOKEN = "access_token";

    // --- method names
    static constexpr std::string_view VERSION_CHECK = "config.get";
    static constexpr std::string_view RANDOM_USER = "user.getRandom";
    static constexpr std::string_view GET_USER_LOCATION_ID = "region.getMasterList";
    static constexpr std::string_view GET_CUSTOM_AD = "customAd.get";
    static constexpr std::string_view UPDATE_CUSTOMAD_VIEWS = "customAdd.update";
    static constexpr std::string_view LEVEL_COMPLETED_STATUS = "user.getCompletedLevel";
    static constexpr std::string_view M_USER_LOGIN = "user.login";
    static constexpr std::string_view M_USER_GETDETAILS = "user.getDetail";
    static constexpr std::string_view M_USER_UPDATE = "user.update";
    static constexpr std::string_view M_USER_LINKACCOUNT = "user.linkAccount";
    static constexpr std::string_view M_USER_SET_FRIEND_LIST = "user.setFBFriendList";
    static constexpr std::string_view M_USER_GET_FRIEND_LIST = "user.getFBFriendList";
    static constexpr std::string_view M_USER_SEND_CHALLENGE = "challenge.send";
    static constexpr std::string_view M_USER_CHALLENGE_RESPOND = "challenge.respond";
    static constexpr std::string_view M_USER_CHALLENGE_UPDATE = "challenge.update";
    static constexpr std::string_view M_USER_GET_NOTIFICATION = "notification.get";
    static constexpr std::string_view M_USER_CHALLENGE_RESULT = "challenge.result";
    static constexpr std::string_view M_USER_COIN_SAVE = "coin.save";
    static constexpr std::string_view M_USER_COIN_UPDATE = "coin.update";
    static constexpr std::string_view M_USER_DAILY_REWARD = "dailyReward.get";
    static constexpr std::string_view M_WATCH_AD_STATUS = "ad.getStatus";
    static constexpr std::string_view M_AD_PLAYED = "ad.played";
    static constexpr std::string_view M_WALLET_TRANSFER = "wallet.addMoney";
    static constexpr std::string_view M_TRANSFER_STATUS = "wallet.getStatus";

    // --- parameter keys of the calls
    static constexpr std::string_view LOGIN_TYPE = "type";
    static constexpr std::string_view DEVICE_TOKEN = "device_token";
    static constexpr std::string_view ANDROID_TOKEN = "android_token";
    static constexpr std::string_view IOS_TOKEN = "ios_token";
    static constexpr std::string_view USERNAME = "user_name";
    static constexpr std::string_view USER_NAME = "name";
    static constexpr std::string_view OTHER_USER_ID = "other_user_id";
    static constexpr std::string_view CURRENT_LOC_ID = "region_name";
    static constexpr std::string_view MASTER_REGION_ID = "master_region_id";
    static constexpr std::string_view CUSTOM_ADID_UPDATE = "customAdId";
    static constexpr std::string_view CLICKS_OR_VIEW_UPDATE = "type";
    static constexpr std::string_view NO_VIEW_CLICK = "count";
    static constexpr std::string_view TYPE = "type";
    static constexpr std::string_view ACCOUNT_ID = "account_id";
    static constexpr std::string_view FACEBOOK_ACCESS_TOKEN = "facebook_access_token";
    static constexpr std::string_view FORCE_LINK = "force_link";
    static constexpr std::string_view FB_FRIEND_LIST = "fb_friend_list";
    static constexpr std::string_view FB_PROFILE_PIC = "profile_picture";
    static constexpr std::string_view FRIEND_USER_ID = "friend_user_id";
    static constexpr std::string_view COIN = "coin";
    static constexpr std::string_view RECEIPT = "receipt";  // the store's receipt of a coin pack
    static constexpr std::string_view CHALLENGE_TIME = "challenge_time";
    static constexpr std::string_view GAME_TIME = "game_time";
    static constexpr std::string_view PUZZLE_ID = "puzzle_id";
    static constexpr std::string_view TOPIC_ID = "topic_id";
    static constexpr std::string_view CHALLENGE_ID = "challenge_id";
    static constexpr std::string_view NOTIFICATION_ID = "last_notification_id";
    static constexpr std::string_view DIFFICULTY_LEVEL = "difficulty_level";
    static constexpr std::string_view MODE_TYPE = "mode_id";
    static constexpr std::string_view CHALLENGE_MODE_TYPE = "type";
    static constexpr std::string_view LEVEL_ID = "level_id";
    static constexpr std::string_view M_LEVEL_MODE = "mode_id";
    static constexpr std::string_view M_PAYTM_EMAIL = "emailId";
    static constexpr std::string_view M_MOBILE_NO = "mobile_number";
    static constexpr std::string_view M_TYPE = "type";
    static constexpr std::string_view M_TRANSACTION_ID = "transaction_id";

    // --- preference keys named by the same holder
    static constexpr std::string_view GAME_STATE_NORMAL = "gamestaten";
    static constexpr std::string_view GAME_STATE_MEMORY = "gamestatem";
    static constexpr std::string_view STARTING_CELL_N = "statecelln";
    static constexpr std::string_view STARTING_CELL_M = "statecellm";
    static constexpr std::string_view UserID = "userId";
    static constexpr std::string_view AccessToken = "accessToken";
};

}  // namespace com::Quorvelle::Server
