// GameManager: the one process-wide session state. It carries what one screen or scene hands to
// the next during a run; it is never saved, and every run starts from these initial values.
#pragma once

#include <string>
#include <vector>

#include "session/ProgressRecords.h"
#include "session/Topics.h"

class GameManager {
  public:
    // The one instance, created on the first call and kept until the process ends.
    static GameManager& Main();

    // Fields in declaration order. Topic fields hold library positions (0..10); level fields hold
    // the 0-based puzzle index in the topic file.
    bool choosenMathsLevel = false;    // the chosen topic is a Maths topic (position 9 or 10)
    bool openedPanels = false;         // a modal panel covers the current screen
    bool DontTakeTouch = false;        // a blocking popup is up; the back key is ignored
    bool previousLevelLoad = false;    // the player chose to resume a saved level
    int previousLoadedDifficulty = 0;  // mode of the level being resumed: 0 normal, 1 memory
    bool WatchAds = false;             // a daily reward arrived; the reward screen shows it once
    int isGameBegin = 0;               // 1 once start-up and login were passed in this run
    ProfileState profile = ProfileState::User;  // which profile the profile screen shows
    std::string friendUserId;                   // the friend whose profile is shown
    int highest_level = 0;                      // mirror of the user record's currentLevel
    int player_chose_level = 0;                 // 0-based index of the chosen puzzle
    DifficultyLevel difficulty_level{};         // mirror of the user record's difficultyLevel
    Theme theme{};                              // mirror of the user record's theme
    TopicId topicId{};             // position (0..10) of the chosen topic, despite its type
    int total_coins = 0;           // balance last reported by the server or credited locally
    std::vector<Topic> topicType;  // normal-mode progress per topic, by position
    std::vector<TopicMemoryMode> topicTypeMemoryMode;       // memory-mode progress per topic
    std::vector<UserLevelDetails> userCurrentLevelDetails;  // memory-mode completions per topic
    std::string currentIndex;                               // display name of the chosen topic
    std::string currentTheme;                               // "Theme1" or "Theme2"
    std::string challengeFriendName;  // opponent's name for the challenge being set up
    int wager_coin = 0;               // coins at stake in the challenge being answered
    int send_wager_coin = 0;          // coins the challenger put at stake
    DifficultyLevel challenge_difficulty_level{};
    int challengeModeType = 0;            // 1 friend, 2 random player
    bool isChallengeMode = false;         // the puzzle being set up or played is a challenge
    std::string challengeFriendUserID;    // opponent's user id, as text
    int challengeTopicId = 0;             // library position of a received challenge's topic
    int challengePuzzleNumber = 0;        // puzzle index of the challenge puzzle
    int ChallengeID = 0;                  // received challenge being answered; <= 0 while sending
    double ChallengeTime = 0;             // seconds: time to beat, then the player's own time
    bool tutorial = false;                // start the tutorial when the board opens
    bool tutorialInProgress = false;      // a tutorial board is running
    int currentTopicIndex = 0;            // position of the topic the current level belongs to
    bool isPlayingNewLevel = false;       // the normal-mode level just completed was new
    bool returnToSettings = false;        // the tutorial was opened from Settings
    bool returnToChallenge = false;       // Home opens home, friends and wager panels
    bool returnToMainChallenge = false;   // Home opens home and friends panels
    bool adsForHints = false;             // the video under way pays for a hint
    bool adsAfterTwoLevels = false;       // the video under way follows every second level
    bool ChooseRandomChallenger = false;  // the challenge being set up is against a random player
    bool playerChooseNewMemoryLevel = false;  // the memory-mode level just completed was new
    // The library opens the level list of `topicId` when it starts (back from a level that
    // could not be played).
    bool returnToLevelList = false;

    // The topic position held in `topicId` (which stores a position despite its enum type).
    int TopicPosition() const { return static_cast<int>(topicId); }

    // Tests only: puts the instance back to its initial values (a run never resets it).
    static void ResetForTesting();

    GameManager(const GameManager&) = delete;
    GameManager& operator=(const GameManager&) = delete;

  private:
    GameManager() = default;
};
