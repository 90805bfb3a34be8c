// The frame loop around the tool: log file and first line, per-frame input, device notices, user-interface
// tasks.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/UiThread.h"
#include "engine/EngineCore.h"
#include "tests/engine/HeadlessFixture.h"

namespace enginetest {
namespace {

// What the callbacks saw; the callbacks are plain functions, so this lives at file scope.
struct Seen {
    // Counted separately from the renders, because a frame that asks to stop is not followed by a
    // render.
    int frames = 0;
    int renders = 0;
    bool stopNext = false;
    hgeFrameInput input;
    // The event code and device name of each notice, in the order delivered.
    std::vector<std::pair<std::uintptr_t, std::string>> notices;
    HGE* engine = nullptr;
};
Seen seen;

// Polls the input while the frame runs, since key presses and wheel steps are gone by the next
// one. Returning true asks the loop to stop.
bool RecordFrame() {
    ++seen.frames;
    seen.input.key = seen.engine->Input_GetKey();
    seen.input.mouseOver = seen.engine->Input_IsMouseOver();
    seen.engine->Input_GetMousePos(&seen.input.mouseX, &seen.input.mouseY);
    seen.input.leftButton = seen.engine->Input_GetKeyState(HGEK_LBUTTON);
    seen.input.rightButton = seen.engine->Input_GetKeyState(HGEK_RBUTTON);
    seen.input.wheel = seen.engine->Input_GetMouseWheel();
    return seen.stopNext;
}

bool RecordRender() {
    ++seen.renders;
    return false;
}

// The message data arrives as a pointer in lParam. The name is copied into a string, so nothing
// kept here points into the broadcast after the callback returns.
bool RecordNotice(HWND, unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
    EXPECT_EQ(message, WM_DEVICECHANGE);
    const auto* broadcast = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE*>(lParam);
    EXPECT_EQ(broadcast->dbcc_devicetype, DBT_DEVTYP_DEVICEINTERFACE);
    EXPECT_EQ(broadcast->dbcc_size, sizeof(DEV_BROADCAST_DEVICEINTERFACE));
    seen.notices.emplace_back(wParam, broadcast->dbcc_name);
    return true;
}

class FrameLoopTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        // The record is shared by all tests in the process, so each starts with a fresh one. This
        // must come before the engine is stored, as it sets that pointer back to null.
        seen = Seen{};
        seen.engine = engine;
        engine->System_SetState(HGE_FRAMEFUNC, RecordFrame);
        engine->System_SetState(HGE_RENDERFUNC, RecordRender);
    }
};

TEST(EngineLog, FileIsEmptiedAndStartsWithTheApplicationLine) {
    std::filesystem::path path = engine::LogFilePath("EngineLogTest.log");
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "a line from the run before\n";

    // The backend is chosen before hgeCreate, and the window backend is put back at the end for
    // the tests that follow.
    hgeSelectBackend(hgeBackend::Headless);
    HGE* engine = hgeCreate(HGE_VERSION);
    core::StartLogCapture();
    engine->System_SetState(HGE_LOGFILE, "EngineLogTest.log");
    engine->System_SetState(HGE_TITLE, " Orvix Controller Setup v1.3");
    ASSERT_TRUE(engine->System_Initiate(false));
    engine->System_Log("%d%%", 50);
    engine->Release();
    hgeSelectBackend(hgeBackend::Window);

    // The title keeps its own leading blank, which is why two blanks follow the colon. The old
    // line must be gone from the file, so the first line read is the new one.
    EXPECT_EQ(core::CapturedLogLines(),
              (std::vector<std::string>{"Application:  Orvix Controller Setup v1.3", "50%"}));
    std::ifstream file(path);
    std::string first;
    std::getline(file, first);
    EXPECT_EQ(first, "Application:  Orvix Controller Setup v1.3");
}

TEST(EngineLog, FolderFollowsTheStateHome) {
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied before the first setenv, which may invalidate the pointer getenv returned.
    std::string restore = saved != nullptr ? saved : "";
    setenv("XDG_STATE_HOME", "/var/state-home", 1);
    EXPECT_EQ(engine::LogFilePath("x.log"), "/var/state-home/orvix-customizer/x.log");
    setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
    EXPECT_TRUE(engine::LogFilePath("x.log").ends_with("/.local/state/orvix-customizer/x.log"));
    // An unset variable is removed again rather than set to an empty string, since the two are
    // different states.
    if (saved != nullptr) {
        setenv("XDG_STATE_HOME", restore.c_str(), 1);
    } else {
        unsetenv("XDG_STATE_HOME");
    }
}

TEST(EngineObject, IsSharedByReferenceAndChecksTheVersion) {
    hgeSelectBackend(hgeBackend::Headless);
    // A version other than the expected one yields null instead of an engine.
    EXPECT_EQ(hgeCreate(0x170), nullptr);
    HGE* first = hgeCreate(HGE_VERSION);
    HGE* second = hgeCreate(HGE_VERSION);
    EXPECT_EQ(first, second);
    // Two creates need two releases: the shared engine outlives the first and is gone after the
    // second.
    second->Release();
    EXPECT_NE(hgeGetHeadless(), nullptr) << "one reference is left";
    first->Release();
    EXPECT_EQ(hgeGetHeadless(), nullptr);
    hgeSelectBackend(hgeBackend::Window);
}

TEST_F(FrameLoopTest, FrameInputLevelsStayAndPressesLastOneFrame) {
    headless->SetFrameInput(hgeFrameInput{12.5f, 30, true, true, false, -2, HGEK_ESCAPE});
    EXPECT_FALSE(headless->StepFrame());
    EXPECT_EQ(seen.input.key, HGEK_ESCAPE);
    EXPECT_EQ(seen.input.wheel, -2);
    EXPECT_EQ(seen.input.mouseX, 12.5f);
    EXPECT_TRUE(seen.input.mouseOver);
    EXPECT_TRUE(seen.input.leftButton);
    EXPECT_FALSE(seen.input.rightButton);

    // No new input is set for this step. The key and the wheel fall back to 0, while the button
    // and the mouse position keep their last values.
    headless->StepFrame();
    EXPECT_EQ(seen.input.key, 0);
    EXPECT_EQ(seen.input.wheel, 0);
    EXPECT_TRUE(seen.input.leftButton);
    EXPECT_EQ(seen.input.mouseY, 30);
}

TEST_F(FrameLoopTest, RenderFollowsEachFrameUntilTheFrameFunctionStops) {
    EXPECT_FALSE(headless->StepFrame());
    EXPECT_FALSE(headless->StepFrame());
    // The third frame still runs but asks to stop, so its render is skipped: three frames, two
    // renders.
    seen.stopNext = true;
    EXPECT_TRUE(headless->StepFrame());
    EXPECT_EQ(seen.frames, 3);
    EXPECT_EQ(seen.renders, 2);

    seen.stopNext = false;
    // The next frame function stops when the count is exactly 5, so counting starts again from 0
    // instead of going on from 3.
    seen.frames = 0;
    // System_Start runs until the frame function asks to stop.
    engine->System_SetState(
        HGE_FRAMEFUNC, +[] { return ++seen.frames == 5; });
    EXPECT_TRUE(engine->System_Start());
    EXPECT_EQ(seen.frames, 5);
}

TEST_F(FrameLoopTest, DeviceNoticesReachTheCallbackBetweenFrames) {
    engine->System_SetState(HGE_DEVICEMESSAGEFUNC, RecordNotice);
    std::thread monitor([&] {
        engine->System_PostDeviceChange(DBT_DEVICEARRIVAL, "/dev/hidraw3");
        engine->System_PostDeviceChange(DBT_DEVICEREMOVECOMPLETE, "/dev/hidraw3");
    });
    // Once the thread has joined, both notices have surely been posted, so an empty list shows
    // that posting does not call the callback itself.
    monitor.join();
    EXPECT_TRUE(seen.notices.empty()) << "only the frame loop delivers";
    headless->StepFrame();
    ASSERT_EQ(seen.notices.size(), 2u);
    EXPECT_EQ(seen.notices[0], std::make_pair(DBT_DEVICEARRIVAL, std::string("/dev/hidraw3")));
    EXPECT_EQ(seen.notices[1].first, DBT_DEVICEREMOVECOMPLETE);
    headless->StepFrame();
    EXPECT_EQ(seen.notices.size(), 2u) << "each notice once";

    // A path longer than the broadcast's name field is cut and stays terminated.
    engine->System_PostDeviceChange(DBT_DEVICEARRIVAL, std::string(400, 'x'));
    headless->StepFrame();
    ASSERT_EQ(seen.notices.size(), 3u);
    // RecordNotice reads the name up to its terminator, so a length of exactly 255 proves both the
    // cut and the terminator.
    EXPECT_EQ(seen.notices[2].second, std::string(255, 'x'));
}

TEST_F(FrameLoopTest, NoticesWithoutACallbackAreDropped) {
    engine->System_PostDeviceChange(DBT_DEVICEARRIVAL, "/dev/hidraw0");
    // This step uses up the notice while no callback is set. The step after the callback is
    // registered shows that it was not held back for later.
    headless->StepFrame();
    engine->System_SetState(HGE_DEVICEMESSAGEFUNC, RecordNotice);
    headless->StepFrame();
    EXPECT_TRUE(seen.notices.empty());
}

TEST_F(FrameLoopTest, UserInterfaceTasksRunOnTheLoopBetweenFrames) {
    headless->StepFrame(); // the loop has begun: this thread is the user-interface thread
    std::atomic<bool> ran = false;
    std::thread::id ranOn;
    std::thread worker([&] {
        core::RunOnUiThread([&] {
            ranOn = std::this_thread::get_id();
            ran = true;
        });
    });
    // The worker may hand over its task after any given step, so the loop keeps stepping until the
    // flag is set. The thread id is written before the atomic flag and can be read once the flag
    // is seen.
    while (!ran) {
        headless->StepFrame();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(FrameLoopTest, ShutdownStopsPumpingSoLateTasksRunOnTheirOwnThread) {
    headless->StepFrame();
    engine->System_Shutdown();
    bool ran = false;
    // No frame is stepped after the shutdown, so the task can only have run on the worker. A plain
    // bool is enough, because it is read after the join.
    std::thread worker([&] { core::RunOnUiThread([&] { ran = true; }); });
    worker.join();
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace enginetest
