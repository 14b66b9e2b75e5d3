// The challenge screens every scene with challenges has: the banner (InGameNotification), the
// result screen it opens (ReceiveResults) and the challenge notice (ChallengeNotice), plus the
// back key's `challengeResult` entry, which these popups and the Home scene's inbox share: it
// closes the topmost of them.
#pragma once

#include "ui/CommonScreens.h"

class ChallengeNotice;
class InGameNotification;
class ReceiveResults;

struct ChallengeInbox {
    InGameNotification* banner = nullptr;
    ReceiveResults* results = nullptr;
    ChallengeNotice* notice = nullptr;
};

// Builds the three under `parent` (the scene's popup layer) and gives the back key its action.
ChallengeInbox BuildChallengeInbox(qv::Node& parent, CommonScreens& common);

// Puts the three above every other popup of `parent` (the notice on top).
void RaiseChallengeInbox(const ChallengeInbox& inbox);
