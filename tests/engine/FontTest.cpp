// Bitmap fonts built from memory: the description check, widths and height, alignment, wrapping, '?'.
#include <gtest/gtest.h>

#include <string>

#include "engine/HgeFont.h"
#include "tests/engine/HeadlessFixture.h"

namespace enginetest {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// Glyphs: 'A' white 4 x 6 (advance 1 + 4 + 1), 'B' 5 x 7 (advance 7), ' ' 2 x 6 transparent (advance 3),
// '?' green 3 x 5 (advance 3), and the em dash (0x97) as 'B'. Both forms of the Char line, and Windows line
// ends.
const std::string kDescription = "[HGEFONT]\r\n"
                                 "Bitmap=test_font.png\r\n"
                                 "Char=\" \",16,0,2,6,0,1\r\n"
                                 "Char=41,0,0,4,6,1,1\r\n"
                                 "Char=42,20,0,5,7,0,2\r\n"
                                 "Char=\"?\",8,0,3,5,0,0\r\n"
                                 "Char=97,20,0,5,7,0,2\r\n"; // the em dash, drawn as 'B'

class FontTest : public HeadlessEngineTest {
protected:
    void SetUp() override {
        HeadlessEngineTest::SetUp();
        std::vector<std::uint32_t> pixels(32 * 8, 0);
        auto paint = [&](int left, int top, int width, int height, std::uint32_t colour) {
            for (int y = top; y < top + height; ++y) {
                for (int x = left; x < left + width; ++x) {
                    pixels[static_cast<std::size_t>(y * 32 + x)] = colour;
                }
            }
        };
        paint(0, 0, 4, 6, kWhite);
        paint(8, 0, 3, 5, kGreen);
        paint(20, 0, 5, 7, 0xFF0000FF);
        Surface image = MakeImage(32, 8, pixels);
        texture = ReadBytes(SaveImage(image.get(), ImageFormat::Png, "test_font.png"));
        font = MakeFont(kDescription);
        ClearScreen();
    }
    void TearDown() override {
        font.reset();
        HeadlessEngineTest::TearDown();
    }

    std::unique_ptr<hgeFont> MakeFont(const std::string& description) {
        return std::make_unique<hgeFont>(description.data(), description.size(), texture.data(),
                                         texture.size());
    }

    bool IsWhite(int x, int y) { return headless->ReadPixel(x, y) == kWhite; }

    std::vector<std::uint8_t> texture;
    std::unique_ptr<hgeFont> font;
};

TEST_F(FontTest, MeasuresLinesAndHeight) {
    EXPECT_FALSE(font->IsEmpty());
    EXPECT_EQ(font->GetHeight(), 7);
    const struct {
        const char* text;
        bool multiline;
        float width;
    } cases[] = {
        {"", true, 0},
        {"A", true, 6},
        {"AB", true, 13},
        {"A B", true, 16},
        {"AB\nBBB", true, 21},
        {"AB\nBBB", false, 13},
        {"BBB\nA\n", true, 21},
        {"Z~", true, 6}, // two '?'
        // UTF-8: the em dash has its glyph, another character is one '?', a stray byte is taken as it is.
        {"A\xE2\x80\x94", true, 13},
        {"\xE2\x82\xAC", true, 3},
        {"\xC3\xA9", true, 3},
        {"\xC3"
         "A",
         true, 9},
        {"\xE2\x80", true, 6},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(font->GetStringWidth(test.text, test.multiline), test.width)
            << '"' << test.text << '"' << (test.multiline ? "" : " first line");
    }
}

TEST_F(FontTest, RendersAtItsAnchorInWholePixels) {
    font->Render(10, 20, HGETEXT_LEFT, "A"); // before 1: columns 11 to 14, rows 20 to 25
    EXPECT_FALSE(IsWhite(10, 20));
    EXPECT_TRUE(IsWhite(11, 20));
    EXPECT_TRUE(IsWhite(14, 25));
    EXPECT_FALSE(IsWhite(15, 20));
    EXPECT_FALSE(IsWhite(11, 26));

    font->Render(60, 20, HGETEXT_RIGHT, "A"); // starts at 60 - 6
    EXPECT_TRUE(IsWhite(55, 20));
    EXPECT_TRUE(IsWhite(58, 20));
    EXPECT_FALSE(IsWhite(59, 20));

    font->Render(100.4f, 20, HGETEXT_CENTER, "A"); // starts at 100 - 3
    EXPECT_TRUE(IsWhite(98, 20));
    EXPECT_TRUE(IsWhite(101, 20));
    EXPECT_FALSE(IsWhite(102, 20));
}

TEST_F(FontTest, LineBreaksAndVerticalAlignment) {
    font->Render(10, 20, HGETEXT_LEFT, "A\nBA"); // second line one font height lower, after a 'B'
    EXPECT_TRUE(IsWhite(11, 20));
    EXPECT_TRUE(IsWhite(8 + 11, 27));
    EXPECT_FALSE(IsWhite(11, 27));

    font->Render(200, 100, HGETEXT_LEFT | HGETEXT_MIDDLE, "A\nA"); // 14 high: top at 93
    EXPECT_TRUE(IsWhite(201, 93));
    EXPECT_FALSE(IsWhite(201, 92));

    font->Render(300, 100, HGETEXT_LEFT | HGETEXT_BOTTOM, "A"); // top at 93
    EXPECT_TRUE(IsWhite(301, 93));
    EXPECT_FALSE(IsWhite(301, 92));
}

TEST_F(FontTest, MissingGlyphDrawsAsQuestionMark) {
    font->printf(10, 20, HGETEXT_LEFT, "%s", "Z");
    EXPECT_EQ(headless->ReadPixel(10, 20), kGreen);
    EXPECT_EQ(headless->ReadPixel(12, 24), kGreen);
    EXPECT_EQ(headless->ReadPixel(13, 20), kOpaqueBlack);
}

TEST_F(FontTest, ColourModulatesGlyphs) {
    font->SetColor(0xFFFF0000);
    font->Render(10, 20, HGETEXT_LEFT, "A");
    EXPECT_EQ(headless->ReadPixel(11, 20), 0xFFFF0000u);
}

struct WrapCase {
    const char* text;
    int align;
    std::vector<std::pair<int, int>> white;     // pixels a glyph covers
    std::vector<std::pair<int, int>> untouched; // pixels that stay black
};

// The box is at (100, 100), 30 wide and 50 high; lines are 7 high.
TEST_F(FontTest, BoxWrapsWordsAndAligns) {
    const WrapCase cases[] = {
        // "AA AA" is 27 wide and fits; the third word goes to the second line.
        {"AA AA AA",
         HGETEXT_LEFT,
         {{101, 100}, {116, 100}, {122, 100}, {101, 107}, {107, 107}},
         {{116, 107}, {101, 114}}},
        // A word wider than the box has a line to itself.
        {"A AAAAAA A",
         HGETEXT_LEFT,
         {{101, 100}, {101, 107}, {131, 107}, {101, 114}},
         {{107, 100}, {107, 114}}},
        // A paragraph's leading blanks indent its first line only; "  AA" is 18 wide.
        {"  AA AA\n A",
         HGETEXT_LEFT,
         {{107, 100}, {101, 107}, {104, 114}},
         {{101, 100}, {104, 100}, {101, 114}}},
        // Explicit line breaks stay, an empty line included.
        {"A\n\nA", HGETEXT_LEFT, {{101, 100}, {101, 114}}, {{101, 107}}},
        {"A", HGETEXT_CENTER | HGETEXT_MIDDLE, {{113, 121}, {116, 126}}, {{112, 121}, {113, 120}}},
        {"A", HGETEXT_RIGHT | HGETEXT_BOTTOM, {{125, 143}, {128, 148}}, {{129, 143}, {125, 142}}},
    };
    for (const WrapCase& test : cases) {
        SCOPED_TRACE(test.text);
        ClearScreen();
        font->printfb(100, 100, 30, 50, test.align, "%s", test.text);
        for (auto [x, y] : test.white) {
            EXPECT_TRUE(IsWhite(x, y)) << "at " << x << "," << y;
        }
        for (auto [x, y] : test.untouched) {
            EXPECT_EQ(headless->ReadPixel(x, y), kOpaqueBlack) << "at " << x << "," << y;
        }
    }
}

TEST_F(FontTest, DescriptionWithoutHeaderGivesAnEmptyFont) {
    core::StartLogCapture();
    for (const char* description :
         {"HGEFONT\nChar=41,0,0,4,6,1,1\n", "[HGEFONT] \nChar=41,0,0,4,6,1,1\n", ""}) {
        std::unique_ptr<hgeFont> broken = MakeFont(description);
        EXPECT_TRUE(broken->IsEmpty());
        EXPECT_EQ(broken->GetHeight(), 0);
        EXPECT_EQ(broken->GetStringWidth("AAA"), 0);
        broken->Render(10, 20, HGETEXT_LEFT, "A");
        EXPECT_EQ(headless->ReadPixel(11, 20), kOpaqueBlack);
    }
    EXPECT_EQ(core::CapturedLogLines(), std::vector<std::string>(3, "Internal Font has incorrect format."));
}

} // namespace
} // namespace enginetest
