// Textures from PNG, JPEG and BMP bytes and files, their sizes, and their pixels read back as ARGB.
#include <gtest/gtest.h>

#include "tests/engine/HeadlessFixture.h"

namespace enginetest {
namespace {

using TextureTest = HeadlessEngineTest;

// 3 x 2 of solid colours, far enough apart that a JPEG's loss cannot confuse them.
const std::vector<std::uint32_t> kColours = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF,
                                             0xFFFFFFFF, 0xFF000000, 0xFFFFFF00};

// Compares the four 8-bit channels one by one, alpha included, so the tolerance holds for each
// channel and a large miss in one cannot hide behind exact others. The limit itself still passes:
// at 40, a red of 0xD8 (216) for 0xFF (255) is off by 39 and accepted, while at 0 the whole value
// must match exactly.
bool Close(std::uint32_t actual, std::uint32_t expected, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8) {
        int difference =
            static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF);
        if (difference > tolerance || difference < -tolerance) {
            return false;
        }
    }
    return true;
}

struct FormatCase {
    ImageFormat format;
    const char* fileName;
    int tolerance; // JPEG is lossy
};

TEST_F(TextureTest, LoadsEachFormatFromBytesAndFromFile) {
    // JPEG blurs single pixels and halves colour resolution, so its image is the colours in 16 x 16 blocks.
    const FormatCase cases[] = {{ImageFormat::Png, "colours.png", 0},
                                {ImageFormat::Bmp, "colours.bmp", 0},
                                {ImageFormat::Jpeg, "colours.jpg", 40}};
    for (const FormatCase& test : cases) {
        SCOPED_TRACE(test.fileName);
        // The PNG and BMP images are 3 x 2 pixels, one per colour; the JPEG one is 48 x 32.
        int block = test.format == ImageFormat::Jpeg ? 16 : 1;
        int width = 3 * block;
        int height = 2 * block;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width * height));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Integer division finds the block a pixel belongs to. In the JPEG image, x = 20,
                // y = 17 gives 1 * 3 + 1 = 4, the fifth colour.
                pixels[static_cast<std::size_t>(y * width + x)] =
                    kColours[static_cast<std::size_t>((y / block) * 3 + x / block)];
            }
        }
        Surface image = MakeImage(width, height, pixels);
        std::filesystem::path path = SaveImage(image.get(), test.format, test.fileName);
        std::vector<std::uint8_t> bytes = ReadBytes(path);

        // Both overloads read the same encoded image, one from memory and one from disk, so the
        // checks below hold them to the same result.
        HTEXTURE fromBytes = engine->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        HTEXTURE fromFile = engine->Texture_Load(path.c_str());
        for (HTEXTURE texture : {fromBytes, fromFile}) {
            ASSERT_NE(texture, 0u);
            EXPECT_EQ(engine->Texture_GetWidth(texture), width);
            EXPECT_EQ(engine->Texture_GetHeight(texture, true), height);
            const std::uint32_t* locked = engine->Texture_Lock(texture, true);
            ASSERT_NE(locked, nullptr);
            // Steps over the six colours, not over all pixels. The index takes rows to be exactly
            // width pixels long: for block 1,1 of the JPEG it is (16 + 8) * 48 + 16 + 8 = 1176.
            // With blocks of one pixel, half a block is 0 and the index is simply y * 3 + x.
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 3; ++x) {
                    // The middle of each block.
                    std::uint32_t actual = locked[(y * block + block / 2) * width + x * block + block / 2];
                    std::uint32_t expected = kColours[static_cast<std::size_t>(y * 3 + x)];
                    EXPECT_TRUE(Close(actual, expected, test.tolerance))
                        << std::hex << "block " << x << "," << y << ": " << actual << " for " << expected;
                }
            }
            engine->Texture_Unlock(texture);
        }
        // Each load must give a handle of its own, since each is freed separately below.
        EXPECT_NE(fromBytes, fromFile);
        engine->Texture_Free(fromBytes);
        engine->Texture_Free(fromFile);
    }
}

// Premultiplied colours would show here: at alpha 0x80, a red of 0x40 would come back as about
// 0x20.
TEST_F(TextureTest, KeepsTranslucentPixelsAsTheyAre) {
    Surface image = MakeImage(2, 1, {0x80402010, 0x00000000});
    std::vector<std::uint8_t> bytes = ReadBytes(SaveImage(image.get(), ImageFormat::Png, "alpha.png"));
    HTEXTURE texture = engine->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const std::uint32_t* locked = engine->Texture_Lock(texture);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked[0], 0x80402010u);
    // For a fully transparent pixel only the alpha is checked; its colour is left open.
    EXPECT_EQ(locked[1] >> 24, 0u);
    engine->Texture_Unlock(texture);
    engine->Texture_Free(texture);
}

TEST_F(TextureTest, BadInputGivesNoTexture) {
    const std::uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Three ways to fail, all answered with handle 0: bytes that are no image, a length of zero,
    // and a path where no file exists.
    EXPECT_EQ(engine->Texture_Load(garbage, sizeof garbage), 0u);
    EXPECT_EQ(engine->Texture_Load(garbage, 0), 0u);
    EXPECT_EQ(engine->Texture_Load((OutputFolder() / "no-such-file.png").c_str()), 0u);

    Surface image = MakeImage(1, 1, {0xFFFFFFFF});
    std::vector<std::uint8_t> bytes = ReadBytes(SaveImage(image.get(), ImageFormat::Png, "freed.png"));
    HTEXTURE texture = engine->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    engine->Texture_Free(texture);
    // The handle is used after its free on purpose: a lock must answer with null and a width query
    // with 0.
    EXPECT_EQ(engine->Texture_Lock(texture), nullptr);
    EXPECT_EQ(engine->Texture_GetWidth(texture), 0);
}

TEST_F(TextureTest, StaysValidAcrossFramesAndWritesThroughALock) {
    Surface image = MakeImage(1, 1, {0xFFFF0000});
    std::vector<std::uint8_t> bytes = ReadBytes(SaveImage(image.get(), ImageFormat::Png, "frames.png"));
    HTEXTURE texture = engine->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    hgeQuad quad{};
    float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same corners serve as screen position and as texture coordinates, so the quad covers
    // just pixel 0,0 with the whole 1 x 1 texture. White vertices leave the texture's colour
    // unchanged.
    for (int i = 0; i < 4; ++i) {
        quad.v[i] = hgeVertex{corners[i][0], corners[i][1], 0.5f, 0xFFFFFFFF, corners[i][0], corners[i][1]};
    }
    quad.tex = texture;
    // The texture is loaded once and drawn in three frames; losing its contents between frames
    // would change the pixel read back.
    for (int frame = 0; frame < 3; ++frame) {
        headless->StepFrame();
        engine->Gfx_RenderQuad(&quad);
        EXPECT_EQ(headless->ReadPixel(0, 0), 0xFFFF0000u);
    }
    // A lock that is not read-only, so the written pixel must reach the texture at the unlock. No
    // new frame is stepped before the next draw: the quad goes over the red one, and blue can only
    // come from the new contents.
    std::uint32_t* pixels = engine->Texture_Lock(texture, false);
    pixels[0] = 0xFF0000FF;
    engine->Texture_Unlock(texture);
    engine->Gfx_RenderQuad(&quad);
    EXPECT_EQ(headless->ReadPixel(0, 0), 0xFF0000FFu);
    engine->Texture_Free(texture);
}

} // namespace
} // namespace enginetest
