// The library's topics: the cards, a topic tapped, and the challenge pick.
#include <string>

#include "accounts/UserSession.h"
#include "backend/RestApiMethods.h"
#include "crossword/XMLParser.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/GameManager.h"
#include "session/MagazineUnit.h"
#include "session/MagazinesManager.h"
#include "session/PuzzleLibrary.h"
#include "session/SetLevel.h"
#include "session/Topics.h"
#include "ui/BackButtonManager.h"
#include "ui/LoadingPanel.h"

using namespace com::Quorvelle::RESTApi;

// Cards and topics are paired by index and the loop stops at the shorter list, so their order must
// match.
void PuzzleLibrary::BuildMagazines() {
    for (size_t i = 0; i < magazineSample.size() && i < gameMagazinesLibrary.size(); ++i) {
        MagazineUnit& card = *magazineSample[i];
        const Magazine& topic = gameMagazinesLibrary[i];
        card.node().SetName("mag-" + topic.displayName);
        card.node().scale = {1, 1};
        // OnMagazineSelected takes the topic position from here, and it then selects the file, the
        // banner and the record.
        card.indexedWith = static_cast<int>(i);
        card.name = topic.displayName;
        card.logoSprite = topic.displayImage;
        if (card.logoDisplay) card.logoDisplay->visual.sprite = topic.displayImage;
        if (card.nameDisplay) card.nameDisplay->text.value = topic.displayName;
    }
}

// The answer goes straight to the GameManager and the callbacks hold no pointer to this component,
// so it may arrive after the library is gone. A failure keeps the earlier record.
void PuzzleLibrary::RequestMemoryLevels() {
    RestApiMethods::getInstance().GetCompletedLevels(
        1,
        [](BadRequestType kind) {
            qv::Log("library: the memory-mode levels could not be read: " +
                    std::to_string(kind.value()));
        },
        [](const CompleteUserLevelDetails& answer) {
            GameManager::Main().userCurrentLevelDetails = answer.user_level;
        });
}

void PuzzleLibrary::OnMagazineSelected(MagazineUnit& card) {
    const int position = card.indexedWith;
    // An invalid position is turned away before the loading panel or any session state is touched.
    if (!Topics::IsValidPosition(position)) return;
    ShowLoadingPanel();
    // The banner reads this when it becomes active, so it has to be set before the level list is
    // shown.
    SetLevel::num = position;
    PlayTapSound();
    GameManager& gm = GameManager::Main();
    gm.currentIndex = card.name;
    gm.choosenMathsLevel = Topics::IsMaths(position);
    if (card.isStackElement) {
        // No shipped topic is a stack; such a card would open its element's list here.
        qv::Log("library: stack topics are not shipped");
        // No request follows on this path, so nothing later would take the panel down.
        HideLoadingPanel();
        return;
    }
    RequestTopic(position);
}

void PuzzleLibrary::RequestTopic(int position) {
    // The answer may come after this component is destroyed. The lambda's own copy keeps the flag
    // readable, and it must be tested before any member is used.
    auto alive = alive_;
    // Taken before the request goes out and handed over with its answer, so that it marks when the
    // record was asked for.
    const BalanceAnswers::Ticket sent = BalanceAnswers::Sent();
    RestApiMethods::getInstance().GetUserDetail(
        [](BadRequestType kind) {
            // The loading panel's own time limit then offers the no-internet popup.
            qv::Log("library: the user record could not be read: " + std::to_string(kind.value()));
        },
        [this, alive, position, sent](const UserGetDetailResponse& detail) {
            if (!*alive) return;
            UserSession::ApplyUserDetail(detail, sent);
            GameManager& g = GameManager::Main();
            // The topic becomes current only once the record is in, and before OpenMagazine,
            // because HighestLevel looks up the current topic for the progress line.
            g.currentTopicIndex = position;
            g.topicId = static_cast<TopicId>(position);
            OpenMagazine(position);
        });
}

void PuzzleLibrary::OpenMagazine(int position) {
    // Comes first so that the early returns below also take the loading panel down.
    HideLoadingPanel();
    // at() throws for a position outside the list instead of reading past its end.
    const Magazine& topic = gameMagazinesLibrary.at(static_cast<size_t>(position));
    if (topic.isDeluxe || topic.isStack) return;
    if (GameManager::Main().isChallengeMode) {
        ChallengePick(position);
        return;
    }
    ShowTopics(false);
    // The topics were hidden before the file was tried, so a failed load switches back to them.
    if (!BuildLevelList(position)) ShowTopics(true);
}

void PuzzleLibrary::ChallengePick(int position) {
    SetLevel::num = position;
    ClearCurrentMagazine();
    if (!LoadTopicFile(position)) return;
    GameManager& gm = GameManager::Main();
    XMLParser& loader = XMLParser::Instance();
    const int count = static_cast<int>(loader.puzzles.size());
    // Without a challenge ID a new challenge is being set up and needs a puzzle; with one, the
    // puzzle is already fixed and is only checked.
    if (gm.ChallengeID <= 0) {
        if (gm.ChooseRandomChallenger) {
            ShowLoadingPanel();
            if (searchingPanel) searchingPanel->SetActive(true);
            // No puzzle is picked and no scene loaded here; the search panel takes over.
            return;
        }
        // The last puzzle of the file is never drawn; an empty range yields 0.
        gm.challengePuzzleNumber = engine().random().Range(0, count - 1);
        // The session and the loader must name the same puzzle. In a file of 20 the draw gives 0
        // to 18.
        loader.puzzleToLoad = gm.challengePuzzleNumber;
        gm.challengeModeType = 1;
    } else {
        // Checked against the file just loaded: of 20 puzzles, 19 is accepted and 20 refused,
        // which leaves the player in the library.
        if (gm.challengePuzzleNumber < 0 || gm.challengePuzzleNumber >= count) {
            qv::Log("library: the challenge's puzzle " + std::to_string(gm.challengePuzzleNumber) +
                    " is not in " + DataFile(position));
            return;
        }
        loader.puzzleToLoad = gm.challengePuzzleNumber;
    }
    engine().scenes().LoadScene("InGame");
}

void PuzzleLibrary::OnMagazineBackKey() {
    if (magazinesPanel)
        if (auto* topics = magazinesPanel->GetComponent<MagazinesManager>())
            if (MagazineUnit* open = topics->OpenDescription()) {
                PlayTapSound();
                open->HideDescription();
                return;
            }
    LeaveLibrary(false);
    if (BackButtonManager* back = BackButtonManager::Instance()) back->ClearScreenList();
}
