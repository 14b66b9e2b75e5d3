// ChallengeResultCard: the layout both result screens share (the result picture and caption, the
// message, the two players with their times and badges, the coins, the main and close buttons)
// and its filling from a ChallengeResultView.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "challenges/ChallengeResultView.h"
#include "platform/Node.h"

struct ChallengeResultCard {
    qv::Node* root = nullptr;
    qv::Node* _won_text = nullptr;  // captions
    qv::Node* _lost_text = nullptr;
    qv::Node* _won_Lose_message = nullptr;
    qv::Node* _coins_text = nullptr;
    qv::Node* _yourTime_text = nullptr;
    qv::Node* _friendsTime_text = nullptr;
    qv::Node* _buttonText = nullptr;  // the main button's caption
    qv::Node* resultImage = nullptr;
    qv::Node* winImage = nullptr;
    qv::Node* looseImage = nullptr;
    qv::Node* draw = nullptr;
    qv::Node* player1 = nullptr;
    qv::Node* player2 = nullptr;
    qv::Node* badge1 = nullptr;
    qv::Node* badge2 = nullptr;
    qv::Node* mainButton = nullptr;   // "OnButtonClick"
    qv::Node* closeButton = nullptr;  // "OnButtonClickHome"

    // Builds the popup `name` under `parent` (its screen gives the two buttons their handlers).
    static ChallengeResultCard Build(qv::Node& parent, const std::string& name);

    // Empties every text, hides captions, picture and badges (before an answer arrives).
    void Clear();
    // Shows `view`; the players' pictures arrive while `showing` holds true.
    void Fill(const ChallengeResultView& view, const std::shared_ptr<bool>& showing);
    // Says in the message that the result could not be read.
    void ShowUnavailable();
    // Reads challenge.result for `challengeId` and shows it through `view` while `showing` holds,
    // then hides the busy overlay and runs `loaded`; a failure is logged, hides the overlay and
    // says so in the message.
    void Load(int challengeId, const std::shared_ptr<bool>& showing,
              std::function<
                  ChallengeResultView(const com::Quorvelle::RESTApi::UserChallengeResultResponse&)>
                  view,
              std::function<void()> loaded);
};
