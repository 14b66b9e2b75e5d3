// The drawing's preview strip.
#include "crossword/TextPreview.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Engine.h"
#include "platform/Services.h"
#include "session/AudioManager.h"

namespace {

// Takes the preview strip from a drawing to its verdict and off the screen. SetIndexes turns slots
// into tokens and text, SetAnswerColor or SetWrongColor records the verdict, and FadeOut picks the
// exit from it. FlyTowards must come after SetAnswerColor, which drops any earlier target, and
// before FadeOut. Tweens and coroutines both change the node's look and place, so FadeIn and an
// emptied text stop what is still running.
constexpr float kShakeAmplitude = 26;  // canvas units
constexpr float kShakeTurns = 3;       // full swings in a shake
constexpr float kFlyEndScale = 0.55f;  // the strip shrinks as it flies

}  // namespace

void TextPreview::Awake() {
    // Taken once; ResetPlace and Shake return to this spot even if the node is moved later.
    home_ = node().localPosition;
}

void TextPreview::CreateStringArray() {
    // Empties the slot tokens only; the text on show stays.
    word = {};
}

void TextPreview::SetIndexes(const std::vector<int>& slots) {
    if (AudioManager* audio = AudioManager::Instance()) audio->LetterSelected();
    returnString.clear();
    std::string shown;
    for (int slot : slots) {
        // Slots outside 0 to 9 are skipped: {3, 12, 0} shows the tokens of slots 3 and 0.
        if (slot < 0 || slot >= static_cast<int>(word.size())) continue;
        const std::string& token = word[static_cast<size_t>(slot)];
        if (!shown.empty()) shown += separator;
        shown += token;
        returnString.push_back(token);
    }
    SetText(shown);
    node().visual.color = defaultColor;
    // A strip still fading from the last word is stopped and made opaque again.
    if (!shown.empty() && node().live()) {
        engine().tweens().Stop(node());
        node().alpha = 1;
    }
}

void TextPreview::SetText(const std::string& value) {
    if (text) text->text.value = value;
    FitWidth();
    // An empty strip is never shown: nothing sits in the pan's middle while nothing is drawn.
    if (value.empty() && node().live()) {
        // Stopped before ResetPlace, or a running shake or flight would move the strip away again.
        StopAllCoroutines();
        engine().tweens().Stop(node());
        node().alpha = 0;
        verdict_ = Verdict::None;
        ResetPlace();
    }
}

const std::string& TextPreview::GetText() const {
    // Static, so the returned reference stays valid when there is no label.
    static const std::string empty;
    return text ? text->text.value : empty;
}

void TextPreview::ClearText() {
    SetText({});
}

void TextPreview::SetActive(bool active) {
    node().SetActive(active);
}

void TextPreview::FadeIn() {
    if (verdict_ != Verdict::None) {  // a new drawing replaces the verdict on its way out
        StopAllCoroutines();
        verdict_ = Verdict::None;
        ResetPlace();
    }
    engine().tweens().Stop(node());
    // Shows the strip at once, without a tween.
    node().alpha = GetText().empty() ? 0.0f : 1.0f;
}

void TextPreview::FadeOut() {
    if (GetText().empty()) {
        node().alpha = 0;
        return;
    }
    if (verdict_ == Verdict::Wrong) {
        StartCoroutine(Shake());
        return;
    }
    // A right word without a target falls through to the plain fade.
    if (verdict_ == Verdict::Right && hasFlyTarget_) {
        StartCoroutine(Fly());
        return;
    }
    engine().tweens().Fade(node(), 1, 0, kFadeSeconds);
}

void TextPreview::SetAnswerColor() {
    node().visual.color = answerColor;
    verdict_ = Verdict::Right;
    hasFlyTarget_ = false;
}

void TextPreview::SetWrongColor() {
    node().visual.color = wrongColor;
    verdict_ = Verdict::Wrong;
}

void TextPreview::FlyTowards(qv::Vec2 target) {
    flyTarget_ = target;
    hasFlyTarget_ = true;
}

void TextPreview::ResetPlace() {
    node().localPosition = home_;
    node().scale = {1, 1};
}

qv::Routine TextPreview::Shake() {
    // A damped sideways shake, then the usual fade.
    const double start = engine().time().time();
    for (double t = 0; t < kShakeSeconds; t = engine().time().time() - start) {
        const double k = t / kShakeSeconds;
        // Three sine swings that shrink to nothing: at k = 1/12 the strip is about 23.8 units
        // right of home, at k = 1/4 it is 19.5 units left.
        const double swing = std::sin(k * kShakeTurns * 2 * std::numbers::pi) * (1 - k);
        node().localPosition = {home_.x + static_cast<float>(swing) * kShakeAmplitude, home_.y};
        co_await qv::NextFrame();
    }
    // The last frame seldom lands exactly on the end of the shake, so the place is set outright.
    node().localPosition = home_;
    engine().tweens().Fade(node(), 1, 0, kFadeSeconds);
}

qv::Routine TextPreview::Fly() {
    const qv::Vec2 from = node().localPosition;
    // The target is in canvas units but localPosition is relative to the parent, hence the
    // conversion.
    const qv::Vec2 to = node().parent() ? node().parent()->CanvasToLocal(flyTarget_) : flyTarget_;
    engine().tweens().Fade(node(), 1, 0, kFlySeconds);
    const double start = engine().time().time();
    for (double t = 0; t < kFlySeconds; t = engine().time().time() - start) {
        const float k = static_cast<float>(t / kFlySeconds);
        // Fast at first, then slowing: at half time the strip has covered 0.75 of the way and its
        // scale is 0.6625.
        const float eased = 1 - (1 - k) * (1 - k);
        node().localPosition = from + (to - from) * eased;
        const float s = 1 + (kFlyEndScale - 1) * eased;
        node().scale = {s, s};
        co_await qv::NextFrame();
    }
    // Arrived: gone from view; the next drawing starts from the pan again.
    node().alpha = 0;
    verdict_ = Verdict::None;
    // Done after the strip is transparent, so the jump back is not seen.
    ResetPlace();
}

void TextPreview::FitWidth() {
    if (!text || !node().live()) return;
    const float width =
        engine().textMeasurer().Width(text->text.value, text->text.fontSize, text->text.bold);
    // The strip is never narrower than it is high: at height 100, a text 30 wide gives 100 and a
    // text 200 wide gives 260.
    node().size.x = std::max(node().size.y, width + kPadding);
    text->size.x = node().size.x;
}
