// Scenes that draw what the last presented scene drew are not presented again; any change in the calls,
// their arguments or a texture's pixels is. Opaque pictures drawn without blending look the same.
#include <gtest/gtest.h>

#include <vector>

#include "engine/HgeSprite.h"
#include "tests/engine/HeadlessFixture.h"

namespace enginetest {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;

class PresentTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        // A 2 x 2 picture: opaque red and green above, opaque blue and a half-transparent white below.
        Surface image = MakeImage(2, 2, {kRed, kGreen, 0xFF0000FF, 0x80FFFFFF});
        std::vector<std::uint8_t> bytes = ReadBytes(SaveImage(image.get(), ImageFormat::Png, "picture.png"));
        texture = engine->Texture_Load(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        ASSERT_NE(texture, 0u);
    }
    void TearDown() override {
        engine->Texture_Free(texture);
        HeadlessEngineTest::TearDown();
    }

    // One scene: a black ground, a fill and the whole picture.
    void Scene(std::uint32_t fillColour, float pictureX = 100) {
        engine->Gfx_BeginScene();
        ClearScreen();
        Fill(10, 10, 4, 4, fillColour);
        hgeSprite picture(texture, 0, 0, 2, 2);
        picture.Render(pictureX, 50);
        engine->Gfx_RenderLine(0, 300, 20, 300, kGreen);
        engine->Gfx_EndScene();
    }

    HTEXTURE texture = 0;
};

TEST_F(PresentTest, OnlyAChangedSceneIsPresented) {
    Scene(kRed);
    EXPECT_EQ(headless->PresentedFrames(), 1);
    Scene(kRed);
    Scene(kRed);
    EXPECT_EQ(headless->PresentedFrames(), 1) << "the same calls again";
    EXPECT_EQ(headless->ReadPixel(10, 10), kRed);

    Scene(kGreen);
    EXPECT_EQ(headless->PresentedFrames(), 2) << "one fill's colour";
    EXPECT_EQ(headless->ReadPixel(10, 10), kGreen);

    Scene(kGreen, 101);
    EXPECT_EQ(headless->PresentedFrames(), 3) << "one sprite's place";
    EXPECT_EQ(headless->ReadPixel(101, 50), kRed);
    EXPECT_EQ(headless->ReadPixel(100, 50), kOpaqueBlack);

    // One texel of the picture, with the same calls.
    std::uint32_t* pixels = engine->Texture_Lock(texture, false);
    pixels[0] = kGreen;
    engine->Texture_Unlock(texture);
    Scene(kGreen, 101);
    EXPECT_EQ(headless->PresentedFrames(), 4) << "one texel";
    EXPECT_EQ(headless->ReadPixel(101, 50), kGreen);

    // Reading the pixels changes none of them.
    engine->Texture_Lock(texture, true);
    engine->Texture_Unlock(texture);
    Scene(kGreen, 101);
    EXPECT_EQ(headless->PresentedFrames(), 4);

    // A scene with one call fewer.
    engine->Gfx_BeginScene();
    ClearScreen();
    engine->Gfx_EndScene();
    EXPECT_EQ(headless->PresentedFrames(), 5);
    EXPECT_EQ(headless->ReadPixel(10, 10), kOpaqueBlack);
}

TEST_F(PresentTest, ATextureChangedInTheMiddleOfASceneKeepsWhatWasDrawnBefore) {
    Scene(kRed);
    engine->Gfx_BeginScene();
    ClearScreen();
    hgeSprite picture(texture, 0, 0, 1, 1);
    picture.Render(0, 0);
    std::uint32_t* pixels = engine->Texture_Lock(texture, false);
    pixels[0] = kGreen;
    engine->Texture_Unlock(texture);
    picture.Render(1, 0);
    engine->Gfx_EndScene();
    EXPECT_EQ(headless->PresentedFrames(), 2);
    EXPECT_EQ(headless->ReadPixel(0, 0), kRed);
    EXPECT_EQ(headless->ReadPixel(1, 0), kGreen);
}

TEST_F(PresentTest, DrawingOutsideASceneMakesTheNextScenePresent) {
    Scene(kRed);
    Fill(10, 10, 1, 1, kGreen);
    Scene(kRed);
    EXPECT_EQ(headless->PresentedFrames(), 2);
    EXPECT_EQ(headless->ReadPixel(10, 10), kRed);
}

// Opaque texels replace what is under them, translucent ones blend, whatever the texture's other texels
// are; a sprite faded by its colour blends even where its texels are opaque.
TEST_F(PresentTest, OpaqueAndTranslucentPartsOfOnePictureLookAsBlended) {
    engine->Gfx_BeginScene();
    Fill(0, 0, 8, 8, 0xFF204060);
    hgeSprite top(texture, 0, 0, 2, 1);
    top.Render(0, 0);
    hgeSprite whole(texture, 0, 0, 2, 2);
    whole.Render(4, 0);
    hgeSprite faded(texture, 0, 0, 1, 1);
    faded.SetColor(0x80FFFFFF);
    faded.Render(0, 4);
    engine->Gfx_EndScene();
    EXPECT_EQ(headless->ReadPixel(0, 0), kRed);
    EXPECT_EQ(headless->ReadPixel(1, 0), kGreen);
    EXPECT_EQ(headless->ReadPixel(4, 0), kRed);
    EXPECT_EQ(headless->ReadPixel(4, 1), 0xFF0000FFu);
    const std::uint32_t halfWhite = headless->ReadPixel(5, 1);
    EXPECT_NEAR((halfWhite >> 16) & 0xFF, (0x20 + 0xFF) / 2, 1);
    EXPECT_NEAR(halfWhite & 0xFF, (0x60 + 0xFF) / 2, 1);
    const std::uint32_t halfRed = headless->ReadPixel(0, 4);
    EXPECT_NEAR((halfRed >> 16) & 0xFF, (0x20 + 0xFF) / 2, 1);
    EXPECT_NEAR(halfRed & 0xFF, 0x60 / 2, 1);
}

} // namespace
} // namespace enginetest
