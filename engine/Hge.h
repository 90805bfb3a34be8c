// Our 2D engine's interface: window, frame loop, textures, quads and lines, input, log.
// Two backends sit behind it: a borderless SDL window, and a headless offscreen surface for tests.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

inline constexpr int HGE_VERSION = 0x180;

using HTEXTURE = std::uintptr_t; // 0: no texture
using HWND = void*;              // the native window (an SDL_Window*); nullptr in the headless backend

using hgeCallback = bool (*)();
// Window-message callback (state 100): (window, message, wParam, lParam) -> handled.
using hgeDeviceMessageCallback = bool (*)(HWND window, unsigned message, std::uintptr_t wParam,
                                          std::intptr_t lParam);

enum hgeBoolState { HGE_WINDOWED, HGE_DONTSUSPEND, HGE_HIDEMOUSE, HGE_USESOUND };
enum hgeFuncState { HGE_FRAMEFUNC, HGE_RENDERFUNC };
enum hgeIntState { HGE_SCREENWIDTH, HGE_SCREENHEIGHT, HGE_SCREENBPP, HGE_FPS };
enum hgeStringState { HGE_TITLE, HGE_LOGFILE };
enum hgeHwndState { HGE_HWND };
enum hgeDeviceMessageState { HGE_DEVICEMESSAGEFUNC = 100 };

// The device-change message and its two notices, as the device-message callback receives them.
inline constexpr unsigned WM_DEVICECHANGE = 0x0219;
inline constexpr std::uintptr_t DBT_DEVICEARRIVAL = 0x8000;
inline constexpr std::uintptr_t DBT_DEVICEREMOVECOMPLETE = 0x8004;
inline constexpr std::uint32_t DBT_DEVTYP_DEVICEINTERFACE = 5;

// The broadcast header that lParam points to for a device notice.
struct DEV_BROADCAST_DEVICEINTERFACE {
    std::uint32_t dbcc_size;
    std::uint32_t dbcc_devicetype; // DBT_DEVTYP_DEVICEINTERFACE for HID interfaces
    std::uint32_t dbcc_reserved;
    char dbcc_name[256]; // the interface's device path, terminated
};

// Blend modes: colour modulation and alpha blending is the only one the tool uses.
inline constexpr int BLEND_DEFAULT = 0;

inline constexpr int HGEK_LBUTTON = 0x01;
inline constexpr int HGEK_RBUTTON = 0x02;
inline constexpr int HGEK_ENTER = 0x0D; // Return or the keypad's Enter
inline constexpr int HGEK_SHIFT = 0x10;
inline constexpr int HGEK_CTRL = 0x11;
inline constexpr int HGEK_ESCAPE = 0x1B;
inline constexpr int HGEK_0 = 0x30;
inline constexpr int HGEK_Y = 0x59;
inline constexpr int HGEK_Z = 0x5A;
inline constexpr int HGEK_F9 = 0x78;     // the demo's unplug / replug key
inline constexpr int HGEK_EQUALS = 0xBB; // also the plus key, on the main keyboard and the keypad
inline constexpr int HGEK_MINUS = 0xBD;  // also the keypad's minus

struct hgeVertex {
    float x, y;        // window pixels
    float z;           // depth, 0 to 1 (accepted, not used for ordering: drawing order decides)
    std::uint32_t col; // ARGB
    float tx, ty;      // texture coordinates, 0 to 1
};

struct hgeQuad {
    hgeVertex v[4]; // top-left, top-right, bottom-right, bottom-left
    HTEXTURE tex;   // 0: untextured
    int blend;
};

// What the user did during one frame, in window pixels; the one record both backends fill.
struct hgeFrameInput {
    float mouseX = 0;
    float mouseY = 0;
    bool mouseOver = false;
    bool leftButton = false;
    bool rightButton = false;
    int wheel = 0; // notches this frame, positive away from the user
    int key = 0;   // key pressed this frame (HGEK_ESCAPE, HGEK_ENTER, HGEK_F9...), 0 for none
    // The modifiers held as the key was pressed, read through Input_GetKeyState (HGEK_CTRL, HGEK_SHIFT).
    bool ctrl = false;
    bool shift = false;
};

// What a blocking call shows while it waits: a message box, or the wait for a dialog another thread runs.
// The engine runs its frames (System_RunModal); the tool's frame function does not run meanwhile.
class hgeModal {
public:
    virtual ~hgeModal() = default;
    // One frame with the input of that frame, which reaches the modal alone. True when the modal is over.
    virtual bool Frame(const hgeFrameInput& input) = 0;
    // Draws over the screen as it was when the modal began (inside the frame's scene).
    virtual void Render() = 0;
    // The quit request (the process is asked to end) arrived: the modal ends at once, as its cancel would.
    virtual void Cancel() = 0;
};

// Behind a modal: the last presented screen as it was, or dimmed by a black layer at half alpha.
enum class hgeBackdrop { Plain, Dimmed };
inline constexpr std::uint32_t kModalDimColour = 0x7F000000;

class HGE {
public:
    virtual ~HGE() = default;

    // Drops one reference; the engine is destroyed with the last.
    virtual void Release() = 0;

    virtual void System_SetState(hgeBoolState state, bool value) = 0;
    virtual void System_SetState(hgeFuncState state, hgeCallback value) = 0;
    virtual void System_SetState(hgeIntState state, int value) = 0;
    virtual void System_SetState(hgeStringState state, const char* value) = 0;
    virtual void System_SetState(hgeDeviceMessageState state, hgeDeviceMessageCallback value) = 0;
    virtual HWND System_GetState(hgeHwndState state) = 0;
    virtual int System_GetState(hgeIntState state) = 0;

    // captioned false: a borderless window sized to exactly the screen size. Logs "Application: %s" first.
    virtual bool System_Initiate(bool captioned = true) = 0;
    // Runs frame and render functions until the frame function returns true.
    virtual bool System_Start() = 0;
    virtual void System_Shutdown() = 0;
    virtual void System_Log(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;

    // Runs frames of the modal at the frame rate until it is over: the backdrop, then the modal's drawing,
    // with events pumped and the window kept drawn; device notices and tasks handed to this thread wait
    // until it is over. On the user-interface thread only; the frame function is never called meanwhile.
    // False, with nothing run, when the engine has nothing to draw on (not initiated or shut down).
    virtual bool System_RunModal(hgeModal& modal, hgeBackdrop backdrop) = 0;

    // Device notices, from any thread: delivered to the state-100 callback between frames.
    virtual void System_PostDeviceChange(std::uintptr_t notice, const std::string& devicePath) = 0;

    virtual int Input_GetKey() = 0;
    virtual bool Input_IsMouseOver() = 0;
    virtual void Input_GetMousePos(float* x, float* y) = 0;
    virtual bool Input_GetKeyState(int key) = 0;
    virtual int Input_GetMouseWheel() = 0;

    virtual bool Gfx_BeginScene(HTEXTURE target = 0) = 0;
    virtual void Gfx_EndScene() = 0;
    // A line covers its first end point, not its last, and one pixel per step along its longer axis, alike
    // on both backends; from a point to itself it covers nothing.
    virtual void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF,
                                float z = 0.5f) = 0;
    // Corners at whole pixels (x, y) and (x + w, y + h) cover columns x to x + w - 1 and rows y to y + h - 1;
    // textures are sampled nearest, so a sprite lands exactly where it is put.
    virtual void Gfx_RenderQuad(const hgeQuad* quad) = 0;

    virtual HTEXTURE Texture_Load(const void* data, std::uint32_t size, bool mipmap = false) = 0;
    virtual HTEXTURE Texture_Load(const char* filename, bool mipmap = false) = 0;
    virtual void Texture_Free(HTEXTURE texture) = 0;
    // original true: the image's own size; false: the texture's (the same here, textures are not padded).
    virtual int Texture_GetWidth(HTEXTURE texture, bool original = false) = 0;
    virtual int Texture_GetHeight(HTEXTURE texture, bool original = false) = 0;
    // Read-only lock of the whole texture: width x height 32-bit ARGB pixels, rows top to bottom.
    virtual std::uint32_t* Texture_Lock(HTEXTURE texture, bool readOnly = true) = 0;
    virtual void Texture_Unlock(HTEXTURE texture) = 0;
};

// Creates the engine (or adds a reference to the one that exists) with the selected backend.
HGE* hgeCreate(int version);

enum class hgeBackend { Window, Headless };
// Chooses the backend of the next hgeCreate; the window is the default.
void hgeSelectBackend(hgeBackend backend);

// The headless backend's controls, for tests and benchmarks; nullptr unless it is the running engine.
class hgeHeadless {
public:
    virtual ~hgeHeadless() = default;
    // Input of the next frame. Position and buttons are levels and stay until changed; the key and the
    // wheel are what happened in one frame and go back to 0 after the next StepFrame.
    virtual void SetFrameInput(const hgeFrameInput& input) = 0;
    // Delivers pending device notices and user-interface tasks, then runs one frame and (unless the frame
    // function asked to stop) its render function; returns what the frame function returned.
    virtual bool StepFrame() = 0;
    // Scenes that reached the screen: one that draws exactly what the last presented scene drew is not
    // rendered or presented again.
    virtual int PresentedFrames() = 0;
    // The last presented frame.
    virtual std::uint32_t ReadPixel(int x, int y) = 0; // ARGB
    virtual bool SavePng(const std::string& path) = 0;
    // Window rectangle the tool set, for checking drags. There is no real window: the desktop services
    // move this one when the engine runs headless.
    virtual int WindowLeft() = 0;
    virtual int WindowTop() = 0;
    virtual void MoveWindow(int left, int top) = 0;
    // A modal (System_RunModal) has no loop of its own here: before each of its frames the driver is
    // called with the frame's number (0 first) and sets that frame's input with SetFrameInput; it may read
    // the last presented frame. A modal run without a driver ends the process: a test would hang.
    virtual void SetModalDriver(std::function<void(int frame)> driver) = 0;
};
hgeHeadless* hgeGetHeadless();

// The color helpers of the engine's API.
constexpr std::uint32_t ARGB(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
