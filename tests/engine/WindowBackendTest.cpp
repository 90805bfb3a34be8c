// The window backend: SDL events folded into the frame's input, and the borderless window itself.
#include <gtest/gtest.h>

#include <vector>

#include <SDL.h>

#include "core/Log.h"
#include "engine/Hge.h"
#include "engine/InputCollector.h"

namespace {

// Like the other builders here, starts from a zeroed event and fills in only the fields named, so
// a test that needs another field must set it itself.
SDL_Event WindowEvent(SDL_WindowEventID id) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<Uint8>(id);
    return event;
}

SDL_Event Motion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// The position is fixed at a point inside the 1024 x 600 window, as these tests look only at the
// button's state.
SDL_Event Button(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = button;
    event.button.x = 5;
    event.button.y = 6;
    return event;
}

// The repeat count stays 0 from the zeroed event, which makes this a first press and not a held
// key's repeat.
SDL_Event Key(SDL_Keycode key) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event Wheel(int y, Uint32 direction) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = y;
    event.wheel.direction = direction;
    return event;
}

TEST(InputCollector, PointerIsOverOnlyInsideTheWindow) {
    engine::InputCollector collector(1024, 600);
    EXPECT_FALSE(collector.Input().mouseOver);
    collector.Handle(WindowEvent(SDL_WINDOWEVENT_ENTER));
    // The last pixel inside, as both bounds are exclusive: x = 1023 counts as over the window and
    // x = 1024 below does not.
    collector.Handle(Motion(1023, 599));
    EXPECT_TRUE(collector.Input().mouseOver);
    EXPECT_EQ(collector.Input().mouseX, 1023);
    collector.Handle(Motion(1024, 10)); // captured while a button is held
    EXPECT_FALSE(collector.Input().mouseOver);
    // Brings the pointer back inside first. Otherwise the flag would still be false from the
    // motion before, and the leave event would prove nothing.
    collector.Handle(Motion(10, 10));
    collector.Handle(WindowEvent(SDL_WINDOWEVENT_LEAVE));
    EXPECT_FALSE(collector.Input().mouseOver);
}

TEST(InputCollector, ButtonsAreLevelsAndLoseFocusWithTheWindow) {
    engine::InputCollector collector(1024, 600);
    collector.Handle(Button(SDL_BUTTON_LEFT, true));
    collector.Handle(Button(SDL_BUTTON_RIGHT, true));
    // Both buttons were pressed before this frame begins and must still read as down in it,
    // without a new event.
    collector.BeginFrame();
    EXPECT_TRUE(collector.Input().leftButton);
    EXPECT_TRUE(collector.Input().rightButton);
    // This press belongs to an earlier frame, so its release shows at once. A release in the frame
    // of its own press would not show until the next frame.
    collector.Handle(Button(SDL_BUTTON_RIGHT, false));
    EXPECT_FALSE(collector.Input().rightButton);
    // The left button is still held here. Losing focus has to let it go, because its release may
    // never reach this window.
    collector.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(collector.Input().leftButton);
    EXPECT_FALSE(collector.HasFocus());
}

// What a frame reads after its events: a press seen in a frame holds that frame, however short it was.
TEST(InputCollector, APressShowsForAtLeastTheFrameItHappenedIn) {
    const SDL_Event leftDown = Button(SDL_BUTTON_LEFT, true);
    const SDL_Event leftUp = Button(SDL_BUTTON_LEFT, false);
    const SDL_Event rightDown = Button(SDL_BUTTON_RIGHT, true);
    const SDL_Event rightUp = Button(SDL_BUTTON_RIGHT, false);
    const SDL_Event focusLost = WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // The events of one frame in order, then the button levels expected once all of them are
    // handled.
    struct Frame {
        std::vector<SDL_Event> events;
        bool left;
        bool right;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // A frame reads down if the button is down at its end or was pressed during it. In "tap while
    // held from before" the second frame ends with the button up, yet the press between its two
    // releases keeps it true. Losing focus overrides this: after a tap in the same frame both
    // buttons read false. The empty last frames check that nothing lingers, or, in "tap, press
    // again", that a button still held stays down.
    const Case cases[] = {
        {"tap inside one frame", {{{leftDown, leftUp}, true, false}, {{}, false, false}}},
        {"right tap inside one frame", {{{rightDown, rightUp}, false, true}, {{}, false, false}}},
        {"press, release next frame",
         {{{leftDown}, true, false}, {{leftUp}, false, false}, {{}, false, false}}},
        {"tap while held from before",
         {{{leftDown}, true, false}, {{leftUp, leftDown, leftUp}, true, false}, {{}, false, false}}},
        {"tap, press again", {{{leftDown, leftUp, leftDown}, true, false}, {{}, true, false}}},
        {"focus lost after a tap", {{{leftDown, leftUp, focusLost}, false, false}, {{}, false, false}}},
        {"focus lost while held",
         {{{leftDown, rightDown}, true, true}, {{focusLost}, false, false}, {{}, false, false}}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // One collector serves all frames of a case, since what is held carries over from one to
        // the next.
        engine::InputCollector collector(1024, 600);
        for (std::size_t index = 0; index < testCase.frames.size(); ++index) {
            SCOPED_TRACE(index);
            const Frame& frame = testCase.frames[index];
            // Has to come before the frame's events: it ends the hold of presses from the frame
            // before, and would end this frame's too if it came after them.
            collector.BeginFrame();
            for (const SDL_Event& event : frame.events) {
                collector.Handle(event);
            }
            EXPECT_EQ(collector.Input().leftButton, frame.left);
            EXPECT_EQ(collector.Input().rightButton, frame.right);
        }
    }
}

TEST(InputCollector, KeysAndWheelLastOneFrame) {
    engine::InputCollector collector(1024, 600);
    // A key without a code here leaves the frame's key at 0 and does not use up its single place,
    // so the F9 that follows is still taken.
    collector.Handle(Key(SDLK_a));
    EXPECT_EQ(collector.Input().key, 0);
    collector.Handle(Key(SDLK_F9));
    collector.Handle(Key(SDLK_ESCAPE));
    EXPECT_EQ(collector.Input().key, HGEK_F9) << "the first press of the frame";
    collector.Handle(Wheel(1, SDL_MOUSEWHEEL_NORMAL));
    // Steps add up within a frame, and a flipped wheel counts the other way: 1 - 3 = -2.
    collector.Handle(Wheel(3, SDL_MOUSEWHEEL_FLIPPED));
    EXPECT_EQ(collector.Input().wheel, -2);
    collector.BeginFrame();
    // The Escape that came second in the last frame was dropped, not queued, or it would appear
    // here.
    EXPECT_EQ(collector.Input().key, 0);
    EXPECT_EQ(collector.Input().wheel, 0);
    collector.Handle(Key(SDLK_ESCAPE));
    EXPECT_EQ(collector.Input().key, HGEK_ESCAPE);
}

TEST(InputCollector, EnterFromEitherKeyAndNoRepeats) {
    // Each key gets a new collector, because only the first key of a frame is kept and the second
    // would otherwise go untested.
    for (SDL_Keycode enter : {SDLK_RETURN, SDLK_KP_ENTER}) {
        engine::InputCollector collector(1024, 600);
        collector.Handle(Key(enter));
        EXPECT_EQ(collector.Input().key, HGEK_ENTER);
    }
    // A held Escape's repeats must not answer the question its first press asked.
    engine::InputCollector collector(1024, 600);
    SDL_Event repeat = Key(SDLK_ESCAPE);
    repeat.key.repeat = 1;
    collector.Handle(repeat);
    EXPECT_EQ(collector.Input().key, 0);
}

// Closing the window asks as Escape does; a quit (a signal) is Escape too, and also ends the frame loop.
TEST(InputCollector, ClosingTheWindowIsEscape) {
    // SDL_Event is a union whose first member is its type, so the braces around SDL_QUIT set just
    // that.
    for (SDL_Event event : {WindowEvent(SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}}) {
        engine::InputCollector collector(1024, 600);
        collector.Handle(event);
        EXPECT_EQ(collector.Input().key, HGEK_ESCAPE);
        // A new frame clears the key but must not clear a quit request. Closing the window never
        // sets one, so the two events differ only here.
        collector.BeginFrame();
        EXPECT_EQ(collector.QuitRequested(), event.type == SDL_QUIT);
    }
}

// Global because the frame function is a plain function pointer, and a lambda that converts to one
// cannot capture the engine.
HGE* windowEngine = nullptr;

// Runs on whatever video driver SDL has: the tests' dummy driver, or a real display.
TEST(WindowBackend, OpensOneBorderlessWindowOfTheScreenSizeAndEndsOnClose) {
    core::StartLogCapture();
    // The backend is selected before hgeCreate, so that the engine is made with it.
    hgeSelectBackend(hgeBackend::Window);
    windowEngine = hgeCreate(HGE_VERSION);
    windowEngine->System_SetState(HGE_TITLE, "Window test");
    windowEngine->System_SetState(HGE_FPS, 0); // no pacing: the test must not sleep
    windowEngine->System_SetState(HGE_DONTSUSPEND, true);
    windowEngine->System_SetState(
        HGE_FRAMEFUNC, +[] { return windowEngine->Input_GetKey() == HGEK_ESCAPE; });
    // A machine without a usable video driver skips the test instead of failing it; the engine is
    // released first, since the skip returns from here.
    if (!windowEngine->System_Initiate(false)) {
        windowEngine->Release();
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    }
    auto* window = static_cast<SDL_Window*>(windowEngine->System_GetState(HGE_HWND));
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS, 0u);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 600);

    // Queued before System_Start, which does not return until the loop ends. The quit reaches the
    // frame function as Escape; without it the loop would have nothing to stop it.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(windowEngine->System_Start());
    windowEngine->Release();
    EXPECT_EQ(core::CapturedLogLines().front(), "Application: Window test");
}

// A modal on the window: it gets the window's keys, and a quit request cancels it at once.
TEST(WindowBackend, ModalTakesTheKeysAndAQuitCancelsIt) {
    hgeSelectBackend(hgeBackend::Window);
    HGE* engine = hgeCreate(HGE_VERSION);
    engine->System_SetState(HGE_FPS, 0);
    if (!engine->System_Initiate(false)) {
        engine->Release();
        GTEST_SKIP() << "no video driver: " << SDL_GetError();
    }
    // Enter ends this modal through Frame, and a cancel leaves its mark in the flag. The same
    // object is run twice, so the flag has to be still false after the first run for the second
    // check to mean anything.
    struct KeyModal : hgeModal {
        bool Frame(const hgeFrameInput& input) override { return input.key == HGEK_ENTER; }
        void Render() override {}
        void Cancel() override { cancelled = true; }
        bool cancelled = false;
    } modal;
    // The key is in the queue before the modal runs, as the call blocks until the modal is over.
    SDL_Event enter = Key(SDLK_RETURN);
    SDL_PushEvent(&enter);
    EXPECT_TRUE(engine->System_RunModal(modal, hgeBackdrop::Dimmed));
    EXPECT_FALSE(modal.cancelled);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The result is true after a cancel as well as after Enter, so only the flag tells the two
    // apart. Frame never accepts the Escape that a quit brings, which leaves Cancel as the way
    // out.
    EXPECT_TRUE(engine->System_RunModal(modal, hgeBackdrop::Dimmed));
    EXPECT_TRUE(modal.cancelled);
    engine->Release();
}

} // namespace
