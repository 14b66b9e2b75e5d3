// A one-line text entry fed by the keyboard.
#include "ui/TextField.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "ui/Widgets.h"

namespace {

// Edits one line of UTF-8 text from the keyboard input of the field that holds the focus.
// `focusedField` is shared by every field, and Update returns at once for the others. Focus moves
// the pointer and discards pending input; Update then applies backspaces, typed bytes and enter,
// in that order. Show redraws the label and outline from the value and focus.
TextField* focusedField = nullptr;

// Bytes of the form 10xxxxxx continue a UTF-8 character: in "é" (C3 A9) the test is true for A9
// only.
bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

size_t TextField::CharacterCount(std::string_view text) {
    size_t n = 0;
    for (unsigned char c : text)
        if (!IsContinuation(c)) ++n;
    return n;
}

std::string TextField::DropLastCharacter(std::string text) {
    // Continuation bytes go first, then the lead byte: "aé" (61 C3 A9) loses A9, then C3, and
    // leaves "a".
    while (!text.empty() && IsContinuation(static_cast<unsigned char>(text.back())))
        text.pop_back();
    if (!text.empty()) text.pop_back();
    return text;
}

// Strips spaces only; tabs and line breaks at the ends stay.
std::string TextField::Trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// Stores the value as given: `accepts` and `maxCharacters` apply only to typed text.
void TextField::SetValue(std::string value) {
    value_ = std::move(value);
    Show();
}

bool TextField::focused() const {
    return focusedField == this;
}

void TextField::Focus() {
    TextField* before = focusedField;
    focusedField = this;
    // Text typed before the field had the keyboard is not for it.
    qv::Input& input = engine().input();
    input.TakeTypedText();
    input.TakeBackspaces();
    input.TakeTextSubmit();
    // The focus has already moved, so this redraws the previous field with its unfocused outline.
    if (before && before != this) before->Show();
    Show();
}

void TextField::OnDisable() {
    if (focusedField == this) focusedField = nullptr;
}

// Clears the shared pointer so it cannot outlast the field.
void TextField::OnDestroy() {
    if (focusedField == this) focusedField = nullptr;
}

void TextField::Update() {
    if (focusedField != this) return;
    qv::Input& input = engine().input();
    bool changed = false;
    // Backspaces beyond the start of the value are dropped, and they apply before this frame's
    // typed text.
    for (int n = input.TakeBackspaces(); n > 0 && !value_.empty(); --n) {
        value_ = DropLastCharacter(std::move(value_));
        changed = true;
    }
    for (char c : input.TakeTypedText()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) continue;  // control characters typed by accident
        if (accepts && !accepts(c)) continue;
        // The limit is tested only where a character starts, so a multi-byte one is not cut. With
        // a limit of 3 and "ab", C3 is added, making 3 characters, and A9 still follows. The next
        // character ends the loop, dropping the rest of the frame's text.
        if (!IsContinuation(byte) && CharacterCount(value_) >= maxCharacters) break;
        value_.push_back(c);
        changed = true;
    }
    if (changed) Show();
    // Enter comes last so that the handler sees the text typed in the same frame.
    if (input.TakeTextSubmit() && onSubmit) onSubmit();
}

void TextField::Show() {
    if (!valueText) return;
    const bool empty = value_.empty();
    valueText->text.value = empty ? placeholder : value_;
    valueText->text.color = empty ? ui::Palette::Disabled : ui::Palette::Ink;
    node().visual.outlineColor = focused() ? ui::Palette::Secondary : ui::Palette::CardLine;
}

TextField& BuildTextField(qv::Node& parent, const std::string& name, std::string placeholder,
                          qv::Vec2 position, qv::Vec2 size, std::function<void()> onTap) {
    qv::Node& box = ui::Button(parent, name, "", position, size, qv::Color::White());
    box.visual.cornerRadius = 20;
    box.visual.outlineColor = ui::Palette::CardLine;
    box.visual.outlineWidth = 4;
    auto& field = box.AddComponent<TextField>();
    field.placeholder = std::move(placeholder);
    field.valueText =
        &ui::Label(box, "valueText", field.placeholder, {0, 0}, {size.x - 60, size.y - 20}, 42,
                   ui::Palette::Disabled, qv::TextAlign::Left);
    box.control.onClick = [&field, onTap = std::move(onTap)] {
        if (onTap) onTap();
        field.Focus();
    };
    return field;
}
