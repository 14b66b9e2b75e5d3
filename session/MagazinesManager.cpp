// The topics panel.
#include "session/MagazinesManager.h"

#include <algorithm>

#include "platform/Node.h"
#include "session/GameManager.h"
#include "session/MagazineUnit.h"
#include "session/PuzzleLibrary.h"
#include "session/TopicProgress.h"
#include "session/Topics.h"
#include "ui/BackButtonManager.h"

// A challenge may use any topic; otherwise a card shows only if its kind, maths or words, matches
// the chosen one.
bool MagazinesManager::IsVisible(int position) {
    const GameManager& gm = GameManager::Main();
    if (gm.isChallengeMode) return true;
    return Topics::IsMaths(position) == gm.choosenMathsLevel;
}

void MagazinesManager::ShowCards() {
    const GameManager& gm = GameManager::Main();
    if (subtitle)
        subtitle->text.value = gm.isChallengeMode     ? "Pick the topic of your challenge"
                               : gm.choosenMathsLevel ? "Maths puzzles"
                                                      : "Word puzzles";
    // Visible cards fill rows of three from the top of the list, in library order.
    constexpr float kPitchX = kCardWidth + PuzzleLibrary::SPACE_BETWEEN_MAGAZINES_X;
    constexpr float kPitchY = kCardHeight + PuzzleLibrary::SPACE_BETWEEN_MAGAZINES_X;
    // Positions count from the list's centre, so its top edge is half its height up.
    const float top = cardsParent ? cardsParent->size.y / 2 : 0;
    int total = 0;
    // Counted ahead of the placing loop, because centring a short last row requires knowing how
    // many cards it will hold.
    for (MagazineUnit* card : allMagazines)
        total += IsVisible(card->indexedWith) ? 1 : 0;
    int shown = 0;
    const PuzzleLibrary* library = PuzzleLibrary::Instance();
    for (MagazineUnit* card : allMagazines) {
        const bool visible = IsVisible(card->indexedWith);
        card->node().SetActive(visible);
        if (!visible) continue;
        const int position = card->indexedWith;
        // Without a library the level count is 0, which makes the card hide its progress.
        card->ShowProgress(TopicProgress::Completed(position),
                           library ? TopicProgress::LevelCount(library->DataFile(position)) : 0);
        // Counts shown cards, not list positions, so hidden cards leave no gaps.
        const int column = shown % kCardsPerRow;
        const int row = shown / kCardsPerRow;
        // A short last row is centred.
        const int inRow = std::min(kCardsPerRow, total - row * kCardsPerRow);
        // With 11 visible cards the fourth row holds 11 - 9 = 2, so middle is 0.5 and they sit
        // half a pitch left and right of the centre. A full row has middle 1 and puts its second
        // card at x = 0.
        const float middle = static_cast<float>(inRow - 1) / 2;
        card->node().localPosition = {
            (static_cast<float>(column) - middle) * kPitchX,
            top - kCardHeight / 2 - 10 - static_cast<float>(row) * kPitchY};
        ++shown;
    }
    if (cardsParent) {
        // Rounds up, so a partly filled row counts in full: 11 cards give 13 / 3 = 4 rows.
        const int rows = (shown + kCardsPerRow - 1) / kCardsPerRow;
        cardsParent->scroll.contentHeight = static_cast<float>(rows) * kPitchY + 20;
        // Goes back to the top, as an old offset may lie beyond a list that is now shorter.
        cardsParent->scroll.offset = 0;
    }
}

// Hidden cards are passed over; the result is null when no shown card has its description open.
MagazineUnit* MagazinesManager::OpenDescription() const {
    for (MagazineUnit* card : allMagazines)
        if (card->node().activeSelf() && card->DescriptionShown()) return card;
    return nullptr;
}

void MagazinesManager::OnEnable() {
    ShowCards();
    CancelInvoke("Register");
    // The state is tested when the delay ends, not when it starts, so a panel closed or already
    // registered by then adds no entry.
    Invoke("Register", kRegisterDelay, [this] {
        if (registered_ || !isActiveAndEnabled()) return;
        if (BackButtonManager* back = BackButtonManager::Instance()) {
            back->RegisterScreen(BackButtonManager::ScreenType::magazine);
            registered_ = true;
        }
    });
}

void MagazinesManager::OnDisable() {
    // Closing within the delay stops the registration before it happens; the flag is then still
    // false and there is nothing to remove.
    CancelInvoke("Register");
    if (!registered_) return;
    registered_ = false;
    if (BackButtonManager* back = BackButtonManager::Instance())
        back->RemoveScreen(BackButtonManager::ScreenType::magazine);
}
