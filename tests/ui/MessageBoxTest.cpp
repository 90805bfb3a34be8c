// The message box on its own: its text's lines, where it stands, and how its keys and clicks answer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/BuiltinAssets.h"
#include "engine/HgeFont.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/MessageBox.h"

namespace uitest {
namespace {

using platform::BoxKind;

// The fixture owns the atlas and both fonts, while the boxes get raw font pointers. The boxes are
// locals of the test bodies, so they are gone before TearDown frees the fonts. Fonts sit in
// unique_ptr because they can only be built once the engine is running, which is after the fixture
// itself is constructed.
class MessageBoxTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(LoadBuiltinAtlas(atlas));
        smallFont = MakeFont(data::SmallFontDescription(), data::SmallFontTexture());
        largeFont = MakeFont(data::LargeFontDescription(), data::LargeFontTexture());
    }
    // Everything made after the engine started goes first, and the base class shuts the engine
    // down last. Calling the base TearDown earlier would leave the fonts and the atlas to be
    // released against a stopped engine.
    void TearDown() override {
        smallFont.reset();
        largeFont.reset();
        atlas.Release();
        HeadlessTest::TearDown();
    }
    static std::unique_ptr<hgeFont> MakeFont(data::Bytes description, data::Bytes texture) {
        return std::make_unique<hgeFont>(reinterpret_cast<const char*>(description.data()),
                                         description.size(), texture.data(), texture.size());
    }
    // 1024 by 600 is the window size that the centring test measures against, so the two must
    // change together.
    UIMessageBox Box(BoxKind kind, const std::string& text) {
        return UIMessageBox(kind, text, smallFont.get(), largeFont.get(), 1024, 600);
    }

    SpriteAtlas atlas;
    std::unique_ptr<hgeFont> smallFont;
    std::unique_ptr<hgeFont> largeFont;
};

TEST_F(MessageBoxTest, LinesKeepTheBreaksAndWrapWhatIsTooWide) {
    const hgeFont& font = *largeFont;
    struct Case {
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // In the third case the width is measured from the font rather than written down: one pixel
    // more than "alpha beta" needs, so two words fit and "gamma" must wrap, whatever the glyph
    // widths are. The last case fixes that an empty text still yields one empty line, not an empty
    // list.
    const Case cases[] = {
        {"One\n \nTwo\n \n", 600, {"One", " ", "Two"}}, // breaks kept, trailing blank lines dropped
        {"PC Software v1.3\n\rBuild\n\r", 600, {"PC Software v1.3", "Build"}}, // carriage returns dropped
        {"alpha beta gamma",
         static_cast<int>(font.GetStringWidth("alpha beta")) + 1,
         {"alpha beta", "gamma"}},
        {"", 600, {""}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(MessageBoxLines(test.text, font, test.width), test.lines);
    }
    // A word wider than the box is cut, and no line stands out of it.
    const std::string address = "https://support.example.com/" + std::string(120, 'x');
    // The address has 28 + 120 = 148 characters and no space, so there is no word break to use.
    // Joining the pieces must give it back exactly, which rules out lost characters as well as
    // added hyphens.
    const std::vector<std::string> cut = MessageBoxLines(address, font, 400);
    EXPECT_GT(cut.size(), 1u);
    std::string joined;
    for (const std::string& line : cut) {
        EXPECT_LE(font.GetStringWidth(line.c_str(), false), 400);
        joined += line;
    }
    EXPECT_EQ(joined, address);
}

TEST_F(MessageBoxTest, StandsCentredWithTheButtonsItsKindNeeds) {
    for (BoxKind kind :
         {BoxKind::Question, BoxKind::Error, BoxKind::Warning, BoxKind::Information, BoxKind::Plain}) {
        const UIMessageBox box = Box(kind, "Controller updates not saved\nAre you sure you want to exit?");
        const MessageBoxLayout& layout = box.Layout();
        // The sum is the left margin minus the right one. An odd frame width cannot be centred
        // exactly: with w = 401, x = 311 gives 622 + 401 - 1024 = -1, hence the tolerance of one
        // pixel.
        EXPECT_LE(std::abs(layout.frame.x * 2 + layout.frame.w - 1024), 1);
        EXPECT_LE(std::abs(layout.frame.y * 2 + layout.frame.h - 600), 1);
        EXPECT_EQ(layout.buttons.size(), kind == BoxKind::Question ? 2u : 1u);
        // A negative sprite number stands for no icon, and only the plain kind may have it.
        EXPECT_EQ(layout.iconSprite < 0, kind == BoxKind::Plain);
        for (const BoxRectangle& button : layout.buttons) {
            EXPECT_GE(button.x, layout.frame.x);
            EXPECT_LE(button.x + button.w, layout.frame.x + layout.frame.w);
            EXPECT_LE(button.y + button.h, layout.frame.y + layout.frame.h);
        }
    }
    // A long text widens the box up to a limit, then wraps.
    std::string words;
    // Thirty words of eight characters make 240 characters, enough to reach the width limit and
    // still need a second line.
    for (int word = 0; word < 30; ++word) {
        words += "upgrade ";
    }
    const UIMessageBox wide = Box(BoxKind::Error, words);
    EXPECT_GT(wide.Layout().frame.w, 700);
    EXPECT_LE(wide.Layout().frame.w, 780);
    EXPECT_GT(wide.Layout().lines.size(), 1u);
}

hgeFrameInput KeyFrame(int key) {
    hgeFrameInput input;
    input.key = key;
    return input;
}

// The button is given as a state per frame, not as an event: a click takes one frame with it down
// and a later one with it up.
hgeFrameInput PointerFrame(int x, int y, bool left) {
    hgeFrameInput input;
    input.mouseOver = true;
    input.mouseX = static_cast<float>(x);
    input.mouseY = static_cast<float>(y);
    input.leftButton = left;
    return input;
}

// Frame returns true once the box has been answered, and Answer is read after that. An error box
// has a single button, so Escape gives the same true as Enter, while on a question it means No.
TEST_F(MessageBoxTest, KeysAnswerTheDefaultOrTheCancel) {
    struct Case {
        BoxKind kind;
        int key;
        bool answer;
    };
    for (const Case& test :
         {Case{BoxKind::Question, HGEK_ENTER, true}, Case{BoxKind::Question, HGEK_ESCAPE, false},
          Case{BoxKind::Error, HGEK_ENTER, true}, Case{BoxKind::Error, HGEK_ESCAPE, true}}) {
        UIMessageBox box = Box(test.kind, "Text");
        // The same box gets the unrelated key first, so this also shows that such a key leaves it
        // open for the real answer.
        EXPECT_FALSE(box.Frame(KeyFrame(HGEK_F9))) << "other keys do nothing";
        EXPECT_TRUE(box.Frame(KeyFrame(test.key)));
        EXPECT_EQ(box.Answer(), test.answer);
    }
    UIMessageBox cancelled = Box(BoxKind::Question, "Text");
    cancelled.Cancel();
    EXPECT_FALSE(cancelled.Answer()) << "a quit request answers No";
}

TEST_F(MessageBoxTest, AClickIsAPressAndAReleaseOnOneButton) {
    UIMessageBox box = Box(BoxKind::Question, "Text");
    const BoxRectangle yes = box.Layout().buttons[0];
    const BoxRectangle no = box.Layout().buttons[1];
    // Points ten pixels in from each button's corner, clear of the edges.
    const int yesX = yes.x + 10, yesY = yes.y + 10, noX = no.x + 10, noY = no.y + 10;
    // Held since before the box opened: released on No, it answers nothing.
    EXPECT_FALSE(box.Frame(PointerFrame(noX, noY, true)));
    // This frame with the button up also matters for what follows: it lets the next frame with the
    // button down count as a new press.
    EXPECT_FALSE(box.Frame(PointerFrame(noX, noY, false)));
    // Pressed on No and released on Yes: nothing either.
    EXPECT_FALSE(box.Frame(PointerFrame(noX, noY, true)));
    EXPECT_FALSE(box.Frame(PointerFrame(yesX, yesY, false)));
    // Pressed and released on No.
    EXPECT_FALSE(box.Frame(PointerFrame(noX, noY, true)));
    EXPECT_TRUE(box.Frame(PointerFrame(noX, noY, false)));
    EXPECT_FALSE(box.Answer());
}

} // namespace
} // namespace uitest
