// One headless frame of a panel holding every widget kind, drawn from the built-in atlas and saved as PNG
// for a person to look at.
#include <memory>
#include <string>
#include <vector>

#include "data/BuiltinAssets.h"
#include "engine/HgeFont.h"
#include "tests/ui/UiTestSupport.h"
#include "ui/SpriteAtlas.h"
#include "ui/UIButton.h"
#include "ui/UICheck.h"
#include "ui/UIList.h"
#include "ui/UIPanel.h"
#include "ui/UISlider.h"
#include "ui/UISprite.h"

namespace {

// The draw callback is a plain function with no room for a font of its own, so it reads this
// pointer. The fixture sets it once the font exists and clears it before the font is freed.
hgeFont* listFont = nullptr;

// A plain look for the list: the owner decides, the list only hands over the parts.
void DrawListPart(const UIList&, const UIDrawInfo& info) {
    // The kind carries the part together with state flags. Masking the flags off leaves the bare
    // part, so a selected row still reaches the row case; the flags are then tested separately on
    // the unmasked value.
    switch (info.kind & ~(kListDrawSelected | kListDrawHover)) {
    case kListDrawBackground:
        FillRect(info.x, info.y, info.w, info.h, 0xFF202830);
        break;
    case kListDrawRow:
        // Selection wins when a row is both selected and hovered. A row that is neither gets no
        // fill, so the list background shows through. The fill stops 24 pixels short of the row's
        // right end.
        if (info.kind & kListDrawSelected) {
            FillRect(info.x, info.y, info.w - 24, info.h, 0xFF3A6EA5);
        } else if (info.kind & kListDrawHover) {
            FillRect(info.x, info.y, info.w - 24, info.h, 0xFF34404C);
        }
        listFont->Render(static_cast<float>(info.x + 6), static_cast<float>(info.y), HGETEXT_LEFT, info.text);
        break;
    case kListDrawTrack:
        DrawFrame(2, info.x, info.y, info.w, info.h, 255);
        break;
    case kListDrawThumb:
        DrawFrame(1, info.x, info.y, info.w, info.h, (info.kind & kListDrawSelected) ? 255 : 200);
        break;
    case kListDrawTooltip:
        // The text starts 10 pixels right of and 4 below the frame's corner (50 against 40, 64
        // against 60). The 8 pixels added to the height leave the same 4 below it.
        DrawFrame(3, info.x + 40, info.y + 60, 180, info.h + 8, 255);
        listFont->Render(static_cast<float>(info.x + 50), static_cast<float>(info.y + 64), HGETEXT_LEFT,
                         info.text);
        break;
    default:
        break;
    }
}

// The fixture loads the built-in atlas and one font on the headless engine, and lends the font to
// DrawListPart through listFont for the length of a test.
class ShowcaseTest : public uitest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        ASSERT_TRUE(LoadBuiltinAtlas(atlas));
        const data::Bytes description = data::SmallFontDescription();
        const data::Bytes texture = data::SmallFontTexture();
        font = std::make_unique<hgeFont>(reinterpret_cast<const char*>(description.data()),
                                         description.size(), texture.data(), texture.size());
        listFont = font.get();
    }
    void TearDown() override {
        listFont = nullptr;
        atlas.Release();
        font.reset();
        HeadlessTest::TearDown();
    }

    SpriteAtlas atlas;
    std::unique_ptr<hgeFont> font;
};

TEST_F(ShowcaseTest, BuiltinAtlasHoldsTheTableAndFrameSets) {
    EXPECT_EQ(atlas.SpriteCount(), data::kSpriteCount);
    EXPECT_EQ(atlas.FrameSetCount(), 4);
    const int borders[] = {20, 10, 10, 10};
    for (int set = 0; set < 4; ++set) {
        EXPECT_EQ(atlas.FrameBorder(set), borders[set]);
    }
    // Sprite 100 has the size of the window, which is why the other test can use it as the
    // background at (0, 0).
    EXPECT_EQ(atlas.SpriteWidth(100), 1024);
    EXPECT_EQ(atlas.SpriteHeight(100), 600);
    EXPECT_EQ(engine->Texture_GetWidth(atlas.Texture()), data::kSheetWidth);
}

// AddChild takes ownership and hands back a plain pointer, valid as long as the panel lives. Those
// pointers put each widget into a different state before the single frame is drawn.
TEST_F(ShowcaseTest, PanelWithEveryWidgetKind) {
    UIPanel panel(0, 0);
    panel.AddChild(std::make_unique<UIButton>(100, 38, 40, 39, 60, 80)); // Load Image
    auto* pressed = panel.AddChild(std::make_unique<UIButton>(101, 38, 40, 39, 60, 140));
    auto* hovered = panel.AddChild(std::make_unique<UIButton>(102, 38, 40, 39, 60, 200));
    auto* disabled = panel.AddChild(std::make_unique<UIButton>(103, 38, 40, 39, 60, 260));
    panel.AddChild(std::make_unique<UIButton>(0, 155, 156, 157, 390, 492)); // OK
    panel.AddChild(std::make_unique<UIButton>(1, 111, 112, 113, 430, 492)); // Cancel
    panel.AddChild(std::make_unique<UICheck>(200, 42, 44, 43, 45, 229, 314));
    auto* checked = panel.AddChild(std::make_unique<UICheck>(201, 42, 44, 43, 45, 229, 364));
    auto* hoverCheck = panel.AddChild(std::make_unique<UICheck>(202, 42, 44, 43, 45, 229, 414));
    auto* slider = panel.AddChild(std::make_unique<UISlider>(300, 49, 41, 1000, 60, 472, &panel));
    auto* list = panel.AddChild(std::make_unique<UIList>(400, 560, 80, 320, 22, 8, 40, &panel));

    // Events go straight to the widgets instead of through the panel, so one can look pressed
    // while another looks hovered. Each point lies ten pixels inside its button, as (70, 150) does
    // for the one at (60, 140).
    pressed->HandleInput(kUIEventHeld, 70, 150);
    hovered->HandleInput(kUIEventNoButton, 70, 210);
    disabled->SetState(false, true);
    checked->SetChecked(true);
    hoverCheck->HandleInput(kUIEventNoButton, 235, 420);
    slider->SetValue(500);

    std::vector<std::string> texts;
    for (int i = 0; i < 30; ++i) {
        texts.push_back("Combo " + std::to_string(i + 1));
    }
    // The vector is complete before the first c_str() is taken, so no later growth can move the
    // strings handed to the list.
    for (const std::string& text : texts) {
        list->AddItem(text.c_str());
    }
    list->SetItemFlags(2, kListItemExpandable);
    list->SetItemFlags(3, 1);
    list->SetItemTooltip(1, "A tooltip after 60 frames");
    list->SetDrawCallback(DrawListPart);
    list->Recount();
    // The wheel step moves the list on by one item. The press at y = 112 is then 32 pixels below
    // the top at 80, in the second row of 22 pixels, which now shows item 2: the selection checked
    // at the end.
    list->HandleInput(kUIEventNoButton | kUIEventWheelDown, 600, 90);
    list->HandleInput(kUIEventHeld, 600, 90 + 22); // selects the row under the pointer
    // The pointer rests on the first row, which after the wheel step shows item 1, the one with a
    // tooltip. 61 frames carry it past the 60-frame wait.
    for (int frame = 0; frame < 61; ++frame) {
        list->HandleInput(kUIEventNoButton, 600, 90);
    }
    UISprite icon(73, 470, 200, kUIAlignCentreX | kUIAlignCentreY);

    // Later calls paint over earlier ones, so the full-window background comes first and the
    // widgets last.
    RenderFrame([&] {
        DrawSprite(100, 0, 0, 255);
        DrawFrame(0, 30, 50, 480, 520, 255);
        DrawFrame(1, 540, 60, 360, 220, 255);
        DrawRect(540, 300, 360, 100, 0xFFFFC000);
        DrawLine(540, 420, 900, 460, 0xFF00C0FF);
        // With a width of -360 the other side is at 900 - 360 = 540, in line with the shapes
        // above.
        FillRect(900, 500, -360, 60, 0x8000FF80);
        icon.Draw();
        panel.DrawAll(255);
    });
    const std::string path = SaveFrame("ui-widgets.png");
    // The path goes into the test report, so the picture can be found from there.
    RecordProperty("frame", path);

    // The background covers the window; the disabled button is drawn, at half alpha, over it.
    EXPECT_NE(Pixel(1, 1), uitest::kBackground);
    EXPECT_NE(Pixel(1022, 598), uitest::kBackground);
    EXPECT_TRUE(list->tooltipOn);
    EXPECT_EQ(list->GetSelected(), 2);
}

} // namespace
