// A headless engine per test, and small images made on the spot for textures and fonts.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "engine/Hge.h"

namespace enginetest {

// Gives each test its own engine on the headless backend and helps it make and store small
// pictures. Tests draw through the engine, with Fill turning a rectangle into a single quad, and
// read the result back through the headless handle. MakeImage builds a surface in memory,
// SaveImage writes one to a file and returns its path, and ReadBytes turns such a file into bytes
// a texture can be loaded from. A derived fixture that overrides SetUp or TearDown has to call the
// ones here, which set the engine pointers and restore the backend.
inline constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

class HeadlessEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The backend is chosen before hgeCreate, and TearDown puts Window back so that the choice
        // does not carry over to a later test in the same process.
        hgeSelectBackend(hgeBackend::Headless);
        engine = hgeCreate(HGE_VERSION);
        ASSERT_NE(engine, nullptr);
        ASSERT_TRUE(engine->System_Initiate(false));
        headless = hgeGetHeadless();
        ASSERT_NE(headless, nullptr);
    }
    void TearDown() override {
        engine->Release();
        hgeSelectBackend(hgeBackend::Window);
    }

    // Fills the rectangle with one colour, as a plain untextured quad.
    void Fill(float x, float y, float w, float h, std::uint32_t colour) {
        hgeQuad quad{};
        // Clockwise from the top left: a 10 x 10 fill at (100, 100) gives (100, 100), (110, 100),
        // (110, 110), (100, 110).
        float corners[4][2] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        for (int i = 0; i < 4; ++i) {
            quad.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, colour, 0, 0};
        }
        engine->Gfx_RenderQuad(&quad);
    }

    void ClearScreen() { Fill(0, 0, 1024, 600, kOpaqueBlack); }

    HGE* engine = nullptr;
    hgeHeadless* headless = nullptr;
};

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// An ARGB image whose pixels are given row by row.
inline Surface MakeImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
    Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int row = 0; row < height; ++row) {
        // The pitch counts bytes and may exceed width * 4, so the offset is added to a byte
        // pointer before the cast.
        auto* line = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                      row * surface->pitch);
        for (int column = 0; column < width; ++column) {
            line[column] = pixels[static_cast<std::size_t>(row * width + column)];
        }
    }
    return surface;
}

inline std::filesystem::path OutputFolder() {
    const char* configured = std::getenv("ORVIX_TEST_OUTPUT");
    std::filesystem::path folder =
        configured != nullptr ? std::filesystem::path(configured) : std::filesystem::temp_directory_path();
    folder /= "engine";
    std::filesystem::create_directories(folder);
    return folder;
}

inline std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    // A file that cannot be opened gives an empty vector, not an error.
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

enum class ImageFormat { Png, Jpeg, Bmp };

// Writes the image in the given format into the output folder, under the running test's name because
// tests run in parallel processes; returns its path.
inline std::filesystem::path SaveImage(SDL_Surface* surface, ImageFormat format, const std::string& name) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path path =
        OutputFolder() / (std::string(test->test_suite_name()) + "." + test->name() + "." + name);
    // Stays -1 unless a case writes the file, so a format without a case fails the check below.
    int result = -1;
    switch (format) {
    case ImageFormat::Png:
        result = IMG_SavePNG(surface, path.c_str());
        break;
    case ImageFormat::Jpeg:
        result = IMG_SaveJPG(surface, path.c_str(), 100);
        break;
    case ImageFormat::Bmp:
        result = SDL_SaveBMP(surface, path.c_str());
        break;
    }
    EXPECT_EQ(result, 0) << SDL_GetError();
    return path;
}

} // namespace enginetest
