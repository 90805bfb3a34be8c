// Shared by the toolkit's tests: a headless engine, a small hand-made sprite sheet, and frame stepping.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/SpriteRects.h"
#include "engine/Hge.h"
#include "ui/SpriteAtlas.h"

namespace uitest {

// One solid rectangle painted into a test sheet.
struct Paint {
    data::SpriteRect rect;
    std::uint32_t argb;
};

// A sheet of the given size with the rectangles painted in order (the rest transparent), as PNG bytes.
std::vector<std::uint8_t> MakeSheetPng(int width, int height, const std::vector<Paint>& paints);

// Opaque black, painted under every test drawing so that pixels read back exactly.
inline constexpr std::uint32_t kBackground = 0xFF000000;

// A headless engine with its own render hook; the shared state, log and widget state are reset around
// each test.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame: clears to kBackground, then draws.
    void RenderFrame(const std::function<void()>& draw);
    std::uint32_t Pixel(int x, int y) const;
    // Saves the last frame under ORVIX_TEST_OUTPUT (or the working folder); returns the path.
    std::string SaveFrame(const std::string& name) const;

    HGE* engine = nullptr;
    hgeHeadless* headless = nullptr;
};

} // namespace uitest
