// The engine operations both backends share: states, log, textures, quads and lines, input, device notices.
#include "engine/EngineCore.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/Log.h"
#include "core/UiThread.h"
#include "engine/PictureDecoder.h"
#include "engine/RunLengthPicture.h"

namespace engine {

namespace {

// A benchmark that starts the tool asks with ORVIX_REPORT_FIRST_PRESENT=1 to be told on standard output
// the moment the first frame reached the screen.
void ReportFirstPresent() {
    const char* asked = std::getenv("ORVIX_REPORT_FIRST_PRESENT");
    if (asked != nullptr && std::strcmp(asked, "1") == 0) {
        std::fputs("first present\n", stdout);
        std::fflush(stdout);
    }
}

int PixelCoordinate(float value) {
    return static_cast<int>(std::lround(value));
}

SDL_Color ColourOf(std::uint32_t argb) {
    return SDL_Color{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8), static_cast<Uint8>(argb),
                     static_cast<Uint8>(argb >> 24)};
}

bool SameColours(const hgeQuad& quad) {
    return quad.v[0].col == quad.v[1].col && quad.v[0].col == quad.v[2].col && quad.v[0].col == quad.v[3].col;
}

// Corners in the order top-left, top-right, bottom-right, bottom-left, with edges parallel to the axes, in
// the window and in the texture: such a quad is a rectangle fill or a rectangle copy.
bool AxisAligned(const hgeQuad& quad) {
    const hgeVertex* v = quad.v;
    bool placed = v[0].y == v[1].y && v[2].y == v[3].y && v[0].x == v[3].x && v[1].x == v[2].x;
    bool mapped = v[0].ty == v[1].ty && v[2].ty == v[3].ty && v[0].tx == v[3].tx && v[1].tx == v[2].tx;
    return placed && (quad.tex == 0 || mapped);
}

// The span from a to b as a start and a length, and whether it runs backwards.
struct Span {
    int start;
    int length;
    bool reversed;
};
Span SpanOf(int a, int b) {
    return b >= a ? Span{a, b - a, false} : Span{b, a - b, true};
}

} // namespace

bool operator==(const DrawCall& a, const DrawCall& b) {
    // Bit for bit: vertices are packed floats and words, so equal bytes are equal drawing.
    return a.kind == b.kind && a.textureChanges == b.textureChanges && a.quad.tex == b.quad.tex &&
           a.quad.blend == b.quad.blend && std::memcmp(a.quad.v, b.quad.v, sizeof a.quad.v) == 0;
}

std::string LogFilePath(const std::string& name) {
    std::string folder;
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    // Relative values are to be ignored, as the base directory rules say.
    if (stateHome != nullptr && stateHome[0] == '/') {
        folder = stateHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            const passwd* user = getpwuid(getuid());
            home = user != nullptr ? user->pw_dir : "";
        }
        folder = std::string(home) + "/.local/state";
    }
    return folder + "/orvix-customizer/" + name;
}

EngineCore::~EngineCore() = default;

void EngineCore::System_SetState(hgeBoolState state, bool value) {
    switch (state) {
    case HGE_WINDOWED:
        windowed = value;
        break;
    case HGE_DONTSUSPEND:
        dontSuspend = value;
        break;
    case HGE_HIDEMOUSE:
        hideMouse = value;
        if (initiated) {
            SDL_ShowCursor(value ? SDL_DISABLE : SDL_ENABLE);
        }
        break;
    case HGE_USESOUND:
        break; // the tool plays no sound
    }
}

void EngineCore::System_SetState(hgeFuncState state, hgeCallback value) {
    (state == HGE_FRAMEFUNC ? frameFunction : renderFunction) = value;
}

void EngineCore::System_SetState(hgeIntState state, int value) {
    switch (state) {
    case HGE_SCREENWIDTH:
        screenWidth = value;
        break;
    case HGE_SCREENHEIGHT:
        screenHeight = value;
        break;
    case HGE_SCREENBPP:
        screenBitsPerPixel = value;
        break;
    case HGE_FPS:
        framesPerSecond = value;
        break;
    }
}

void EngineCore::System_SetState(hgeStringState state, const char* value) {
    std::string text = value != nullptr ? value : "";
    if (state == HGE_TITLE) {
        title = text;
        if (window != nullptr) {
            SDL_SetWindowTitle(static_cast<SDL_Window*>(window), title.c_str());
        }
        return;
    }
    core::OpenLogFile(text.empty() ? std::string() : LogFilePath(text));
}

void EngineCore::System_SetState(hgeDeviceMessageState, hgeDeviceMessageCallback value) {
    deviceMessageFunction = value;
}

HWND EngineCore::System_GetState(hgeHwndState) {
    return window;
}

int EngineCore::System_GetState(hgeIntState state) {
    switch (state) {
    case HGE_SCREENWIDTH:
        return screenWidth;
    case HGE_SCREENHEIGHT:
        return screenHeight;
    case HGE_SCREENBPP:
        return screenBitsPerPixel;
    case HGE_FPS:
        return framesPerSecond;
    }
    return 0;
}

bool EngineCore::System_Initiate(bool captioned) {
    if (initiated) {
        return true;
    }
    System_Log("Application: %s", title.c_str());
    if (!OpenOutput(captioned)) {
        CloseOutput();
        return false;
    }
    initiated = true;
    return true;
}

void EngineCore::System_Shutdown() {
    EndLoop();
    // Renderer textures die with their renderer; the records go too, so nothing outlives the engine.
    textures.clear();
    if (initiated) {
        CloseOutput();
        initiated = false;
    }
}

void EngineCore::System_Log(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    va_copy(measuring, arguments);
    int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string line(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, arguments);
    va_end(arguments);
    core::LogLine("%s", line.c_str());
}

void EngineCore::System_PostDeviceChange(std::uintptr_t notice, const std::string& devicePath) {
    std::lock_guard lock(noticeMutex);
    pendingNotices.emplace_back(notice, devicePath);
}

void EngineCore::DeliverDeviceNotices() {
    std::vector<std::pair<std::uintptr_t, std::string>> notices;
    {
        std::lock_guard lock(noticeMutex);
        notices.swap(pendingNotices);
    }
    if (deviceMessageFunction == nullptr) {
        return;
    }
    for (const auto& [notice, path] : notices) {
        DEV_BROADCAST_DEVICEINTERFACE broadcast{};
        broadcast.dbcc_size = sizeof broadcast;
        broadcast.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        std::snprintf(broadcast.dbcc_name, sizeof broadcast.dbcc_name, "%s", path.c_str());
        deviceMessageFunction(window, WM_DEVICECHANGE, notice, reinterpret_cast<std::intptr_t>(&broadcast));
    }
}

void EngineCore::BeginLoop() {
    if (!looping) {
        core::BeginUiThreadPump();
        looping = true;
    }
}

void EngineCore::EndLoop() {
    if (looping) {
        core::EndUiThreadPump();
        looping = false;
    }
}

bool EngineCore::RunFrame() {
    DeliverDeviceNotices();
    core::PumpUiThreadTasks();
    bool stop = frameFunction != nullptr && frameFunction();
    if (!stop && renderFunction != nullptr) {
        renderFunction();
    }
    return stop;
}

double EngineCore::ApplyWindowScale(double scale) {
    windowScale.scale = scale;
    return scale;
}

int EngineCore::Input_GetKey() {
    return frameInput.key;
}
bool EngineCore::Input_IsMouseOver() {
    return frameInput.mouseOver;
}

void EngineCore::Input_GetMousePos(float* x, float* y) {
    *x = frameInput.mouseX;
    *y = frameInput.mouseY;
}

// Only the mouse buttons and the modifiers are kept as levels; keys are reported as presses by
// Input_GetKey.
bool EngineCore::Input_GetKeyState(int key) {
    switch (key) {
    case HGEK_LBUTTON:
        return frameInput.leftButton;
    case HGEK_RBUTTON:
        return frameInput.rightButton;
    case HGEK_CTRL:
        return frameInput.ctrl;
    case HGEK_SHIFT:
        return frameInput.shift;
    default:
        return false;
    }
}

int EngineCore::Input_GetMouseWheel() {
    return frameInput.wheel;
}

// Only the window is a render target.
bool EngineCore::Gfx_BeginScene(HTEXTURE target) {
    if (renderer == nullptr || target != 0) {
        return false;
    }
    inScene = true;
    sceneDrawn = false;
    sceneCalls.clear();
    return true;
}

void EngineCore::Gfx_EndScene() {
    if (renderer == nullptr || !inScene) {
        return;
    }
    inScene = false;
    if (!sceneDrawn && !presentForced && sceneCalls == presentedCalls) {
        return; // the screen already shows this frame
    }
    DrawRecorded();
    PresentFrame();
    if (++presentedFrames == 1) {
        ReportFirstPresent();
    }
    presentForced = false;
    std::swap(presentedCalls, sceneCalls);
}

void EngineCore::Submit(const DrawCall& call) {
    if (!inScene) {
        // Outside a scene the drawing shows at once, and the next scene must cover it.
        presentForced = true;
        call.kind == DrawCall::Kind::Quad ? DrawQuadNow(call.quad) : DrawLineNow(call.quad);
        return;
    }
    sceneCalls.push_back(call);
    if (sceneDrawn) {
        call.kind == DrawCall::Kind::Quad ? DrawQuadNow(call.quad) : DrawLineNow(call.quad);
    }
}

void EngineCore::DrawRecorded() {
    if (sceneDrawn) {
        return;
    }
    sceneDrawn = true;
    for (const DrawCall& call : sceneCalls) {
        call.kind == DrawCall::Kind::Quad ? DrawQuadNow(call.quad) : DrawLineNow(call.quad);
    }
}

void EngineCore::TextureChanging() {
    if (inScene) {
        DrawRecorded();
    }
}

// Lines are plotted here rather than by the renderer so that every backend covers the same pixels: from
// the first end point up to the second, which is left out, one pixel per step of the longer axis. Leaving
// the end out lets lines joined end to start (an outline) cover each pixel once, so translucent joins do
// not blend twice; a line from a point to itself draws nothing. The depth is accepted and not used:
// drawing order decides.
void EngineCore::Gfx_RenderLine(float x1, float y1, float x2, float y2, std::uint32_t color, float) {
    if (renderer == nullptr) {
        return;
    }
    DrawCall call;
    call.kind = DrawCall::Kind::Line;
    call.quad.v[0].x = x1;
    call.quad.v[0].y = y1;
    call.quad.v[0].col = color;
    call.quad.v[1].x = x2;
    call.quad.v[1].y = y2;
    Submit(call);
}

void EngineCore::DrawLineNow(const hgeQuad& line) {
    const std::uint32_t color = line.v[0].col;
    int x = PixelCoordinate(line.v[0].x);
    int y = PixelCoordinate(line.v[0].y);
    const int endX = PixelCoordinate(line.v[1].x);
    const int endY = PixelCoordinate(line.v[1].y);
    const int deltaX = std::abs(endX - x);
    const int deltaY = -std::abs(endY - y);
    const int stepX = x < endX ? 1 : -1;
    const int stepY = y < endY ? 1 : -1;
    std::vector<SDL_Point>& points = linePoints;
    points.clear();
    points.reserve(static_cast<std::size_t>(std::max(deltaX, -deltaY)));
    for (int error = deltaX + deltaY; x != endX || y != endY;) {
        points.push_back(SDL_Point{x, y});
        const int doubled = 2 * error;
        if (doubled >= deltaY) {
            error += deltaY;
            x += stepX;
        }
        if (doubled <= deltaX) {
            error += deltaX;
            y += stepY;
        }
    }
    if (points.empty()) {
        return;
    }
    SDL_Color colour = ColourOf(color);
    SDL_SetRenderDrawBlendMode(renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderDrawPoints(renderer, points.data(), static_cast<int>(points.size()));
}

void EngineCore::Gfx_RenderQuad(const hgeQuad* quad) {
    if (renderer == nullptr || quad == nullptr) {
        return;
    }
    DrawCall call;
    call.quad = *quad;
    if (quad->tex != 0) {
        const TextureRecord* record = FindTexture(quad->tex);
        if (record == nullptr) {
            return;
        }
        call.textureChanges = record->changes;
    }
    Submit(call);
}

void EngineCore::DrawQuadNow(const hgeQuad& quad) {
    TextureRecord* record = nullptr;
    if (quad.tex != 0) {
        record = FindTexture(quad.tex);
        if (record == nullptr) {
            return;
        }
    }
    const bool aligned = AxisAligned(quad) && SameColours(quad);
    // A picture too large for the renderer is only ever shown a rectangle at a time.
    if (record != nullptr && ShownByWindow(*record)) {
        if (aligned) {
            RenderAlignedQuad(quad, record, nullptr);
        }
        return;
    }
    SDL_Texture* texture = record != nullptr ? RendererTexture(*record) : nullptr;
    if (record != nullptr && texture == nullptr) {
        return;
    }
    if (aligned) {
        RenderAlignedQuad(quad, record, texture);
    } else {
        RenderGeneralQuad(quad, texture);
    }
}

// Whole pixels: corners at (x, y) and (x + w, y + h) cover columns x to x + w - 1 and rows y to y + h - 1,
// and a texture is sampled nearest, so a sprite lands exactly where it is put.
void EngineCore::RenderAlignedQuad(const hgeQuad& quad, TextureRecord* record, SDL_Texture* texture) {
    Span across = SpanOf(PixelCoordinate(quad.v[0].x), PixelCoordinate(quad.v[1].x));
    Span down = SpanOf(PixelCoordinate(quad.v[0].y), PixelCoordinate(quad.v[3].y));
    // The renderer would widen an empty fill to one pixel; an empty quad covers nothing.
    if (across.length == 0 || down.length == 0) {
        return;
    }
    SDL_Rect destination{across.start, down.start, across.length, down.length};
    SDL_Color colour = ColourOf(quad.v[0].col);
    // What is fully opaque replaces the pixels under it, which blending would do too, only slower.
    if (record == nullptr) {
        SDL_SetRenderDrawBlendMode(renderer, colour.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRect(renderer, &destination);
        return;
    }
    Span sourceAcross = SpanOf(PixelCoordinate(quad.v[0].tx * static_cast<float>(record->width)),
                               PixelCoordinate(quad.v[1].tx * static_cast<float>(record->width)));
    Span sourceDown = SpanOf(PixelCoordinate(quad.v[0].ty * static_cast<float>(record->height)),
                             PixelCoordinate(quad.v[3].ty * static_cast<float>(record->height)));
    if (sourceAcross.length == 0 || sourceDown.length == 0) {
        return;
    }
    SDL_Rect source{sourceAcross.start, sourceDown.start, sourceAcross.length, sourceDown.length};
    const bool opaque = colour.a == 255 && OpaqueRectangle(*record, source);
    if (ShownByWindow(*record)) {
        texture = WindowTexture(*record, source);
        if (texture == nullptr) {
            return;
        }
        source.x = 0;
        source.y = 0;
    }
    SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
    SDL_SetTextureAlphaMod(texture, colour.a);
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    int flip = (across.reversed != sourceAcross.reversed ? SDL_FLIP_HORIZONTAL : 0) |
               (down.reversed != sourceDown.reversed ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0) {
        SDL_RenderCopy(renderer, texture, &source, &destination);
    } else {
        SDL_RenderCopyEx(renderer, texture, &source, &destination, 0.0, nullptr,
                         static_cast<SDL_RendererFlip>(flip));
    }
}

// Any other quad: two triangles with a colour per corner.
void EngineCore::RenderGeneralQuad(const hgeQuad& quad, SDL_Texture* texture) {
    SDL_Vertex vertices[4];
    for (int corner = 0; corner < 4; ++corner) {
        const hgeVertex& v = quad.v[corner];
        vertices[corner] = SDL_Vertex{SDL_FPoint{v.x, v.y}, ColourOf(v.col), SDL_FPoint{v.tx, v.ty}};
    }
    static constexpr int kTriangles[6] = {0, 1, 2, 0, 2, 3};
    if (texture != nullptr) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    }
    SDL_RenderGeometry(renderer, texture, vertices, 4, kTriangles, 6);
}

// A source rectangle partly outside the texture is not opaque: the renderer clips it, and nothing is
// gained by deciding more precisely.
bool EngineCore::OpaqueRectangle(TextureRecord& record, const SDL_Rect& source) {
    const auto key = std::make_tuple(source.x, source.y, source.w, source.h);
    if (auto known = record.opaqueRectangles.find(key); known != record.opaqueRectangles.end()) {
        return known->second;
    }
    bool opaque = source.x >= 0 && source.y >= 0 && source.x + source.w <= record.width &&
                  source.y + source.h <= record.height;
    for (int row = source.y; opaque && row < source.y + source.h; ++row) {
        const std::uint32_t* pixel =
            record.pixels.data() + static_cast<std::size_t>(row) * record.width + source.x;
        opaque = std::all_of(pixel, pixel + source.w, [](std::uint32_t argb) { return argb >> 24 == 0xFF; });
    }
    record.opaqueRectangles.emplace(key, opaque);
    return opaque;
}

HTEXTURE EngineCore::AddTexture(std::optional<DecodedPicture> picture) {
    // A picture of no pixels is a failed load, as a texture of size 0 cannot be drawn or locked.
    if (!picture || picture->width <= 0 || picture->height <= 0) {
        return 0;
    }
    auto record = std::make_unique<TextureRecord>();
    record->width = picture->width;
    record->height = picture->height;
    record->pixels = std::move(picture->pixels);
    HTEXTURE handle = nextTexture++;
    textures.emplace(handle, std::move(record));
    return handle;
}

HTEXTURE EngineCore::Texture_Load(const void* data, std::uint32_t size, bool) {
    if (data == nullptr || size == 0) {
        return 0;
    }
    if (IsRunLengthPicture(data, size)) {
        return AddTexture(DecodeRunLengthPicture(data, size));
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return AddTexture(DecodePicture(std::vector<std::uint8_t>(bytes, bytes + size)));
}

HTEXTURE EngineCore::Texture_Load(const char* filename, bool) {
    if (filename == nullptr) {
        return 0;
    }
    std::optional<std::vector<std::uint8_t>> bytes = ReadPictureFile(filename);
    return bytes ? AddTexture(DecodePicture(std::move(*bytes))) : 0;
}

void EngineCore::Texture_Free(HTEXTURE texture) {
    if (FindTexture(texture) != nullptr) {
        TextureChanging();
    }
    textures.erase(texture);
}

TextureRecord* EngineCore::FindTexture(HTEXTURE texture) {
    auto found = textures.find(texture);
    return found != textures.end() ? found->second.get() : nullptr;
}

SDL_Texture* EngineCore::RendererTexture(TextureRecord& record) {
    if (record.uploaded == nullptr && renderer != nullptr) {
        record.uploaded.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                                record.width, record.height));
        if (record.uploaded == nullptr) {
            System_Log("Texture of %d x %d failed: %s", record.width, record.height, SDL_GetError());
            return nullptr;
        }
        SDL_UpdateTexture(record.uploaded.get(), nullptr, record.pixels.data(),
                          record.width * static_cast<int>(sizeof(std::uint32_t)));
        SDL_SetTextureBlendMode(record.uploaded.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(record.uploaded.get(), SDL_ScaleModeNearest);
    }
    return record.uploaded.get();
}

bool EngineCore::ShownByWindow(const TextureRecord& record) {
    return record.width > kLargestWholeTexture || record.height > kLargestWholeTexture;
}

// The renderer's copy of one rectangle of a large texture, made again only when the rectangle moves.
SDL_Texture* EngineCore::WindowTexture(TextureRecord& record, SDL_Rect& source) {
    const SDL_Rect whole{0, 0, record.width, record.height};
    if (SDL_IntersectRect(&source, &whole, &source) == SDL_FALSE) {
        return nullptr;
    }
    if (record.uploaded != nullptr && SDL_RectEquals(&source, &record.uploadedRectangle) == SDL_TRUE) {
        return record.uploaded.get();
    }
    if (record.uploaded == nullptr || record.uploadedRectangle.w != source.w ||
        record.uploadedRectangle.h != source.h) {
        record.uploaded.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                SDL_TEXTUREACCESS_STREAMING, source.w, source.h));
        if (record.uploaded == nullptr) {
            System_Log("Texture of %d x %d failed: %s", source.w, source.h, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(record.uploaded.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(record.uploaded.get(), SDL_ScaleModeNearest);
    }
    const std::uint32_t* corner =
        record.pixels.data() + static_cast<std::size_t>(source.y) * record.width + source.x;
    SDL_UpdateTexture(record.uploaded.get(), nullptr, corner,
                      record.width * static_cast<int>(sizeof(std::uint32_t)));
    record.uploadedRectangle = source;
    return record.uploaded.get();
}

int EngineCore::Texture_GetWidth(HTEXTURE texture, bool) {
    TextureRecord* record = FindTexture(texture);
    return record != nullptr ? record->width : 0;
}

int EngineCore::Texture_GetHeight(HTEXTURE texture, bool) {
    TextureRecord* record = FindTexture(texture);
    return record != nullptr ? record->height : 0;
}

std::uint32_t* EngineCore::Texture_Lock(HTEXTURE texture, bool readOnly) {
    TextureRecord* record = FindTexture(texture);
    if (record == nullptr) {
        return nullptr;
    }
    if (!readOnly) {
        TextureChanging(); // the pixels may change from now on
    }
    record->lockedForWriting = !readOnly;
    return record->pixels.data();
}

// A lock for writing hands the changed pixels to the renderer when it ends.
void EngineCore::Texture_Unlock(HTEXTURE texture) {
    TextureRecord* record = FindTexture(texture);
    if (record == nullptr || !record->lockedForWriting) {
        return;
    }
    record->lockedForWriting = false;
    ++record->changes;
    record->opaqueRectangles.clear();
    if (ShownByWindow(*record)) {
        record->uploadedRectangle = SDL_Rect{};
    } else if (record->uploaded != nullptr) {
        SDL_UpdateTexture(record->uploaded.get(), nullptr, record->pixels.data(),
                          record->width * static_cast<int>(sizeof(std::uint32_t)));
    }
}

} // namespace engine
