// ProfilePanel: the profile screen, of the player (GameManager.profile == User) or of another
// player (Friend: the one in GameManager.friendUserId, chosen by name in challengeFriendName).
// It shows the name, the picture, the highest level of each of the eleven topics, the challenge
// counters with three stacked bars (won, lost, drawn), the coins, and for another player a
// challenge button, for the player's own a link to coins to cash. A guest's own profile shows
// "Guest", the default picture and no challenge statistics. While shown it is registered with the
// back key as `profile`. A screen of the Home scene.
//
// The player shown is taken when the screen is shown: an answer for another player (a profile
// shown earlier) is dropped, so the challenge button always means the player on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "accounts/FriendChallenge.h"
#include "backend/ResponseRecords.h"
#include "platform/Node.h"
#include "ui/BackKeyEntry.h"
#include "ui/BaseUIScreen.h"
#include "ui/CommonScreens.h"

class ProfilePanel : public BaseUIScreen {
  public:
    static inline const std::string guest = "Guest";  // the name shown for guests

    // The fill amounts of the three stacked bars: each bar reaches the end of its share, so won
    // covers [0, won], lost [won, won + lost] and draw the rest; all 0 without challenges.
    struct Bars {
        int totalSlider = 0;  // won + lost + draw (the played counter is not used)
        float won = 0;
        float lost = 0;
        float draw = 0;
    };
    static Bars BarsFor(int won, int lost, int draw);

    // Labels.
    qv::Node* nameText = nullptr;
    qv::Node* englishLevelText = nullptr;  // the highest-level labels, in topic-id order
    qv::Node* medicalLevelText = nullptr;
    qv::Node* geographyLevelText = nullptr;
    qv::Node* grammarlevelText = nullptr;
    qv::Node* sportslevelText = nullptr;
    qv::Node* english0 = nullptr;
    qv::Node* english1 = nullptr;
    qv::Node* science = nullptr;
    qv::Node* englishMaster = nullptr;
    qv::Node* mathsEasy = nullptr;
    qv::Node* mathsHard = nullptr;
    qv::Node* challengePlayedText = nullptr;
    qv::Node* challengeWonText = nullptr;
    qv::Node* challengeLostText = nullptr;
    qv::Node* challengeDrawText = nullptr;
    qv::Node* totalCoins = nullptr;  // the shown player's coins
    qv::Node* score = nullptr;       // the player's own balance, in the top bar
    // Bars and groups.
    qv::Node* won = nullptr;
    qv::Node* lost = nullptr;
    qv::Node* draw = nullptr;
    qv::Node* challengeStats = nullptr;
    qv::Node* _profileTitleImg = nullptr;
    qv::Node* _friendsTitleImg = nullptr;
    qv::Node* challenge = nullptr;     // challenges the shown player
    qv::Node* redeemButton = nullptr;  // the own profile's way to coins to cash
    qv::Node* bgForFbLogIn = nullptr;
    qv::Node* bottomPanel = nullptr;
    float offsetMinX = 0, offsetMinY = 0, offsetMaxX = 0, offsetMaxY = 0;  // the guest layout
    qv::Node* displayPicture = nullptr;
    std::string guestSprite;  // the default picture

    std::string friendName;  // the other player shown
    std::string friendId;
    std::string profileUrl;  // the picture address of the last answer
    int totalSlider = 0;

    // Opens the wager panel (set by the scene; see FriendChallenge).
    WagerPanelOpener openWagerPanel;

    // The highest-level labels by library position (0 to 10).
    std::array<qv::Node*, 11> LevelLabels() const;

    void OnScreenEnabled() override;
    void OnScreenDisabled() override;
    // Back: another player's profile returns to the friend list, the own one to the home screen.
    void OnBackButtonClick();
    // The back key: as the back button, without its tap sound.
    void OnBackKey();
    // Challenge: needs 100 coins; then the wager panel for the player shown.
    void OpenFriends();
    // Coins to cash (the own profile): opens RedeemPanel above the profile.
    void OpenRedeemPanel();

    // Fills the labels and bars from a player's record.
    void Fill(const com::Quorvelle::RESTApi::UserGetDetailResponse& detail);

  protected:
    void OnDestroy() override;

  private:
    void ShowOwnProfile(std::uint64_t showing);
    void ShowFriendProfile(std::uint64_t showing);
    void ClearLabels();
    void ShowPicture(std::int32_t userId, std::uint64_t showing);
    void ApplyGuestLayout(bool isGuest);
    void Back(bool tap);

    std::uint64_t showing_ = 0;  // answers of an earlier showing are dropped
    bool loading_ = false;       // this showing's answer is awaited under the busy overlay
    BackKeyEntry backKey_{BackButtonManager::ScreenType::profile};
    bool layoutKnown_ = false;
    qv::Vec2 bottomHome_{};  // bottomPanel's place and size for a social player
    qv::Vec2 bottomSize_{};
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Builds the profile screen (root "ProfilePanel", buttons "OnBackButtonClick", "OpenFriends" and
// "OpenRedeemPanel")
// under `parent`, registers it with the scene's screens and gives the back key its action.
ProfilePanel& BuildProfilePanel(qv::Node& parent, CommonScreens& common);
