// The drawing's preview strip.
#include "crossword/TextPreview.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Services.h"
#include "session/AudioManager.h"

void TextPreview::CreateStringArray() {
    word = {};
}

void TextPreview::SetIndexes(const std::vector<int>& slots) {
    if (AudioManager* audio = AudioManager::Instance()) audio->LetterSelected();
    returnString.clear();
    std::string shown;
    for (int slot : slots) {
        if (slot < 0 || slot >= static_cast<int>(word.size())) continue;
        const std::string& token = word[static_cast<size_t>(slot)];
        shown += token;
        returnString.push_back(token);
    }
    SetText(shown);
    node().visual.color = defaultColor;
}

void TextPreview::SetText(const std::string& value) {
    if (text) text->text.value = value;
    FitWidth();
}

const std::string& TextPreview::GetText() const {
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
    engine().tweens().Stop(node());
    node().alpha = 1;
}

void TextPreview::FadeOut() {
    engine().tweens().Fade(node(), 1, 0, kFadeSeconds);
}

void TextPreview::SetAnswerColor() {
    node().visual.color = answerColor;
}

void TextPreview::SetWrongColor() {
    node().visual.color = wrongColor;
}

void TextPreview::FitWidth() {
    if (!text || !node().live()) return;
    const float width =
        engine().textMeasurer().Width(text->text.value, text->text.fontSize, text->text.bold);
    node().size.x = std::max(node().size.y, width + kPadding);
    text->size.x = node().size.x;
}
