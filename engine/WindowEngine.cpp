// The window backend: one SDL window with an accelerated renderer (software if none), paced to the frame
// rate.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "engine/DesktopScale.h"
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

    // Resizes the window about its centre, kept on its display; the scale is what the display's usable
    // area allows.
    double ApplyWindowScale(double scale) override {
        if (ownWindow == nullptr) {
            windowScale.scale = scale;
            return scale;
        }
        SDL_Rect area{};
        const int display = SDL_GetWindowDisplayIndex(ownWindow.get());
        if (display >= 0 && SDL_GetDisplayUsableBounds(display, &area) == 0) {
            scale = std::min(scale, LargestScaleWithin(screenWidth, screenHeight, area.w, area.h));
        }
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        SDL_GetWindowPosition(ownWindow.get(), &left, &top);
        SDL_GetWindowSize(ownWindow.get(), &width, &height);
        UseScale(scale);
        const int newWidth = windowScale.ToPhysical(screenWidth);
        const int newHeight = windowScale.ToPhysical(screenHeight);
        left += (width - newWidth) / 2;
        top += (height - newHeight) / 2;
        if (area.w > 0) {
            left = std::clamp(left, area.x, std::max(area.x, area.x + area.w - newWidth));
            top = std::clamp(top, area.y, std::max(area.y, area.y + area.h - newHeight));
        }
        SDL_SetWindowSize(ownWindow.get(), newWidth, newHeight);
        SDL_SetWindowPosition(ownWindow.get(), left, top);
        ForcePresent();
        RememberWindowScale(windowScale.scale);
        return windowScale.scale;
    }

    bool WindowSystemMovesWindow() const override { return hitTestInstalled; }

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
        collector.SetMapping(windowScale);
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
        windowScale.scale = StartingScale();
        const int width = windowScale.ToPhysical(screenWidth);
        const int height = windowScale.ToPhysical(screenHeight);
        ownWindow.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                         height, flags | rendererFlags));
        if (ownWindow == nullptr && rendererFlags != 0) {
            // A display without OpenGL still takes a window for the software renderer.
            ownWindow.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                             width, height, flags));
        }
        if (ownWindow == nullptr) {
            System_Log("Window creation failed: %s", SDL_GetError());
            return false;
        }
        window = ownWindow.get();
        collector = InputCollector(screenWidth, screenHeight);
        EndProcessOnDisplayLoss(ownWindow.get());
        // Window managers may resize a borderless window to their liking; the tool's size is exact.
        SDL_SetWindowSize(ownWindow.get(), width, height);
        // The window system moves the window for a press the tool's drag test allows, as it moves any
        // window by its title bar (and snaps it, and works where the tool cannot place windows itself).
        hitTestInstalled = SDL_SetWindowHitTest(ownWindow.get(), HitTest, this) == 0;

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
        const double chosen = windowScale.scale;
        UseScale(chosen);
        if (windowScale.scale != chosen) {
            SDL_SetWindowSize(ownWindow.get(), screenWidth, screenHeight);
        }
        SDL_ShowCursor(hideMouse ? SDL_DISABLE : SDL_ENABLE);
        return true;
    }

    void CloseOutput() override {
        renderer = nullptr;
        frame.reset();
        ownRenderer.reset();
        window = nullptr;
        ownWindow.reset();
        if (videoStarted) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            videoStarted = false;
        }
    }

    // A scaled frame is drawn at the picture's size and then shown across the whole window in one copy.
    void PresentFrame() override {
        if (frame != nullptr) {
            SDL_SetRenderTarget(renderer, nullptr);
            SDL_RenderCopy(renderer, frame.get(), nullptr, nullptr);
            SDL_RenderPresent(renderer);
            SDL_SetRenderTarget(renderer, frame.get());
            return;
        }
        SDL_RenderPresent(renderer);
    }

private:
    // The remembered choice, else what keeps the window comfortably visible on the first display; never
    // more than the display's usable area holds.
    double StartingScale() const {
        SDL_DisplayMode mode{};
        SDL_Rect area{};
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || SDL_GetDisplayUsableBounds(0, &area) != 0) {
            return RememberedWindowScale().value_or(kSmallestScale);
        }
        const double largest = LargestScaleWithin(screenWidth, screenHeight, area.w, area.h);
        const std::optional<double> remembered = RememberedWindowScale();
        if (remembered) {
            return std::min(*remembered, largest);
        }
        return std::min(
            FittingScale(screenWidth, screenHeight, mode.w, mode.h, DesktopScaleFactor().value_or(1.0)),
            largest);
    }

    // Draws into the picture-sized frame when the scale is not 1: nearest sampling keeps whole-number scales
    // sharp, linear sampling keeps half steps even.
    void UseScale(double scale) {
        windowScale.scale = scale;
        if (renderer == nullptr) {
            return;
        }
        SDL_SetRenderTarget(renderer, nullptr);
        frame.reset();
        if (scale == 1.0) {
            return;
        }
        frame.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      screenWidth, screenHeight));
        if (frame == nullptr || SDL_SetRenderTarget(renderer, frame.get()) != 0) {
            System_Log("Scaled drawing unavailable: %s", SDL_GetError());
            frame.reset();
            windowScale.scale = 1.0;
            return;
        }
        SDL_SetTextureScaleMode(frame.get(),
                                IsIntegerScale(scale) ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    }

    static SDL_HitTestResult HitTest(SDL_Window*, const SDL_Point* area, void* data) {
        const auto* engine = static_cast<const WindowEngine*>(data);
        return DragStartsAt(engine->windowScale, engine->dragTest, area->x, area->y) ? SDL_HITTEST_DRAGGABLE
                                                                                     : SDL_HITTEST_NORMAL;
    }

    // One collector for the frame loop and the modals' frames, so held buttons carry across both.
    InputCollector collector{screenWidth, screenHeight};
    Clock::time_point deadline = Clock::now();
    std::unique_ptr<SDL_Window, SdlWindowDeleter> ownWindow;
    SdlRendererPointer ownRenderer;
    SdlTexturePointer frame; // the picture while the window is scaled
    bool videoStarted = false;
    bool hitTestInstalled = false;
};

} // namespace

std::unique_ptr<EngineCore> CreateWindowEngine() {
    return std::make_unique<WindowEngine>();
}

} // namespace engine
