// What the real desktop does while it waits: a file dialog runs on a helper thread while the window is kept
// drawn, and a box asked for on another thread is shown by the user-interface thread.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "core/UiThread.h"
#include "engine/Hge.h"
#include "platform/BoxPresenter.h"
#include "platform/ModalWait.h"
#include "platform/SdlDesktop.h"
#include "tests/platform/DialogEnvironment.h"

namespace platformtest {
namespace {

// A headless engine that has presented one red screen.
class HeadlessScreen {
public:
    // The headless backend has to be selected before hgeCreate, since the engine is made for the
    // backend in force. The quad's corners span 1024 by 600 in opaque red, so a pixel read
    // anywhere inside it, such as (10, 10), tells whether the old screen is still there and how
    // far it was dimmed.
    HeadlessScreen() {
        hgeSelectBackend(hgeBackend::Headless);
        engine = hgeCreate(HGE_VERSION);
        engine->System_Initiate(false);
        engine->Gfx_BeginScene();
        hgeQuad quad{};
        const float corners[4][2] = {{0, 0}, {1024, 0}, {1024, 600}, {0, 600}};
        for (int corner = 0; corner < 4; ++corner) {
            quad.v[corner] = hgeVertex{corners[corner][0], corners[corner][1], 0.5f, 0xFFFF0000, 0, 0};
        }
        engine->Gfx_RenderQuad(&quad);
        engine->Gfx_EndScene();
    }
    // The window backend is selected again only after the engine is released, so that a later test
    // in the same process does not start headless by accident.
    ~HeadlessScreen() {
        engine->Release();
        hgeSelectBackend(hgeBackend::Window);
    }
    HGE* engine = nullptr;
};

TEST(RunWhileWindowDrawn, FramesGoOnUntilTheCallReturnsOnItsOwnThread) {
    HeadlessScreen screen;
    // Atomic because the modal driver sets it while the blocked call polls it from another thread.
    std::atomic<bool> release{false};
    std::thread::id callThread;
    int frames = 0;
    std::uint32_t behind = 0;
    // Frame numbers start at 0, so the count is the number plus one. The gate opens in frame 3,
    // which is why at least four frames must have run by the end.
    hgeGetHeadless()->SetModalDriver([&](int frame) {
        frames = frame + 1;
        if (frame == 3) {
            behind = hgeGetHeadless()->ReadPixel(10, 10);
            release = true; // the call returns only once frames have run while it blocked
        }
        // The button goes down on even frames and up on odd ones, so clicks on the window keep
        // coming while the call is blocked; they must not end the wait.
        hgeFrameInput click;
        click.mouseOver = true;
        click.leftButton = frame % 2 == 0;
        hgeGetHeadless()->SetFrameInput(click);
    });
    platform::RunWhileWindowDrawn(
        [&] {
            // A plain variable is enough: the test reads it only after RunWhileWindowDrawn has
            // returned, when the call is over.
            callThread = std::this_thread::get_id();
            while (!release) {
                std::this_thread::yield();
            }
        },
        hgeBackdrop::Dimmed);
    EXPECT_GE(frames, 4);
    EXPECT_NE(callThread, std::this_thread::get_id());
    // Dimming halves the red from 0xFF to 0x80 and leaves alpha at 0xFF.
    EXPECT_EQ(behind, 0xFF800000u) << "the screen as it was, dimmed";
}

// No HeadlessScreen is made here, so there is no window to keep drawn and no reason for a helper
// thread.
TEST(RunWhileWindowDrawn, WithoutAnEngineTheCallRunsHere) {
    std::thread::id callThread;
    platform::RunWhileWindowDrawn([&] { callThread = std::this_thread::get_id(); }, hgeBackdrop::Plain);
    EXPECT_EQ(callThread, std::this_thread::get_id());
}

TEST_F(DialogEnvironment, TheRealDesktopsDialogRunsWhileTheWindowIsDrawn) {
    HeadlessScreen screen;
    int frames = 0;
    hgeGetHeadless()->SetModalDriver([&](int frame) { frames = frame + 1; });
    const std::string chosen = (Home() / "picture.png").string();
    // The program's output ends in a newline but the expected path has none, so the dialog code
    // has to strip it.
    programs.AddProgram("zenity", 0, chosen + "\n");
    platform::SdlDesktop real;
    EXPECT_EQ(real.ChooseFileToOpen({"Images|*.png||", "", true, platform::FileKind::Picture}), chosen);
    EXPECT_GE(frames, 1);
}

// Answers every box with the same word and says on which thread it was asked.
class RecordingPresenter final : public platform::BoxPresenter {
public:
    // The warning gets the same true as the question; only AskYesNo's result is checked. Were Show
    // run on the worker, shownOn would hold the worker's id and the comparison at the end would
    // fail.
    std::optional<bool> Show(platform::BoxKind kind, const std::string&) override {
        shownOn = std::this_thread::get_id();
        kinds.push_back(kind);
        return true;
    }
    std::thread::id shownOn;
    std::vector<platform::BoxKind> kinds;
};

TEST(SdlDesktopBoxes, AreTheToolsOwnAndShownByTheUserInterfaceThread) {
    RecordingPresenter presenter;
    platform::SetBoxPresenter(&presenter);
    platform::SdlDesktop real;
    // The pump is opened before the worker starts, so that its first box already finds a thread to
    // show it.
    core::BeginUiThreadPump();
    std::atomic<bool> answered{false};
    bool answer = false;
    std::thread worker([&] {
        answer = real.AskYesNo("Worker's question?");
        real.ShowWarning("Worker's warning");
        // Set after both boxes, so the loop below goes on pumping until the warning has been shown
        // too. Joining before that loop would hang: the worker waits for an answer that only the
        // pump can bring.
        answered = true;
    });
    while (!answered) {
        core::PumpUiThreadTasks();
        std::this_thread::yield();
    }
    worker.join();
    core::EndUiThreadPump();
    // The presenter is a local, so it is deregistered before it goes out of scope.
    platform::SetBoxPresenter(nullptr);
    EXPECT_TRUE(answer);
    EXPECT_EQ(presenter.shownOn, std::this_thread::get_id());
    EXPECT_EQ(presenter.kinds,
              (std::vector<platform::BoxKind>{platform::BoxKind::Question, platform::BoxKind::Warning}));
}

} // namespace
} // namespace platformtest
