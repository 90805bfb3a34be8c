// A modal's frames: the screen as it was behind it (dimmed or plain), its own drawing, input for it alone,
// device notices held until it is over, and the frame function left alone meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/HeadlessFixture.h"

namespace enginetest {
namespace {

struct LoopRecord {
    int toolFrames = 0;
    std::vector<std::uintptr_t> notices;
};
LoopRecord loop;

// Draws a white square at (100, 100) each frame and ends on the frame whose key is Enter.
class SquareModal : public hgeModal {
public:
    explicit SquareModal(std::function<void()> draw) : draw(std::move(draw)) {}
    bool Frame(const hgeFrameInput& input) override {
        inputs.push_back(input);
        return input.key == HGEK_ENTER;
    }
    void Render() override { draw(); }
    void Cancel() override { cancelled = true; }

    std::vector<hgeFrameInput> inputs;
    bool cancelled = false;

private:
    std::function<void()> draw;
};

class ModalLoopTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        loop = LoopRecord{};
        engine->System_SetState(
            HGE_FRAMEFUNC, +[] {
                ++loop.toolFrames;
                return false;
            });
        engine->System_SetState(
            HGE_DEVICEMESSAGEFUNC, +[](HWND, unsigned, std::uintptr_t notice, std::intptr_t) {
                loop.notices.push_back(notice);
                return true;
            });
        // The tool's last presented screen: red all over.
        engine->Gfx_BeginScene();
        Fill(0, 0, 1024, 600, 0xFFFF0000);
        engine->Gfx_EndScene();
    }

    SquareModal MakeModal() {
        return SquareModal([this] { Fill(100, 100, 10, 10, 0xFFFFFFFF); });
    }
};

TEST_F(ModalLoopTest, DrawsTheDimmedScreenAndItsOwnDrawingUntilItEnds) {
    SquareModal modal = MakeModal();
    std::vector<std::uint32_t> backdrop;
    std::vector<std::uint32_t> square;
    int presentedBefore = headless->PresentedFrames();
    std::vector<int> presented;
    headless->SetModalDriver([&](int frame) {
        if (frame > 0) {
            backdrop.push_back(headless->ReadPixel(5, 5));
            square.push_back(headless->ReadPixel(105, 105));
            presented.push_back(headless->PresentedFrames() - presentedBefore);
        }
        hgeFrameInput input;
        input.mouseOver = true;
        input.mouseX = 40;
        input.key = frame == 4 ? HGEK_ENTER : 0;
        headless->SetFrameInput(input);
        if (frame == 2) {
            engine->System_PostDeviceChange(DBT_DEVICEARRIVAL, "/dev/hidraw1");
        }
    });
    ASSERT_TRUE(engine->System_RunModal(modal, hgeBackdrop::Dimmed));

    ASSERT_EQ(modal.inputs.size(), 5u);
    EXPECT_EQ(modal.inputs[4].key, HGEK_ENTER);
    EXPECT_EQ(modal.inputs[3].key, 0) << "a key lasts one frame";
    EXPECT_FLOAT_EQ(modal.inputs[0].mouseX, 40);
    // Red under black at half alpha, every frame, with the modal's square over it.
    for (std::size_t frame = 0; frame < backdrop.size(); ++frame) {
        EXPECT_EQ(backdrop[frame], 0xFF800000u) << std::hex << backdrop[frame];
        EXPECT_EQ(square[frame], 0xFFFFFFFFu);
    }
    // The first modal frame is presented; the same picture again is not.
    EXPECT_EQ(presented.front(), 1);
    EXPECT_EQ(presented.back(), 1);
    EXPECT_EQ(loop.toolFrames, 0) << "the frame function waits for the modal";
    EXPECT_TRUE(loop.notices.empty()) << "notices wait for the modal";
    EXPECT_FALSE(modal.cancelled);
    EXPECT_EQ(engine->Input_GetKey(), 0) << "the key the modal took is not the tool's";

    headless->StepFrame();
    EXPECT_EQ(loop.toolFrames, 1);
    EXPECT_EQ(loop.notices, std::vector<std::uintptr_t>{DBT_DEVICEARRIVAL});
}

// A second modal right after the first (the frame function shows two boxes in a row) stands over the
// tool's screen, not over the first modal's last frame.
TEST_F(ModalLoopTest, ASecondModalStandsOverTheToolsScreen) {
    for (int modalRun = 0; modalRun < 2; ++modalRun) {
        SquareModal modal([&] { Fill(modalRun == 0 ? 300 : 100, 100, 10, 10, 0xFFFFFFFF); });
        std::uint32_t firstSquare = 0;
        headless->SetModalDriver([&](int frame) {
            if (frame == 1) {
                firstSquare = headless->ReadPixel(305, 105);
            }
            hgeFrameInput input;
            input.key = frame == 1 ? HGEK_ENTER : 0;
            headless->SetFrameInput(input);
        });
        ASSERT_TRUE(engine->System_RunModal(modal, hgeBackdrop::Dimmed));
        EXPECT_EQ(firstSquare, modalRun == 0 ? 0xFFFFFFFFu : 0xFF800000u)
            << "dimmed once, without the first square";
    }
}

TEST_F(ModalLoopTest, APlainBackdropIsTheScreenUnchanged) {
    SquareModal modal = MakeModal();
    std::uint32_t backdrop = 0;
    headless->SetModalDriver([&](int frame) {
        if (frame == 1) {
            backdrop = headless->ReadPixel(5, 5);
        }
        hgeFrameInput input;
        input.key = frame == 1 ? HGEK_ENTER : 0;
        headless->SetFrameInput(input);
    });
    ASSERT_TRUE(engine->System_RunModal(modal, hgeBackdrop::Plain));
    EXPECT_EQ(backdrop, 0xFFFF0000u);
}

TEST(ModalLoop, NothingRunsWithoutAnEngineToDrawOn) {
    hgeSelectBackend(hgeBackend::Headless);
    HGE* engine = hgeCreate(HGE_VERSION);
    struct NeverRun : hgeModal {
        bool Frame(const hgeFrameInput&) override {
            ADD_FAILURE() << "ran";
            return true;
        }
        void Render() override {}
        void Cancel() override {}
    } modal;
    EXPECT_FALSE(engine->System_RunModal(modal, hgeBackdrop::Dimmed)) << "not initiated";
    engine->Release();
    hgeSelectBackend(hgeBackend::Window);
}

} // namespace
} // namespace enginetest
