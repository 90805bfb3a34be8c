// The engine's shared core behind both backends: states, log, textures, drawing, input and device notices.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/Hge.h"
#include "engine/PictureDecoder.h"
#include "engine/WindowScale.h"

namespace engine {

struct SdlTextureDeleter {
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
};
struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SdlTexturePointer = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using SdlRendererPointer = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SdlSurfacePointer = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

// Textures up to this size in both directions go to the renderer whole (the sprite sheet is 2048 wide);
// larger ones, the player's photos, only as the rectangle being drawn, so none exceeds what a renderer takes.
inline constexpr int kLargestWholeTexture = 2048;

// A texture keeps its pixels on the CPU (what Texture_Lock hands out); the renderer's copy is made on first
// use, so textures may be loaded before the renderer exists.
struct TextureRecord {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // ARGB, rows top to bottom
    // The whole texture, or for one shown by window only the rectangle last drawn.
    SdlTexturePointer uploaded;
    SDL_Rect uploadedRectangle{};
    bool lockedForWriting = false;
    std::uint64_t changes = 0; // pixel writes so far: what a frame's drawing record knows of the pixels
    // By source rectangle (x, y, w, h): whether every pixel in it is fully opaque, decided on first use
    // and forgotten when the pixels change.
    std::map<std::tuple<int, int, int, int>, bool> opaqueRectangles;
};

// One drawing call of a frame, with what it drew from: a frame that repeats the last presented frame's
// calls exactly draws the same pixels.
struct DrawCall {
    enum class Kind { Quad, Line } kind = Kind::Quad;
    hgeQuad quad{}; // a line keeps its end points in v[0] and v[1] and its colour in v[0].col
    std::uint64_t textureChanges = 0;
};
bool operator==(const DrawCall& a, const DrawCall& b);

class EngineCore : public HGE {
public:
    EngineCore() = default;
    ~EngineCore() override;

    void Release() override;

    void System_SetState(hgeBoolState state, bool value) override;
    void System_SetState(hgeFuncState state, hgeCallback value) override;
    void System_SetState(hgeIntState state, int value) override;
    void System_SetState(hgeStringState state, const char* value) override;
    void System_SetState(hgeDeviceMessageState state, hgeDeviceMessageCallback value) override;
    HWND System_GetState(hgeHwndState state) override;
    int System_GetState(hgeIntState state) override;

    bool System_Initiate(bool captioned = true) override;
    void System_Shutdown() override;
    void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    void System_PostDeviceChange(std::uintptr_t notice, const std::string& devicePath) override;
    bool System_RunModal(hgeModal& modal, hgeBackdrop backdrop) override;

    int Input_GetKey() override;
    bool Input_IsMouseOver() override;
    void Input_GetMousePos(float* x, float* y) override;
    bool Input_GetKeyState(int key) override;
    int Input_GetMouseWheel() override;

    bool Gfx_BeginScene(HTEXTURE target = 0) override;
    void Gfx_EndScene() override;
    void Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color = 0xFFFFFFFF,
                        float z = 0.5f) override;
    void Gfx_RenderQuad(const hgeQuad* quad) override;

    HTEXTURE Texture_Load(const void* data, std::uint32_t size, bool mipmap = false) override;
    HTEXTURE Texture_Load(const char* filename, bool mipmap = false) override;
    void Texture_Free(HTEXTURE texture) override;
    int Texture_GetWidth(HTEXTURE texture, bool original = false) override;
    int Texture_GetHeight(HTEXTURE texture, bool original = false) override;
    std::uint32_t* Texture_Lock(HTEXTURE texture, bool readOnly = true) override;
    void Texture_Unlock(HTEXTURE texture) override;

    // The window scale (the picture stays screenWidth x screenHeight): a backend applies what it can and
    // returns the scale now in use.
    double WindowScale() const { return windowScale.scale; }
    virtual double ApplyWindowScale(double scale);
    void SetDragTest(WindowDragTest test) { dragTest = test; }
    // Whether the window system moves the window through the drag test.
    virtual bool WindowSystemMovesWindow() const { return false; }

protected:
    // The backend's output: the window (if any) and the renderer drawing into it.
    virtual bool OpenOutput(bool captioned) = 0;
    virtual void CloseOutput() = 0;
    virtual void PresentFrame() = 0;
    // The input of a modal's next frame, once it is due: the window pumps its events and keeps to the frame
    // rate, the headless backend asks its modal driver. Nothing when the process is asked to end.
    virtual std::optional<hgeFrameInput> AwaitModalFrame(int frame) = 0;

    // One frame: device notices and user-interface tasks, then the frame function and, unless it asked
    // to stop, the render function. Returns what the frame function returned.
    bool RunFrame();
    // The next scene is presented even if it draws what the last one did (the window was exposed,
    // or focus changed).
    void ForcePresent() { presentForced = true; }
    int PresentedFrames() const { return presentedFrames; }
    void BeginLoop();
    void EndLoop();

    SDL_Renderer* renderer = nullptr; // owned by the backend
    HWND window = nullptr;
    hgeFrameInput frameInput;

    std::string title;
    int screenWidth = 1024;
    int screenHeight = 600;
    int framesPerSecond = 60;
    bool windowed = true;
    bool dontSuspend = false;
    bool hideMouse = true;
    hgeCallback frameFunction = nullptr;
    hgeCallback renderFunction = nullptr;
    ScaleMapping windowScale;
    WindowDragTest dragTest = nullptr;

private:
    void DeliverDeviceNotices();
    // One frame of a modal: the backdrop's calls again, the dim layer if asked, then the modal's drawing.
    void RenderModalFrame(hgeModal& modal, const std::vector<DrawCall>& backdropCalls, hgeBackdrop backdrop);
    HTEXTURE AddTexture(std::optional<DecodedPicture> picture);
    TextureRecord* FindTexture(HTEXTURE texture);
    SDL_Texture* RendererTexture(TextureRecord& record);
    static bool ShownByWindow(const TextureRecord& record);
    SDL_Texture* WindowTexture(TextureRecord& record, SDL_Rect& source);
    void DrawQuadNow(const hgeQuad& quad);
    void DrawLineNow(const hgeQuad& line);
    void RenderAlignedQuad(const hgeQuad& quad, TextureRecord* record, SDL_Texture* texture);
    void RenderGeneralQuad(const hgeQuad& quad, SDL_Texture* texture);
    bool OpaqueRectangle(TextureRecord& record, const SDL_Rect& source);
    // Records a call of the scene, or draws it at once when the scene already differs from the last.
    void Submit(const DrawCall& call);
    // The scene's calls so far go to the renderer, and the rest of it draws at once: a texture is about to
    // change, so a replay at the end would draw from the new pixels.
    void DrawRecorded();
    void TextureChanging();

    bool initiated = false;
    bool looping = false;
    int screenBitsPerPixel = 32;
    hgeDeviceMessageCallback deviceMessageFunction = nullptr;

    std::map<HTEXTURE, std::unique_ptr<TextureRecord>> textures;
    HTEXTURE nextTexture = 1;
    std::vector<SDL_Point> linePoints; // a line's pixels, kept between lines for their capacity

    // Between Gfx_BeginScene and Gfx_EndScene the calls are recorded, not drawn; the scene reaches the
    // screen only when its calls differ from the last presented scene's, or a present was forced.
    bool inScene = false;
    bool sceneDrawn = false;   // this scene's calls so far went to the renderer
    bool presentForced = true; // nothing has been presented yet
    std::vector<DrawCall> sceneCalls;
    std::vector<DrawCall> presentedCalls;
    int presentedFrames = 0;

    std::mutex noticeMutex; // notices arrive from the monitor thread
    std::vector<std::pair<std::uintptr_t, std::string>> pendingNotices;
};

std::unique_ptr<EngineCore> CreateWindowEngine();
std::unique_ptr<EngineCore> CreateHeadlessEngine();

// The engine hgeCreate made, which sprites and fonts draw with; nullptr while there is none.
EngineCore* CurrentEngine();

// Where the log file named by HGE_LOGFILE lives: $XDG_STATE_HOME/orvix-customizer/, by default
// ~/.local/state/orvix-customizer/.
std::string LogFilePath(const std::string& name);

} // namespace engine
