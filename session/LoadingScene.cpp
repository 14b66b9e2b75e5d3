// The start-up loading overlay.
#include "session/LoadingScene.h"

#include "platform/Engine.h"
#include "platform/Node.h"

const std::array<std::string, LoadingScene::kTipCount>& DefaultLoadingTips() {
    // Built once, on the first call, so the returned reference stays valid afterwards.
    static const std::array<std::string, LoadingScene::kTipCount> tips = {
        "Draw a word through the letters on the wheel to fill it in.",
        "Tap a cell twice to switch between the across and the down word.",
        "A hint reveals one letter for 25 coins.",
        "Out of coins? Watch a short video for 25 free coins.",
        "Every level you finish for the first time pays 250 coins.",
        "Memory mode hides the clues: buy one with a hint when you are stuck.",
        "Come back every day for your daily bonus.",
        "Finish level 5, 10, 15 ... of a topic to unlock a bonus quiz.",
        "Challenge a friend: both play the same puzzle, the faster one wins the coins.",
        "Maths topics use numbers instead of letters.",
        "Type single letters on the keyboard below the wheel.",
        "Your progress is saved after every word, so you can stop at any time.",
        "Continue an unfinished level from the home screen.",
        "The night theme can be unlocked in the settings.",
        "Shuffle the wheel when you cannot see the word.",
        "Solve crosswords, learn words and earn coins!",
    };
    return tips;
}

// Three draws of r in ten use k, the others give the last tip: r = 9, k = 3 gives tip 3, while r =
// 7, k = 3 gives tip 15. As k can be 15 too, the last tip comes up about 72% of the time.
int LoadingScene::TipFor(int r, int k) {
    return r >= 8 ? k : kTipCount - 1;
}

void LoadingScene::OnEnable() {
    if (!parentObject) parentObject = &node();
    // Only the first entry is tested, so a custom list must have its first tip filled in or the
    // defaults replace it whole.
    if (tipSystem.front().empty()) tipSystem = DefaultLoadingTips();
    maxValue = 100;
    value = 0;
    qv::Random& random = engine().random();
    // The upper bound is excluded: r is 1 to 10 and k is 0 to 15, a valid index.
    const int r = random.Range(1, 11);
    const int k = random.Range(0, kTipCount);
    if (tips) tips->text.value = tipSystem[static_cast<size_t>(TipFor(r, k))];
    if (loader) loader->visual.fillAmount = 0;
    StartCoroutine(Fill());
}

// A hundred waits of 0.015 seconds make at least 1.5 seconds in total.
qv::Routine LoadingScene::Fill() {
    for (int step = 0; step < static_cast<int>(maxValue); ++step) {
        co_await qv::WaitForSeconds(kStepSeconds);
        value += 1;
        if (loader) loader->visual.fillAmount = value / maxValue;
    }
    // The exact comparison works because whole numbers this small add up without rounding in a
    // float.
    if (value == 100 && parentObject) parentObject->SetActive(false);
}
