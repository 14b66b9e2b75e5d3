// Layout, canvas units (y up, origin at the centre). The quiz covers the board:
//   y  820          title
//   y  700          question number (left), lives (right)
//   y  600          countdown bar and seconds left; the score below it
//   y  300          the question
//   y  -40 .. -580  four answer buttons
#include "bonus/BonusGameScreen.h"

#include <string>

#include "bonus/BonusGameBtnController.h"
#include "bonus/BonusGameManager.h"
#include "platform/Input.h"
#include "platform/Node.h"
#include "ui/Sprites.h"
#include "ui/Widgets.h"

namespace {

// Builds the quiz's three panels under one root node and leaves the manager pointers to the parts
// that change during play. BuildBonusGame adds the BonusGameManager component before calling the
// builders, because each of them writes into its fields; the offer, the quiz and the results then
// follow as siblings. Button handlers hold the manager as a plain pointer and only pass the tap
// on, so scoring, timing and state stay out of the layout.
constexpr int kButtons = 4;
// From one button's centre to the next. The buttons are 150 high, which leaves a gap of 30: with
// the holder at y -40 the centres fall at -40, -220, -400 and -580.
constexpr float kButtonPitch = 180;
constexpr qv::Color kTrack{18, 26, 52, 255};
// White at 50 of 255, about a fifth opaque, so that a lost heart stays visible but can't be taken
// for a life.
constexpr qv::Color kLostLife{255, 255, 255, 50};
constexpr qv::Color kThemeDark{8, 10, 18, 255};  // the scenes' second-theme layer

// The manager gets the popup's own node rather than its card, so showing or hiding `playPanel`
// takes the whole popup along.
void BuildOffer(qv::Node& parent, BonusGameManager& quiz) {
    qv::Node& popup = ui::Popup(parent, "playPanel", {900, 980}, "BONUS QUIZ");
    qv::Node& card = ui::CardOf(popup);
    BonusGameManager* q = &quiz;
    ui::Panel(card, "icon", {0, 250}, {190, 190}, ui::Palette::Primary).visual.sprite =
        std::string(Sprites::Trophy);
    // The numbers in this text are typed out, not taken from kRightPoints, kWrongPoints and
    // kLives; a change to those constants has to be repeated here.
    ui::Label(card, "message",
              "Answer each question before its time runs out. A right answer scores 10, a "
              "wrong or late one costs 5 and a life. You have three lives; your score is paid "
              "in coins.",
              {0, -20}, {800, 320}, 42, ui::Palette::InkSoft);
    ui::Button(card, "StartGame", "PLAY", {0, -260}, {520, 130}, ui::Palette::Positive,
               [q] { q->StartGame(); });
    ui::Button(card, "NotNow", "NOT NOW", {0, -400}, {360, 100}, ui::Palette::Disabled,
               [q] { q->NotNow(); });
    quiz.playPanel = &popup;
}

// Parts are added from back to front: the theme layer comes first, so that it tints the background
// and leaves the texts, hearts and buttons added after it clear.
void BuildQuiz(qv::Node& parent, BonusGameManager& quiz) {
    qv::Node& panel = ui::Panel(parent, "bonusGamePanel", {0, 0},
                                {qv::kCanvasWidth, qv::kCanvasHeight}, ui::Palette::Background);
    // The panel fills the canvas and takes the pointer itself, so that a tap between the answer
    // buttons doesn't reach the board underneath.
    panel.blocksPointer = true;
    // The second theme darkens the quiz as it darkens the board (the quiz sets its opacity).
    quiz.themeLayer = &ui::Panel(panel, "foreground", {0, 0}, {qv::kCanvasWidth, qv::kCanvasHeight},
                                 kThemeDark.WithAlpha(0));
    ui::Label(panel, "title", "BONUS QUIZ", {0, 820}, {900, 120}, 76, ui::Palette::Primary)
        .text.bold = true;
    quiz.questionNumber = &ui::Label(panel, "questionNumber", "", {-230, 700}, {560, 90}, 50,
                                     ui::Palette::OnDark, qv::TextAlign::Left);
    quiz.questionNumber->text.bold = true;
    for (int k = 0; k < BonusGameManager::kLives; ++k) {
        // Centres at x 250, 350 and 450. Hearts 84 wide leave 16 between them, and the last one
        // ends at 492.
        const qv::Vec2 at{250.0f + 100.0f * static_cast<float>(k), 700};
        // An empty heart under each life shows where a lost one was.
        ui::Panel(panel, "lifeSlot:" + std::to_string(k), at, {84, 84}, kLostLife).visual.sprite =
            std::string(Sprites::Heart);
        // Only this upper heart goes into `lifeImages`, from left to right. Hiding entry k
        // uncovers the faint slot at the same place, so the slot itself never has to change.
        qv::Node& life =
            ui::Panel(panel, "life:" + std::to_string(k), at, {84, 84}, ui::Palette::Negative);
        life.visual.sprite = std::string(Sprites::Heart);
        quiz.lifeImages.push_back(&life);
    }
    // The track runs from x -490 to 370 and the clock from 385 to 495, so the two keep 15 apart;
    // widening either one means moving the other.
    qv::Node& track = ui::Panel(panel, "timeTrack", {-60, 600}, {860, 40}, kTrack, 20);
    // The fill is a child of the track with the same size, so it starts as a full bar.
    // `timeSlider` points at this fill, not at the track.
    qv::Node& bar = ui::Panel(track, "timeSlider", {0, 0}, {860, 40}, ui::Palette::Primary, 20);
    quiz.timeSlider = &bar;
    // A corner radius of 55, half the side of 110, turns the square into a circle.
    qv::Node& clock = ui::Panel(panel, "timeCircle", {440, 600}, {110, 110}, kTrack, 55);
    quiz.timeText = &ui::Label(clock, "timeText", "", {0, 0}, {100, 80}, 50, ui::Palette::OnDark);
    quiz.timeText->text.bold = true;
    ui::Label(panel, "scoreCaption", "SCORE", {-90, 520}, {200, 60}, 36, ui::Palette::OnDark,
              qv::TextAlign::Right);
    // The caption is right-aligned up to x 10 and the number left-aligned from x 30, so the gap
    // stays the same however many digits or a minus sign the score has.
    quiz.scoreText = &ui::Label(panel, "scoreText", "0", {130, 520}, {200, 60}, 44,
                                ui::Palette::Primary, qv::TextAlign::Left);
    quiz.scoreText->text.bold = true;

    qv::Node& questionCard =
        ui::Panel(panel, "questionCard", {0, 300}, {980, 340}, ui::Palette::Card, 36);
    quiz.questionText =
        &ui::Label(questionCard, "questionText", "", {0, 0}, {900, 300}, 58, ui::Palette::Ink);
    quiz.questionText->text.bold = true;

    qv::Node& holder = panel.Add("OptionsHolder");
    holder.localPosition = {0, -40};
    quiz.OptionsHolder = &holder;
    BonusGameManager* q = &quiz;
    for (int k = 0; k < kButtons; ++k) {
        // No click handler is passed here. The component added below gets the manager instead, and
        // taps reach the quiz through it.
        qv::Node& b = ui::Button(holder, "BonusGameBtnController:" + std::to_string(k), "",
                                 {0, -kButtonPitch * static_cast<float>(k)}, {920, 150},
                                 BonusGameBtnController::kPlain);
        b.visual.outlineColor = ui::Palette::CardLine;
        b.visual.outlineWidth = 3;
        b.text.fontSize = 46;
        b.text.color = BonusGameBtnController::kPlainLabel;
        auto& button = b.AddComponent<BonusGameBtnController>();
        // A button carries its caption in its own text, so the label is the button node itself and
        // not a child.
        button.label = &b;
        button.bonusGameManager = q;
        // Hidden at first, because its caption is still empty until a question is shown.
        b.SetActive(false);
        quiz.buttons.push_back(&button);
    }
    panel.SetActive(false);
    quiz.bonusGamePanel = &panel;
}

// One line of the results: a caption, how many answers, and the points they made.
struct ResultLine {
    // `count` and `points` are node names as well, and `count` also names the row:
    // "correctAttempt" gives "correctAttemptRow".
    const char* caption;
    const char* count;
    const char* points;
    qv::Color pointsColor;
};

// Hands both labels back through `count` and `points`, which the caller aims straight at the
// manager's fields. The columns span x -390 to 50, 60 to 180 and 200 to 380; the points are
// right-aligned so that the two rows line up.
void ResultRow(qv::Node& card, const ResultLine& line, float y, qv::Node** count,
               qv::Node** points) {
    qv::Node& row = card.Add(std::string(line.count) + "Row");
    row.localPosition = {0, y};
    ui::Label(row, "caption", line.caption, {-170, 0}, {440, 70}, 42, ui::Palette::InkSoft,
              qv::TextAlign::Left);
    *count = &ui::Label(row, line.count, "", {120, 0}, {120, 70}, 46, ui::Palette::Ink);
    *points = &ui::Label(row, line.points, "", {290, 0}, {180, 70}, 46, line.pointsColor,
                         qv::TextAlign::Right);
    (*points)->text.bold = true;
}

void BuildResults(qv::Node& parent, BonusGameManager& quiz) {
    qv::Node& popup = ui::Popup(parent, "exitPanel", {900, 960}, "QUIZ OVER");
    qv::Node& card = ui::CardOf(popup);
    BonusGameManager* q = &quiz;
    ui::Label(card, "scoreCaption", "YOUR SCORE", {0, 270}, {700, 70}, 42, ui::Palette::InkSoft);
    quiz.finalScore =
        &ui::Label(card, "finalScore", "0", {0, 150}, {700, 170}, 140, ui::Palette::PrimaryDark);
    quiz.finalScore->text.bold = true;
    ResultRow(card, {"Right answers", "correctAttempt", "correctScore", ui::Palette::Positive}, 0,
              &quiz.correctAttempt, &quiz.correctScore);
    ResultRow(card, {"Wrong or late", "wrongAttempt", "wrongScore", ui::Palette::Negative}, -100,
              &quiz.wrongAttempt, &quiz.wrongScore);
    quiz.addCoinsButton = &ui::Button(card, "AddCoins", "COLLECT", {0, -290}, {520, 130},
                                      ui::Palette::Positive, [q] { q->AddCoins(); });

    // This group takes the place of COLLECT: its RETRY lies at -250 - 55 = -305, overlapping the
    // button at -290. Whoever shows one has to hide the other, which is why `addCoinsButton` and
    // `creditFailed` are both kept.
    qv::Node& failed = card.Add("creditFailed");
    failed.localPosition = {0, -250};
    ui::Label(failed, "message",
              "Your coins could not be credited. Check the connection and try again.", {0, 80},
              {800, 110}, 38, ui::Palette::Negative);
    ui::Button(failed, "Retry", "RETRY", {0, -55}, {440, 120}, ui::Palette::Positive,
               [q] { q->Retry(); });
    ui::Button(failed, "GoOnWithoutCoins", "CONTINUE WITHOUT COINS", {0, -185}, {560, 90},
               ui::Palette::Disabled, [q] { q->GoOnWithoutCoins(); });
    failed.SetActive(false);
    quiz.creditFailed = &failed;
    quiz.exitPanel = &popup;
}

}  // namespace

BonusGameManager& BuildBonusGame(qv::Node& parent, CommonScreens& common) {
    qv::Node& root = parent.Add("BonusGameManager");
    root.size = {qv::kCanvasWidth, qv::kCanvasHeight};
    // The manager sits on the root, not on one of the panels, so hiding a panel doesn't disable
    // the component that controls it.
    auto& quiz = root.AddComponent<BonusGameManager>();
    BuildOffer(root, quiz);
    BuildQuiz(root, quiz);
    BuildResults(root, quiz);
    BonusGameManager* q = &quiz;
    // `common.back` is used directly, so the common screens must be built before the quiz.
    common.back->SetAction(BackButtonManager::ScreenType::ingame, [q] { q->OnBackKey(); });
    return quiz;
}
