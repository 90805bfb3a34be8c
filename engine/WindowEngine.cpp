// The window backend: one SDL window with an accelerated renderer (software if none), paced to the frame
// rate.
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/DisplayLoss.h"
#include "engine/EngineCore.h"
#include "engine/InputCollector.h"

namespace engine {
namespace {

struct SdlWindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// The window's content may be gone or shown anew (exposed, restored, focus changed, the renderer's
// textures lost): the next frame is presented even if it draws what the last one did.
bool NeedsPresent(const SDL_Event& event) {
    if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) {
        return true;
    }
    if (event.type != SDL_WINDOWEVENT) {
        return false;
    }
    switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return true;
    default:
        return false;
    }
}

// The renderer SDL picks first for a window: an OpenGL one makes SDL recreate a window made without
// OpenGL, so the window is made with it from the start and the renderer is created once on it.
Uint32 WindowFlagsForFirstRenderer() {
    SDL_RendererInfo info;
    if (SDL_GetNumRenderDrivers() > 0 && SDL_GetRenderDriverInfo(0, &info) == 0 &&
        std::strncmp(info.name, "opengl", 6) == 0) {
        return SDL_WINDOW_OPENGL;
    }
    return 0;
}

class WindowEngine final : public EngineCore {
public:
    bool System_Start() override {
        if (renderer == nullptr || frameFunction == nullptr) {
            System_Log("System_Start: the engine is not initiated or has no frame function");
            return false;
        }
        BeginLoop();
        deadline = Clock::now();
        for (;;) {
            PumpEvents();
            bool suspended = !dontSuspend && !collector.HasFocus();
            if (!suspended && RunFrame()) {
                break;
            }
            // The process was asked to end (a signal): the frame just run had its Escape, and shutdown runs.
            if (collector.QuitRequested()) {
                break;
            }
            WaitForNextFrame();
        }
        EndLoop();
        return true;
    }

protected:
    std::optional<hgeFrameInput> AwaitModalFrame(int frame) override {
        if (frame > 0) {
            WaitForNextFrame();
        }
        PumpEvents();
        if (collector.QuitRequested()) {
            return std::nullopt;
        }
        return collector.Input();
    }

private:
    using Clock = std::chrono::steady_clock;

    // The frame's events into the input record; a window shown anew is presented even if unchanged.
    void PumpEvents() {
        collector.BeginFrame();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (NeedsPresent(event)) {
                ForcePresent();
            }
            collector.Handle(event);
        }
        frameInput = collector.Input();
    }

    // Vsync may already have held us to the display; sleeping to the deadline covers displays faster than
    // the frame rate, drivers without vsync and frames that presented nothing, so an idle tool never spins.
    void WaitForNextFrame() {
        const auto interval = framesPerSecond > 0 ? Clock::duration(std::chrono::seconds(1)) / framesPerSecond
                                                  : Clock::duration::zero();
        deadline += interval;
        const auto now = Clock::now();
        if (deadline + interval < now) {
            deadline = now; // far behind (a long step on this thread): start counting again
        } else {
            std::this_thread::sleep_until(deadline);
        }
    }

protected:
    bool OpenOutput(bool captioned) override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            System_Log("Video initialisation failed: %s", SDL_GetError());
            return false;
        }
        videoStarted = true;
        // A click on the window while another has focus is a click, not only a focus change; and the
        // tool does not keep the screen saver away.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Closing the window asks as Escape does; the quit event is then only a signal's request to end.
        SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
        SDL_EnableScreenSaver();

        Uint32 flags = SDL_WINDOW_SHOWN;
        if (!captioned) {
            flags |= SDL_WINDOW_BORDERLESS;
        }
        if (!windowed) {
            flags |= SDL_WINDOW_FULLSCREEN;
        }
        const Uint32 rendererFlags = WindowFlagsForFirstRenderer();
        ownWindow.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         screenWidth, screenHeight, flags | rendererFlags));
        if (ownWindow == nullptr && rendererFlags != 0) {
            // A display without OpenGL still takes a window for the software renderer.
            ownWindow.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             screenWidth, screenHeight, flags));
        }
        if (ownWindow == nullptr) {
            System_Log("Window creation failed: %s", SDL_GetError());
            return false;
        }
        window = ownWindow.get();
        collector = InputCollector(screenWidth, screenHeight);
        EndProcessOnDisplayLoss(ownWindow.get());
        // Window managers may resize a borderless window to their liking; the tool's size is exact.
        SDL_SetWindowSize(ownWindow.get(), screenWidth, screenHeight);

        ownRenderer.reset(
            SDL_CreateRenderer(ownWindow.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (ownRenderer == nullptr) {
            ownRenderer.reset(SDL_CreateRenderer(ownWindow.get(), -1, SDL_RENDERER_SOFTWARE));
        }
        if (ownRenderer == nullptr) {
            System_Log("Renderer creation failed: %s", SDL_GetError());
            return false;
        }
        renderer = ownRenderer.get();
        SDL_ShowCursor(hideMouse ? SDL_DISABLE : SDL_ENABLE);
        return true;
    }

    void CloseOutput() override {
        renderer = nullptr;
        ownRenderer.reset();
        window = nullptr;
        ownWindow.reset();
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoStarted = false;
        }
    }

    void PresentFrame() override { SDL_RenderPresent(renderer); }

private:
    // One collector for the frame loop and the modals' frames, so held buttons carry across both.
    InputCollector collector{screenWidth, screenHeight};
    Clock::time_point deadline = Clock::now();
    std::unique_ptr<SDL_Window, SdlWindowDeleter> ownWindow;
    SdlRendererPointer ownRenderer;
    bool videoStarted = false;
};

} // namespace

std::unique_ptr<EngineCore> CreateWindowEngine() {
    return std::make_unique<WindowEngine>();
}

} // namespace engine
