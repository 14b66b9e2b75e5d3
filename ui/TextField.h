// TextField: a one-line text entry. Tapping the field gives it the keyboard; while it has it, the
// text typed on the desktop's keyboard (Input's typed text, backspaces and enter) edits its value.
// One field of the running game has the keyboard at a time. The field shows its value in its
// `valueText` label, or the placeholder in a softer colour while empty.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Component.h"
#include "platform/Math.h"

namespace qv {
class Node;
}

class TextField : public qv::Component {
  public:
    qv::Node* valueText = nullptr;  // the label that shows the value
    std::string placeholder;
    size_t maxCharacters = 64;
    std::function<bool(char)> accepts;  // which typed bytes are kept (all printable when empty)
    std::function<void()> onSubmit;     // enter was pressed while it had the keyboard

    const std::string& value() const { return value_; }
    void SetValue(std::string value);
    void Focus();  // takes the keyboard (the field's button does it)
    bool focused() const;

    // `text` with its last UTF-8 character removed, the number of characters in `text`, and
    // `text` without the spaces at its ends.
    static std::string DropLastCharacter(std::string text);
    static size_t CharacterCount(std::string_view text);
    static std::string Trimmed(std::string_view text);

  protected:
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Show();
    std::string value_;
};

// Builds a field (a white box named `name` with the label "valueText") under `parent`. Tapping it
// focuses it; `onTap` (may be empty) runs first (the tap sound).
TextField& BuildTextField(qv::Node& parent, const std::string& name, std::string placeholder,
                          qv::Vec2 position, qv::Vec2 size, std::function<void()> onTap = {});
