// A topic card.
#include "session/MagazineUnit.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/Node.h"
#include "session/AudioManager.h"
#include "session/IndicationMarks.h"
#include "session/PuzzleLibrary.h"
#include "session/SetLevel.h"

// The order is the library order: Start picks an entry by indexedWith, so moving a line gives two
// topics the wrong text.
std::array<std::string, Topics::kCount> MagazineUnit::DefaultDescriptions() {
    return {
        "Harder everyday words: longer answers and trickier clues.",
        "The body, health and medicine.",
        "Countries, capitals, rivers and the world around us.",
        "Parts of speech, tenses and the rules of English.",
        "Games, athletes and the words of the field.",
        "Short, common words to start with.",
        "A step up: everyday words with a twist.",
        "Physics, chemistry, biology and the stars.",
        "The hardest words of all, for true wordsmiths.",
        "Fill the grid with the answers to simple sums.",
        "Bigger numbers and harder sums.",
    };
}

void MagazineUnit::Start() {
    if (Topics::IsValidPosition(indexedWith) && descriptionText)
        descriptionText->text.value = descriptions[static_cast<size_t>(indexedWith)];
    SetLevel::num = indexedWith;
}

void MagazineUnit::OnLoadMagazineContent() {
    if (mark) mark->SetTopicMark();
    if (PuzzleLibrary* library = PuzzleLibrary::Instance()) library->OnMagazineSelected(*this);
}

void MagazineUnit::ShowDescription() {
    PlayTapSound();
    if (!descriptionPanel) return;
    // Without this, a close still pending from an earlier touch would shut a description that has
    // just been reopened.
    CancelInvoke("HideDescription");
    descriptionPanel->SetActive(!descriptionPanel->activeSelf());
}

bool MagazineUnit::DescriptionShown() const {
    return descriptionPanel && descriptionPanel->activeSelf();
}

void MagazineUnit::HideDescription() {
    CancelInvoke("HideDescription");
    if (descriptionPanel) descriptionPanel->SetActive(false);
}

void MagazineUnit::ShowProgress(int done, int levels) {
    const bool known = levels > 0;
    // The inner max keeps the upper limit from falling below 0, since clamp needs ordered limits.
    // With 32 levels, 40 done is shown as 32/32 and a full bar.
    done = std::clamp(done, 0, std::max(levels, 0));
    if (progressBar) {
        // The bar's parent is hidden along with it, so no empty frame remains when the count is
        // unknown.
        if (progressBar->parent()) progressBar->parent()->SetActive(known);
        // The test also avoids a division by zero, and the cast keeps the fraction: 12 of 32 fills
        // 0.375.
        progressBar->visual.fillAmount = known ? static_cast<float>(done) / levels : 0;
    }
    if (progressText) {
        progressText->SetActive(known);
        progressText->text.value = std::to_string(done) + "/" + std::to_string(levels);
    }
}

void MagazineUnit::Update() {
    // While the description is open, the next touch anywhere closes it a moment later.
    if (!DescriptionShown() || !engine().input().GetPointerDown()) return;
    // A further touch during the delay neither restarts it nor plays the sound again.
    if (IsInvoking("HideDescription")) return;
    PlayTapSound();
    // If the touch was on the info button, ShowDescription cancels this timer and closes the panel
    // itself, provided it runs within the delay.
    Invoke("HideDescription", kDescriptionCloseDelay, [this] { HideDescription(); });
}

// Also drops the pending close, so a card that is shown again starts with its description shut.
void MagazineUnit::OnDisable() {
    HideDescription();
}
