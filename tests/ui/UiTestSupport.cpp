// The toolkit tests' headless engine, test sheets and frame stepping.
#include "tests/ui/UiTestSupport.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "core/Log.h"
#include "core/SharedState.h"
#include "ui/UIBase.h"

namespace uitest {
namespace {

// The engine takes a plain function as its render hook, which cannot capture anything. RenderFrame
// leaves the current drawing here for RenderHook to pick up.
std::function<void()> frameDrawing;

// Returning true from the frame function would end the engine's loop; false keeps it going.
bool NoStop() {
    return false;
}

// The hook takes its own reference to the engine and releases it again, so the fixture's reference
// is untouched.
bool RenderHook() {
    HGE* engine = hgeCreate(HGE_VERSION);
    engine->Gfx_BeginScene();
    FillRect(0, 0, 1024, 600, kBackground);
    if (frameDrawing) {
        frameDrawing();
    }
    engine->Gfx_EndScene();
    engine->Release();
    return false;
}

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

} // namespace

std::vector<std::uint8_t> MakeSheetPng(int width, int height, const std::vector<Paint>& paints) {
    std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    EXPECT_NE(surface, nullptr);
    SDL_FillRect(surface.get(), nullptr, 0);
    for (const Paint& paint : paints) {
        SDL_Rect rect{paint.rect.x, paint.rect.y, paint.rect.w, paint.rect.h};
        SDL_FillRect(surface.get(), &rect, paint.argb);
    }
    // The memory stream cannot grow, so the buffer starts at the raw pixel size plus 4096 bytes
    // for the PNG's own overhead. A 256 x 128 sheet gets 131072 + 4096 = 135168 bytes.
    std::vector<std::uint8_t> png(static_cast<std::size_t>(width) * height * 4 + 4096);
    SDL_RWops* stream = SDL_RWFromMem(png.data(), static_cast<int>(png.size()));
    // The last argument 0 keeps the stream open after saving. Its position is then the length of
    // the PNG, which trims the buffer before the stream is closed.
    EXPECT_EQ(IMG_SavePNG_RW(surface.get(), stream, 0), 0);
    png.resize(static_cast<std::size_t>(SDL_RWtell(stream)));
    SDL_RWclose(stream);
    return png;
}

// The order matters: the backend is chosen before the engine is created, and both hooks are in
// place before it is initiated.
void HeadlessTest::SetUp() {
    hgeSelectBackend(hgeBackend::Headless);
    engine = hgeCreate(HGE_VERSION);
    engine->System_SetState(HGE_FRAMEFUNC, NoStop);
    engine->System_SetState(HGE_RENDERFUNC, RenderHook);
    ASSERT_TRUE(engine->System_Initiate(false));
    headless = hgeGetHeadless();
    ASSERT_NE(headless, nullptr);
}

void HeadlessTest::TearDown() {
    frameDrawing = nullptr;
    engine->System_Shutdown();
    engine->Release();
}

void HeadlessTest::RenderFrame(const std::function<void()>& draw) {
    frameDrawing = draw;
    headless->StepFrame();
    // The drawing usually captures the test's locals by reference, so it must not stay behind once
    // the frame is done.
    frameDrawing = nullptr;
}

std::uint32_t HeadlessTest::Pixel(int x, int y) const {
    return headless->ReadPixel(x, y);
}

std::string HeadlessTest::SaveFrame(const std::string& name) const {
    const char* folder = std::getenv("ORVIX_TEST_OUTPUT");
    std::filesystem::path path = folder != nullptr ? folder : ".";
    std::filesystem::create_directories(path);
    path /= name;
    EXPECT_TRUE(headless->SavePng(path.string()));
    return path.string();
}

} // namespace uitest
