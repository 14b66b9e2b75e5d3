// Node builders with the game's look.
#include "ui/Widgets.h"

#include "platform/Input.h"

namespace ui {

// Creates the nodes that screens are assembled from, each added under the given parent and
// returned by reference for further changes. Panel, Label, Button and Toggle each set up one
// control, while Popup builds a hidden full-canvas layer with a card on it. Callers reach that
// card through CardOf to add content. Positions are offsets from the parent's centre.
qv::Node& Panel(qv::Node& parent, std::string name, qv::Vec2 position, qv::Vec2 size,
                qv::Color color, float cornerRadius) {
    qv::Node& n = parent.Add(std::move(name), qv::NodeKind::Panel);
    n.localPosition = position;
    n.size = size;
    n.visual.color = color;
    n.visual.cornerRadius = cornerRadius;
    return n;
}

qv::Node& Label(qv::Node& parent, std::string name, std::string text, qv::Vec2 position,
                qv::Vec2 size, float fontSize, qv::Color color, qv::TextAlign align) {
    qv::Node& n = parent.Add(std::move(name), qv::NodeKind::Label);
    n.localPosition = position;
    n.size = size;
    n.text.value = std::move(text);
    n.text.fontSize = fontSize;
    n.text.color = color;
    n.text.align = align;
    n.text.bestFit = true;
    return n;
}

qv::Node& Button(qv::Node& parent, std::string name, std::string caption, qv::Vec2 position,
                 qv::Vec2 size, qv::Color color, std::function<void()> onClick) {
    qv::Node& n = parent.Add(std::move(name), qv::NodeKind::Button);
    n.localPosition = position;
    n.size = size;
    n.visual.color = color;
    // Buttons under 72 high get fully rounded ends; taller ones stop at 36.
    n.visual.cornerRadius = std::min(size.y * 0.5f, 36.0f);
    n.text.value = std::move(caption);
    // A height of 100 gives size 42; from about 124 up the text stays at 52.
    n.text.fontSize = std::min(size.y * 0.42f, 52.0f);
    n.text.color = Palette::OnDark;
    n.text.bold = true;
    n.text.bestFit = true;
    n.control.onClick = std::move(onClick);
    return n;
}

qv::Node& Toggle(qv::Node& parent, std::string name, std::string caption, qv::Vec2 position,
                 bool isOn, std::function<void(bool)> onChanged) {
    // `name` is copied here and for the caption, and moved only into the toggle below. Moving it
    // earlier would spoil the later names.
    qv::Node& row = parent.Add(name + "Row", qv::NodeKind::Panel);
    row.localPosition = position;
    row.size = {760, 110};
    Label(row, name + "Caption", std::move(caption), {-120, 0}, {500, 90}, 46, Palette::Ink,
          qv::TextAlign::Left);
    qv::Node& t = row.Add(std::move(name), qv::NodeKind::Toggle);
    // In the 760-wide row, which reaches from -380 to 380, the toggle covers 205 to 375 and the
    // caption -370 to 130, so they do not overlap.
    t.localPosition = {290, 0};
    t.size = {170, 84};
    t.visual.cornerRadius = 42;
    t.visual.color = Palette::Positive;
    t.control.isOn = isOn;
    t.control.onValueChanged = std::move(onChanged);
    return t;
}

qv::Node& Popup(qv::Node& parent, std::string name, qv::Vec2 cardSize, std::string title) {
    qv::Node& root = parent.Add(std::move(name), qv::NodeKind::Panel);
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    root.visual.color = Palette::Dim;
    root.blocksPointer = true;
    // Starts hidden; activating the screen on this node shows it.
    root.SetActive(false);
    qv::Node& card = Panel(root, "card", {0, 0}, cardSize, Palette::Card, 40);
    card.visual.outlineColor = Palette::CardLine;
    card.visual.outlineWidth = 4;
    card.blocksPointer = true;
    // An empty title adds no label. On a card 620 high the title's centre is at 310 - 90 = 220, so
    // its 100-high box ends 40 below the card's top edge.
    if (!title.empty())
        Label(card, "title", std::move(title), {0, cardSize.y * 0.5f - 90}, {cardSize.x - 80, 100},
              62, Palette::Ink)
            .text.bold = true;
    return root;
}

// `popup` must come from Popup, which names the child looked up here; the result is dereferenced
// without a check.
qv::Node& CardOf(qv::Node& popup) {
    return *popup.Find("card");
}

}  // namespace ui
