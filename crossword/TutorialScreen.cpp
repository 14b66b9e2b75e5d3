// Layout, canvas units (y up, origin at the centre): the panels' cards lie over the pan and the
// keyboard (y -870 .. -250) so that the board and the clue area above stay readable; the skip
// button sits at the bottom edge, above every other tutorial part.
#include "crossword/TutorialScreen.h"

#include <string>

#include "crossword/GridManager.h"
#include "crossword/LineDrawTutorial.h"
#include "crossword/SkipTutorial.h"
#include "crossword/TutorialScript.h"
#include "crossword/TutorialViewMask.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {

constexpr qv::Vec2 kCardAt{0, -515};
constexpr qv::Vec2 kCardSize{980, 560};
constexpr qv::Color kPanelDim{10, 14, 30, 110};
constexpr qv::Color kMaskDim{10, 14, 30, 165};
constexpr float kHandSide = 150;

struct PanelTexts {
    const char* title;
    const char* word;
    const char* maths;
    const char* button;
};

// One tutorial panel: a light dimmer that catches touches and a card over the pan.
qv::Node& TutorialPanel(qv::Node& parent, const char* name, const PanelTexts& texts,
                        std::function<void()> onNext, qv::Node** textOut = nullptr) {
    qv::Node& popup = ui::Popup(parent, name, kCardSize, texts.title);
    popup.visual.color = kPanelDim;
    qv::Node& card = ui::CardOf(popup);
    card.localPosition = kCardAt;
    qv::Node& word =
        ui::Label(card, "text", texts.word, {0, 45}, {880, 230}, 46, ui::Palette::InkSoft);
    if (textOut) *textOut = &word;
    if (texts.maths) {
        word.tag = TutorialScript::kWordTag;
        ui::Label(card, "mathsText", texts.maths, {0, 45}, {880, 230}, 46, ui::Palette::InkSoft)
            .tag = TutorialScript::kMathsTag;
    }
    ui::Button(card, std::string(name) + "Button", texts.button, {0, -180}, {440, 120},
               ui::Palette::Positive, std::move(onNext));
    return popup;
}

TutorialViewMask& Mask(qv::Node& parent, const char* name, qv::Color cover, qv::Color frame,
                       bool blocks) {
    qv::Node& n = parent.Add(name);
    n.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    auto& mask = n.AddComponent<TutorialViewMask>();
    mask.cover = cover;
    mask.frame = frame;
    mask.blocksTouches = blocks;
    n.SetActive(false);
    return mask;
}

// The pointing hand: its node is the fingertip; the picture (with a shadow, so that it reads on
// white cells and on the dark pan) hangs below it.
qv::Node& Hand(qv::Node& parent) {
    qv::Node& hand = parent.Add("hand");
    hand.size = {kHandSide, kHandSide};
    const qv::Vec2 picture{kHandSide * 0.06f, -kHandSide * 0.49f};
    qv::Node& shadow = ui::Panel(hand, "handShadow", picture + qv::Vec2{7, -7},
                                 {kHandSide, kHandSide}, {10, 14, 30, 150});
    shadow.visual.sprite = std::string(Sprites::Hand);
    qv::Node& image =
        ui::Panel(hand, "handImage", picture, {kHandSide, kHandSide}, ui::Palette::Primary);
    image.visual.sprite = std::string(Sprites::Hand);
    hand.SetActive(false);
    return hand;
}

}  // namespace

TutorialScript& BuildTutorial(qv::Node& screen, GridManager& grid) {
    qv::Node& root = screen.Add("TutorialScript");
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    auto& tutorial = root.AddComponent<TutorialScript>();
    tutorial.completed = "true";
    tutorial.grid = &grid;
    TutorialScript* t = &tutorial;

    // The demonstration: its line beneath the pan's tiles, as a player's is, then the hand above
    // everything.
    qv::Node& line = screen.Add("demonstrationLine", qv::NodeKind::Line);
    line.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    line.line.width = 22;
    line.line.color = {255, 214, 90, 235};
    if (grid.pan && grid.pan->node().parent() == &screen)
        line.SetSiblingIndex(grid.pan->node().SiblingIndex());
    auto& demo = line.AddComponent<LineDrawTutorial>();
    demo.grid = &grid;
    demo.pan = grid.pan;
    demo.textPreview = grid.textPreview;
    demo.tutorialScript = t;
    tutorial.lineDrawTutorial = &demo;

    // The tap stage: the mask dims all but a window of the board; the blockers let only the cell
    // to tap take a touch (the first also covers everything during the demonstration).
    tutorial.mask = &Mask(root, "mask", kMaskDim, ui::Palette::Primary, false);
    tutorial.mask->margin = 10;
    qv::Node& hint = ui::Label(root, "tapHint", "", {0, -520}, {960, 120}, 52, ui::Palette::OnDark);
    hint.text.bold = true;
    hint.visual.color = {24, 34, 68, 235};
    hint.visual.cornerRadius = 40;
    hint.SetActive(false);
    tutorial.tapHint = &hint;
    tutorial.Blocker1 = &Mask(root, "Blocker1", qv::Color::Clear(), qv::Color::Clear(), true);
    tutorial.Blocker2 = &Mask(root, "Blocker2", qv::Color::Clear(), qv::Color::Clear(), true);
    tutorial.hand = &Hand(root);
    demo.hand = tutorial.hand;

    tutorial.firstPanel = &TutorialPanel(
        root, "firstPanel",
        {"HOW TO PLAY",
         "Fill the crossword one word at a time. The clue of the highlighted word is shown just "
         "below the board.",
         "Fill the grid one answer at a time. The sums of the highlighted answer are shown just "
         "below the board.",
         "NEXT"},
        [t] { t->SecondPanel(); });
    tutorial.secondPanel = &TutorialPanel(
        root, "secondPanel",
        {"DRAW THE WORD",
         "Slide your finger through the word's letters on the wheel, in order, and lift it.",
         "Slide your finger through the answer's numbers on the wheel, in order, and lift it.",
         "SHOW ME"},
        [t] { t->ThirdPanel(); });
    tutorial.fourthPanel = &TutorialPanel(
        root, "fourthPanel",
        {"WELL DRAWN!",
         "The word is filled in on the board. To choose another word, tap one of its cells.",
         "The answer is filled in on the board. To choose another answer, tap one of its cells.",
         "TRY IT"},
        [t] { t->Intermediate2(); });
    tutorial.thirdPanel = &TutorialPanel(
        root, "thirdPanel", {"YOU ARE READY", "", nullptr, "PLAY"}, [t] { t->Exit(); },
        &tutorial.thirdPanelText);
    tutorial.thirdPanelText->text.fontSize = 56;
    tutorial.thirdPanelText->text.bold = true;
    tutorial.thirdPanelText->text.color = ui::Palette::Ink;

    qv::Node& skip = ui::Button(root, "SkipTutorial", "SKIP TUTORIAL", {0, -890}, {400, 90},
                                ui::Palette::Secondary);
    auto& skipper = skip.AddComponent<SkipTutorial>();
    skipper.completed = "true";
    skipper.tutorialScript = t;
    tutorial.skipTutorial = &skipper;
    skip.SetActive(false);

    grid.tutorialCellTapped = [t] { t->CheckClicks(); };
    grid.hideTutorialHand = [t] { t->DisableHand(); };
    return tutorial;
}
