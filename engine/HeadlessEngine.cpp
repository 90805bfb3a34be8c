// The headless backend: SDL's software renderer on an offscreen surface, stepped one frame at a time.
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/EngineCore.h"

namespace engine {
namespace {

// Runs the engine without a window: drawing goes through a software renderer into a surface in
// memory, which can be read back pixel by pixel or saved. A caller sets the input, steps a frame
// and inspects the result; System_Start simply repeats that step until the frame function asks to
// stop. Modals take their input from a driver callback instead. The shared renderer pointer
// doubles as the sign that the surface exists, and the window position is just two stored numbers.
class HeadlessEngine final : public EngineCore, public hgeHeadless {
public:
    // The input is in window pixels, as the window backend receives it: at a scale it maps to the picture.
    void SetFrameInput(const hgeFrameInput& input) override {
        frameInput = input;
        frameInput.mouseX = windowScale.ToLogical(input.mouseX);
        frameInput.mouseY = windowScale.ToLogical(input.mouseY);
    }

    bool StepFrame() override {
        BeginLoop();
        bool stop = RunFrame();
        // Cleared after the frame, so that it still sees them; mouse position and buttons carry
        // over to the next step.
        frameInput.key = 0;
        frameInput.ctrl = false;
        frameInput.shift = false;
        frameInput.wheel = 0;
        return stop;
    }

    bool System_Start() override {
        if (renderer == nullptr || frameFunction == nullptr) {
            System_Log("System_Start: the engine is not initiated or has no frame function");
            return false;
        }
        while (!StepFrame()) {
        }
        EndLoop();
        return true;
    }

    int PresentedFrames() override { return EngineCore::PresentedFrames(); }

    std::uint32_t ReadPixel(int x, int y) override {
        if (renderer == nullptr || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
            return 0;
        }
        // SDL queues drawing commands, so without the flush the surface could still lack the
        // latest ones.
        SDL_RenderFlush(renderer);
        // The pitch is in bytes, hence the byte pointer: with a pitch of 4096, pixel (3, 2) lies
        // at byte 2 * 4096 + 3 * 4 = 8204.
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[x];
    }

    bool SavePng(const std::string& path) override {
        if (renderer == nullptr) {
            return false;
        }
        SDL_RenderFlush(renderer);
        return IMG_SavePNG(surface.get(), path.c_str()) == 0;
    }

    void SetModalDriver(std::function<void(int frame)> driver) override { modalDriver = std::move(driver); }

    int WindowLeft() override { return windowLeft; }
    int WindowTop() override { return windowTop; }
    void MoveWindow(int left, int top) override {
        windowLeft = left;
        windowTop = top;
    }

protected:
    // The software renderer needs no video subsystem, so this works without a display.
    bool OpenOutput(bool) override {
        surface.reset(
            SDL_CreateRGBSurfaceWithFormat(0, screenWidth, screenHeight, 32, SDL_PIXELFORMAT_ARGB8888));
        if (surface == nullptr) {
            System_Log("Offscreen surface failed: %s", SDL_GetError());
            return false;
        }
        ownRenderer.reset(SDL_CreateSoftwareRenderer(surface.get()));
        if (ownRenderer == nullptr) {
            System_Log("Software renderer failed: %s", SDL_GetError());
            return false;
        }
        // Set only once both objects exist, so a non-null renderer lets ReadPixel and SavePng use
        // the surface unchecked.
        renderer = ownRenderer.get();
        return true;
    }

    void CloseOutput() override {
        renderer = nullptr;
        // The renderer draws into the surface, so it must go first.
        ownRenderer.reset();
        surface.reset();
    }

    void PresentFrame() override { SDL_RenderFlush(renderer); }

    std::optional<hgeFrameInput> AwaitModalFrame(int frame) override {
        if (!modalDriver) {
            System_Log("A modal ran on the headless engine without a modal driver");
            std::fputs(
                "A modal ran on the headless engine without a modal driver (hgeHeadless::SetModalDriver)\n",
                stderr);
            std::abort();
        }
        // A key or wheel turn from the previous modal frame must not repeat when the driver sets
        // no new input.
        if (frame > 0) {
            frameInput.key = 0;
            frameInput.wheel = 0;
        }
        // The driver changes frameInput through SetFrameInput, so the copy is returned after the
        // call.
        modalDriver(frame);
        return frameInput;
    }

private:
    SdlSurfacePointer surface;
    SdlRendererPointer ownRenderer;
    std::function<void(int frame)> modalDriver;
    int windowLeft = 0;
    int windowTop = 0;
};

} // namespace

std::unique_ptr<EngineCore> CreateHeadlessEngine() {
    return std::make_unique<HeadlessEngine>();
}

} // namespace engine
