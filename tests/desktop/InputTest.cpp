// SDL events to the game's input: mouse as finger 0, a touch screen's second finger, the back
// key, the keys for play, wheel and zoom, quitting, and the window's minimise and focus as the
// app's pause and focus.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/desktop/SdlInput.h"

namespace {

using qv::SdlInput;

// Checks the translation of SDL events into qv::Input by building events by hand and passing them
// to SdlInput::Handle, without opening a window. Each helper zeroes an SDL_Event and fills in just
// the fields its kind needs; a test then reads the outcome from the shared `input` or from
// Handle's result. SdlInput remembers earlier events, such as a press, a held Ctrl or a minimised
// window, so the order of Handle calls matters. EndFrame stands for the end of a game frame and
// clears what lasts a single frame, which is why tests call it between steps.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// Leaves the button state at zero, so whether a move is a drag or a hover has to follow from the
// presses handled before it.
SDL_Event Motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// A non-zero `repeat` marks the events that a held key keeps sending. The scancode stays zero:
// only the key symbol identifies the key.
SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}
// Fills both the whole and the precise amount, as SDL does; the whole one drops any fraction.
SDL_Event Wheel(float y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = static_cast<Sint32>(y);
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}
// Touch positions are fractions of the window from 0 to 1, unlike the mouse's window units.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// GoogleTest builds a new fixture for each test, so no press, held key or minimised state carries
// over from one to the next.
class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A high-DPI window: 540 x 960 window units, 1080 x 1920 pixels.
        events.SetSizes({540, 960}, {1080, 1920});
        // Must match the pixel size given to `events`, since the positions it passes on are in
        // those pixels.
        input.SetScreenSize({1080, 1920});
    }
    SdlInput events;
    qv::Input input;
};

// Window units double to pixels here: (100, 200) arrives as (200, 400), and the move to (150, 250)
// as (300, 500).
TEST_F(SdlInputTest, LeftButtonIsTheFirstFingerInDrawablePixels) {
    events.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200), input);
    EXPECT_TRUE(input.GetPointerDown());
    EXPECT_TRUE(input.GetPointer());
    EXPECT_EQ(input.pointerScreen(), (qv::Vec2{200, 400}));
    input.EndFrame();
    events.Handle(Motion(150, 250), input);
    EXPECT_EQ(input.pointerScreen(), (qv::Vec2{300, 500}));
    events.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 160, 260), input);
    // In the frame of the release the up edge is set while the pointer already counts as not held.
    EXPECT_TRUE(input.GetPointerUp());
    EXPECT_FALSE(input.GetPointer());
    EXPECT_EQ(input.touchCount(), 0);
}

// A move touches nothing until the left button has gone down.
TEST_F(SdlInputTest, HoveringAndOtherButtonsDoNotTouch) {
    events.Handle(Motion(150, 250), input);
    EXPECT_EQ(input.touchCount(), 0);
    // None tells the caller that the event had no effect on the game.
    EXPECT_EQ(events.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10), input),
              SdlInput::Result::None);
    EXPECT_FALSE(input.GetPointerDown());
    // A release without a press (the press happened outside the window) is ignored.
    events.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 10), input);
    EXPECT_FALSE(input.GetPointerUp());
}

TEST_F(SdlInputTest, EscapeAndTheMouseBackButtonAreTheBackKey) {
    struct Case {
        SDL_Event event;
        bool back;
    };
    const Case cases[] = {
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), true},
        {Key(SDL_KEYDOWN, SDLK_AC_BACK), true},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE, 1), false},  // held down: one press only
        {Key(SDL_KEYDOWN, SDLK_a), false},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5), true},
        {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 5, 5), false},
    };
    for (const Case& c : cases) {
        // Clears the back key of the case before; without it the held Escape in the third row
        // would still read as pressed.
        input.EndFrame();
        events.Handle(c.event, input);
        EXPECT_EQ(input.backKeyDown(), c.back);
    }
}

// Letters arrive in upper case with or without Shift, and keypad digits equal those of the main
// row. Characters, Backspace and the arrows accept repeats, while Tab and Space count only the
// first press.
TEST_F(SdlInputTest, KeysForPlayReachTheGameForOneFrame) {
    using K = qv::Input::Key;
    using Press = qv::Input::KeyPress;
    struct Case {
        SDL_Event event;
        // Empty when the event must add nothing to keysDown.
        std::optional<Press> press;
    };
    const Case cases[] = {
        {Key(SDL_KEYDOWN, SDLK_a), Press{K::Character, 'A'}},
        {Key(SDL_KEYDOWN, SDLK_z, 0, KMOD_LSHIFT), Press{K::Character, 'Z'}},
        {Key(SDL_KEYDOWN, SDLK_q, 1), Press{K::Character, 'Q'}},  // held: it types again
        {Key(SDL_KEYDOWN, SDLK_7), Press{K::Character, '7'}},
        {Key(SDL_KEYDOWN, SDLK_0), Press{K::Character, '0'}},
        {Key(SDL_KEYDOWN, SDLK_KP_9), Press{K::Character, '9'}},
        {Key(SDL_KEYDOWN, SDLK_KP_0), Press{K::Character, '0'}},
        {Key(SDL_KEYDOWN, SDLK_BACKSPACE), Press{K::Backspace}},
        {Key(SDL_KEYDOWN, SDLK_BACKSPACE, 1), Press{K::Backspace}},
        {Key(SDL_KEYDOWN, SDLK_RETURN), Press{K::Enter}},
        {Key(SDL_KEYDOWN, SDLK_KP_ENTER), Press{K::Enter}},
        {Key(SDL_KEYDOWN, SDLK_LEFT), Press{K::Left}},
        {Key(SDL_KEYDOWN, SDLK_RIGHT, 1), Press{K::Right}},
        {Key(SDL_KEYDOWN, SDLK_UP), Press{K::Up}},
        {Key(SDL_KEYDOWN, SDLK_DOWN), Press{K::Down}},
        {Key(SDL_KEYDOWN, SDLK_TAB), Press{K::Tab}},
        {Key(SDL_KEYDOWN, SDLK_SPACE), Press{K::Space}},
        {Key(SDL_KEYDOWN, SDLK_TAB, 1), std::nullopt},            // held: one switch only
        {Key(SDL_KEYDOWN, SDLK_SPACE, 1), std::nullopt},          // likewise
        {Key(SDL_KEYDOWN, SDLK_a, 0, KMOD_LCTRL), std::nullopt},  // shortcuts are not play
        {Key(SDL_KEYDOWN, SDLK_a, 0, KMOD_RALT), std::nullopt},
        {Key(SDL_KEYDOWN, SDLK_ESCAPE), std::nullopt},  // the back key
        {Key(SDL_KEYDOWN, SDLK_F1), std::nullopt},
        {Key(SDL_KEYUP, SDLK_a), std::nullopt},
    };
    for (const Case& c : cases) {
        input.EndFrame();
        const auto result = events.Handle(c.event, input);
        if (c.press) {
            // An ASSERT, because front() on an empty list would be undefined. The streamed key
            // symbol tells which row failed.
            ASSERT_EQ(input.keysDown().size(), 1u) << c.event.key.keysym.sym;
            EXPECT_EQ(input.keysDown().front(), *c.press) << c.event.key.keysym.sym;
            EXPECT_EQ(result, SdlInput::Result::Handled);
        } else {
            // Handle's result is not checked for these rows: they mix keys that do nothing with
            // Escape, which acts as the back key.
            EXPECT_TRUE(input.keysDown().empty()) << c.event.key.keysym.sym;
        }
    }
    // Keys last one frame; several in a frame arrive in order.
    input.EndFrame();
    EXPECT_TRUE(input.keysDown().empty());
    events.Handle(Key(SDL_KEYDOWN, SDLK_b), input);
    events.Handle(Key(SDL_KEYDOWN, SDLK_LEFT), input);
    EXPECT_EQ(input.keysDown(), (std::vector<Press>{{K::Character, 'B'}, {K::Left}}));
    // Backspace and Enter still reach a text field too.
    EXPECT_EQ(input.TakeBackspaces(), 2);
    // The count of 2 comes from the two Backspace rows of the table. It and the submit outlast the
    // EndFrame calls in between: text input waits until it is taken, unlike keysDown.
    EXPECT_TRUE(input.TakeTextSubmit());
}

// Steps add up within a frame, and go either to the wheel or to the zoom, never to both.
TEST_F(SdlInputTest, WheelScrollsAndCtrlWheelZooms) {
    events.Handle(Wheel(2), input);
    EXPECT_EQ(input.wheelSteps(), 2);
    EXPECT_EQ(input.zoomSteps(), 0);
    input.EndFrame();
    // A flipped wheel reports the opposite sign, so +1 has to come out as -1.
    events.Handle(Wheel(1, /*flipped=*/true), input);
    EXPECT_EQ(input.wheelSteps(), -1);
    input.EndFrame();
    // The wheel events made here carry no modifier, so Ctrl must be known from its own key events,
    // which therefore have to pass through Handle as well.
    events.Handle(Key(SDL_KEYDOWN, SDLK_LCTRL), input);
    events.Handle(Wheel(1), input);
    events.Handle(Wheel(1), input);
    // Two single steps in one frame make 2, and none of them leaks into scrolling.
    EXPECT_EQ(input.zoomSteps(), 2);
    EXPECT_EQ(input.wheelSteps(), 0);
    events.Handle(Key(SDL_KEYUP, SDLK_LCTRL), input);
    input.EndFrame();
    events.Handle(Wheel(1), input);
    EXPECT_EQ(input.zoomSteps(), 0);
}

// SDL reports the first finger twice, as touch and as mouse. Counting both would turn one finger
// into two and start a pinch.
TEST_F(SdlInputTest, ASecondFingerIsFingerOneForThePinch) {
    // The first finger comes as mouse events; its own finger events are left to those.
    events.Handle(Finger(SDL_FINGERDOWN, 11, 0.5f, 0.5f), input);
    EXPECT_EQ(input.touchCount(), 0);
    events.Handle(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 480), input);
    events.Handle(Finger(SDL_FINGERDOWN, 12, 0.25f, 0.75f), input);
    ASSERT_EQ(input.touchCount(), 2);
    // Fractions scale by the pixel size: 0.25 x 1080 = 270 and 0.75 x 1920 = 1440.
    EXPECT_EQ(input.TouchScreen(1), (qv::Vec2{270, 1440}));
    events.Handle(Finger(SDL_FINGERMOTION, 12, 0.5f, 0.25f), input);
    EXPECT_EQ(input.TouchScreen(1), (qv::Vec2{540, 480}));
    events.Handle(Finger(SDL_FINGERMOTION, 11, 0.9f, 0.9f), input);  // the mouse's copy: ignored
    // Still where the mouse press put it: (270, 480) doubled. Finger 11's move to 0.9 would have
    // given (972, 1728).
    EXPECT_EQ(input.TouchScreen(0), (qv::Vec2{540, 960}));
    events.Handle(Finger(SDL_FINGERUP, 12, 0.5f, 0.25f), input);
    EXPECT_EQ(input.touchCount(), 1);
    // Finger 11's own release changes nothing; its touch ends with the mouse release that follows.
    events.Handle(Finger(SDL_FINGERUP, 11, 0.5f, 0.25f), input);
    events.Handle(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 270, 480), input);
    EXPECT_EQ(input.touchCount(), 0);
}

// Either event is enough by itself, whether the whole application is asked to quit or just its
// window is closed.
TEST_F(SdlInputTest, ClosingTheWindowQuits) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(events.Handle(quit, input), SdlInput::Result::Quit);
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    EXPECT_EQ(events.Handle(close, input), SdlInput::Result::Quit);
}

SDL_Event Window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

// Writes the waiting events as text, such as "pause:1 focus:0 ", in the order they came. Taking
// them empties the queue, so a second call shows only what happened since.
std::string Events(qv::Input& input) {
    std::string out;
    for (const qv::Input::AppEvent& e : input.TakeAppEvents())
        out += std::string(e.kind == qv::Input::AppEvent::Pause ? "pause:" : "focus:") +
               (e.value ? "1 " : "0 ");
    return out;
}

// SDL may repeat a window event, but the game must hear of changes only: six events go in and four
// come out, as the second minimise and the second focus gain are dropped.
TEST_F(SdlInputTest, MinimisingPausesAndFocusFollowsTheWindowOncePerChange) {
    // Minimising takes the focus first; restoring gives it back after the window is shown.
    for (Uint8 e :
         {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
          SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_GAINED})
        events.Handle(Window(e), input);
    EXPECT_EQ(Events(input), "focus:0 pause:1 pause:0 focus:1 ");
    // A restore or a maximise of a window that was not minimised is no resume.
    EXPECT_EQ(events.Handle(Window(SDL_WINDOWEVENT_RESTORED), input), SdlInput::Result::None);
    EXPECT_EQ(events.Handle(Window(SDL_WINDOWEVENT_MAXIMIZED), input), SdlInput::Result::None);
    EXPECT_EQ(events.Handle(Window(SDL_WINDOWEVENT_MINIMIZED), input), SdlInput::Result::Handled);
    // A minimised window can come back maximised without a restore event, so this too must end the
    // pause.
    EXPECT_EQ(events.Handle(Window(SDL_WINDOWEVENT_MAXIMIZED), input), SdlInput::Result::Handled);
    EXPECT_EQ(Events(input), "pause:1 pause:0 ");
    EXPECT_FALSE(input.hasAppEvents());
}

// The scale is 2 on both axes, so (123, 456) becomes (246, 912), and the way back divides by the
// same factor.
TEST_F(SdlInputTest, WindowAndPixelCoordinatesConvertBothWays) {
    const qv::Vec2 p = events.WindowToPixels({123, 456});
    EXPECT_EQ(p, (qv::Vec2{246, 912}));
    EXPECT_EQ(events.PixelsToWindow(p), (qv::Vec2{123, 456}));
}

}  // namespace
