// The challenge screens every scene with challenges has.
#include "challenges/ChallengeInbox.h"

#include "challenges/ChallengeNotice.h"
#include "challenges/InGameNotification.h"
#include "challenges/ReceiveResults.h"
#include "challenges/notificationPanel.h"

// Builds the challenge popups and gives them one shared back-key action. The result screen has to
// exist before the banner, which is built with a reference to it. A press closes at most one
// popup, so stacked ones need a press each.
ChallengeInbox BuildChallengeInbox(qv::Node& parent, CommonScreens& common) {
    ChallengeInbox inbox;
    inbox.results = &BuildReceiveResults(parent, common);
    inbox.banner = &BuildInGameNotification(parent, common, *inbox.results);
    inbox.notice = &BuildChallengeNotice(parent, common);
    // Copied out as plain pointers for the action below, since inbox is a local that ends with
    // this function.
    ChallengeNotice* notice = inbox.notice;
    ReceiveResults* results = inbox.results;
    // The topmost challenge popup closes: the notice, then a result, then the inbox.
    common.back->SetAction(BackButtonManager::ScreenType::challengeResult, [notice, results] {
        if (notice->IsScreenEnabled()) {
            notice->Close();
            return;
        }
        if (results->IsScreenEnabled()) {
            results->Close();
            return;
        }
        // Looked up at each press, because a scene may have no inbox panel; a null manager or
        // panel counts as closed.
        ScreenManager* screens = ScreenManager::Instance();
        if (auto* inboxPanel = screens ? screens->GetScreen<notificationPanel>() : nullptr)
            if (inboxPanel->IsScreenEnabled()) {
                inboxPanel->Close();
                return;
            }
        if (BackButtonManager* back = BackButtonManager::Instance())
            back->RemoveScreen(BackButtonManager::ScreenType::challengeResult);
    });
    return inbox;
}

void RaiseChallengeInbox(const ChallengeInbox& inbox) {
    // Each call moves its node to the end of the siblings, so the last call decides what lies on
    // top.
    inbox.banner->node().SetAsLastSibling();
    inbox.results->node().SetAsLastSibling();
    inbox.notice->node().SetAsLastSibling();
}
