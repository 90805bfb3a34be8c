// Widgets through per-frame event sequences: buttons, check boxes, sliders, placed sprites and panels.
#include <memory>

#include "tests/ui/UiTestSupport.h"
#include "ui/UIButton.h"
#include "ui/UICheck.h"
#include "ui/UIPanel.h"
#include "ui/UISlider.h"
#include "ui/UISprite.h"

namespace {

// Short names keep the event sequences below readable. A wheel flag can be combined with any of
// them by |.
constexpr int H = kUIEventHeld;
constexpr int N = kUIEventNoButton;
constexpr int R = kUIEventReleased;

// Sprite sizes the widgets take: 0-2 a 40 x 20 button, 3-6 a 16 x 16 check box, 7 a 220 x 10 track,
// 8 a 12 x 20 knob.
const std::vector<data::SpriteRect> kRects = {
    {0, 0, 40, 20},   {0, 20, 40, 20},  {0, 40, 40, 20},  {40, 0, 16, 16}, {40, 16, 16, 16},
    {40, 32, 16, 16}, {40, 48, 16, 16}, {0, 60, 220, 10}, {56, 0, 12, 20},
};
// The values are indices into kRects and have to keep its order: Normal is 0, Track 7 and Knob 8.
enum Sprite { Normal, Pressed, Hover, Unchecked, Checked, CheckHover, CheckHoverChecked, Track, Knob };

struct Activation {
    int id;
    int event;
    int userValue;
};
// Record is a plain function without state, so it logs here. The list outlives each test and is
// emptied in SetUp, and again before each case where one test runs several.
std::vector<Activation> activations;

void Record(UIBase* widget, int event, int userValue) {
    activations.push_back({widget->id, event, userValue});
}

// The last field is what HandleInput should return for the event, so a sequence checks at each
// step whether the widget took the event, not only where it ends up.
struct Step {
    int type, x, y;
    bool consumed;
};

// The fixture builds a small sheet in memory and loads it as the atlas, so the widget sizes are
// known numbers. Most looks are transparent, because the tests read the sprites' hidden flags;
// only the drawing tests look at pixels.
class WidgetTest : public uitest::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        activations.clear();
        // The button's normal look white, the check box's unchecked look red; the rest transparent.
        sheet =
            uitest::MakeSheetPng(256, 128, {{kRects[Normal], 0xFFFFFFFF}, {kRects[Unchecked], 0xFFFF0000}});
        ASSERT_TRUE(
            atlas.Load(kRects.data(), static_cast<int>(kRects.size()), 0, sheet.data(), sheet.size()));
    }
    void TearDown() override {
        atlas.Release();
        HeadlessTest::TearDown();
    }

    // The step's index goes into the message, since one sequence often repeats the same event.
    static void Run(UIBase& widget, const std::vector<Step>& steps) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            EXPECT_EQ(widget.HandleInput(step.type, step.x, step.y), step.consumed) << "step " << i;
        }
    }

    std::vector<std::uint8_t> sheet;
    SpriteAtlas atlas;
};

TEST_F(WidgetTest, SpriteContainsItsBottomEdgeButNotItsRightEdge) {
    UISprite sprite(Normal, 100, 50); // 40 x 20 from (100, 50)
    struct Case {
        int x, y;
        bool inside;
    };
    // Across, the sprite holds x = 100 to 139, as 100 + 40 is already outside. Down, it holds y =
    // 50 to 70, with 50 + 20 still inside, so it answers on 21 rows for a height of 20.
    for (const Case& c : {Case{100, 50, true}, Case{139, 70, true}, Case{120, 70, true}, Case{140, 60, false},
                          Case{99, 60, false}, Case{120, 49, false}, Case{120, 71, false}}) {
        EXPECT_EQ(sprite.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
}

TEST_F(WidgetTest, SpriteAlignmentPlacesTheCorner) {
    struct Case {
        int align;
        int left, top;
    };
    // The sprite is 40 x 20. Centring moves the corner back by half the size (100 - 20 = 80, 50 -
    // 10 = 40), right and bottom by all of it (100 - 40 = 60, 50 - 20 = 30). Centre and far-edge
    // flags are settled separately for each axis, as the last case shows.
    const Case cases[] = {
        {0, 100, 50},
        {kUIAlignCentreX, 80, 50},
        {kUIAlignRight, 60, 50},
        {kUIAlignCentreX | kUIAlignRight, 80, 50}, // centre wins
        {kUIAlignCentreY, 100, 40},
        {kUIAlignBottom, 100, 30},
        {kUIAlignCentreY | kUIAlignBottom | kUIAlignRight, 60, 40},
    };
    for (const Case& c : cases) {
        UISprite sprite(Normal, 100, 50, c.align);
        EXPECT_EQ(sprite.left, c.left) << "align " << c.align;
        EXPECT_EQ(sprite.top, c.top) << "align " << c.align;
    }
    // Sprite number -1 means no sprite, which leaves a size of zero and lets SetSize choose one
    // freely.
    UISprite odd(-1, 100, 50, kUIAlignCentreX | kUIAlignCentreY);
    EXPECT_EQ(odd.w, 0);
    // Shifting -5 right by one gives -3, so left is 100 + 3 = 103; dividing would give -2 and 102.
    // For the height, 7 becomes 3 and top is 50 - 3 = 47.
    odd.SetSize(-5, 7); // halving by shift rounds down
    EXPECT_EQ(odd.left, 103);
    EXPECT_EQ(odd.top, 47);
}

enum class Look { Normal, Pressed, Hover };

// Exactly one of the normal and pressed sprites may be visible at a time. The hover sprite is not
// a third alternative but comes on top of the normal one, so it is consulted only when the button
// is not pressed.
Look LookOf(const UIButton& button) {
    EXPECT_NE(button.normalSprite.hidden, button.pressedSprite.hidden);
    if (!button.pressedSprite.hidden) {
        return Look::Pressed;
    }
    return button.hoverSprite.hidden ? Look::Normal : Look::Hover;
}

TEST_F(WidgetTest, ButtonClicksOnlyOnPressAndReleaseInside) {
    // The button covers x 100-139, y 50-70.
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Look lookAfter;
        int clicks;
    };
    // A press does not have to begin on the button: being held inside in any frame arms it, so
    // moving in with the button already down and releasing still clicks. Sliding out disarms it
    // until the pointer comes back. A release with nothing armed is consumed but does not click,
    // and hovering is not consumed.
    const Case cases[] = {
        {"press and release inside",
         {{H, 110, 60, true}, {H, 111, 60, true}, {R, 111, 60, true}},
         Look::Normal,
         1},
        {"slide out while held",
         {{H, 110, 60, true}, {H, 150, 60, false}, {R, 150, 60, false}},
         Look::Normal,
         0},
        {"slide out and back",
         {{H, 110, 60, true}, {H, 150, 60, false}, {H, 110, 60, true}, {R, 110, 60, true}},
         Look::Normal,
         1},
        {"press outside, move in",
         {{H, 90, 60, false}, {H, 110, 60, true}, {R, 110, 60, true}},
         Look::Normal,
         1},
        {"release without a press", {{R, 110, 60, true}}, Look::Normal, 0},
        {"hover", {{N, 110, 60, false}}, Look::Hover, 0},
        {"hover then leave", {{N, 110, 60, false}, {N, 10, 10, false}}, Look::Normal, 0},
        {"held inside", {{N, 110, 60, false}, {H, 110, 60, true}}, Look::Pressed, 0},
        {"bottom edge is inside", {{H, 100, 70, true}, {R, 100, 70, true}}, Look::Normal, 1},
        {"right edge is outside", {{H, 140, 60, false}, {R, 140, 60, false}}, Look::Normal, 0},
        {"release while the wheel turns",
         {{H, 110, 60, true}, {R | kUIEventWheelDown, 110, 60, true}},
         Look::Normal,
         1},
        // A wheel move is not a pointer move: the look stays as it was.
        {"wheel alone", {{N | kUIEventWheelUp, 110, 60, false}}, Look::Normal, 0},
        {"hover, then wheel", {{N, 110, 60, false}, {N | kUIEventWheelDown, 110, 60, false}}, Look::Hover, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activations.clear();
        // Each case gets a new button, so no pressed or hover state carries over.
        UIButton button(7, Normal, Pressed, Hover, 100, 50);
        button.callback = Record;
        button.userValue = 42;
        Run(button, c.steps);
        EXPECT_EQ(LookOf(button), c.lookAfter);
        // This has to be an ASSERT: the lines below read activations[0], which must exist.
        ASSERT_EQ(activations.size(), static_cast<std::size_t>(c.clicks));
        if (c.clicks == 1) {
            EXPECT_EQ(activations[0].id, 7);
            EXPECT_EQ(activations[0].event, kUIEventActivated);
            EXPECT_EQ(activations[0].userValue, 42);
        }
    }
}

TEST_F(WidgetTest, DisabledOrHiddenWidgetsIgnoreEvents) {
    UIButton button(1, Normal, Pressed, Hover, 100, 50);
    UICheck check(2, Unchecked, Checked, CheckHover, -1, 200, 50);
    // The slider needs an owner to capture its drags. Nothing is added to this panel; it is here
    // so that capturedChild can be checked.
    UIPanel owner(0, 0);
    UISlider slider(3, Track, Knob, 1000, 300, 100, &owner);
    for (UIBase* widget : std::initializer_list<UIBase*>{&button, &check, &slider}) {
        widget->callback = Record;
    }
    // Each pass turns off just one of the two flags: first disabled but visible, then enabled but
    // hidden. Either alone must be enough to block input.
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible ? "disabled" : "hidden");
        for (UIBase* widget : std::initializer_list<UIBase*>{&button, &check, &slider}) {
            widget->SetState(!visible, visible);
        }
        const std::vector<Step> click = {{N, 110, 60, false}, {H, 110, 60, false}, {R, 110, 60, false}};
        Run(button, click);
        Run(check, {{H, 205, 55, false}, {R, 205, 55, false}});
        // The first press lands on the knob of an enabled slider. Here it must neither start a
        // drag nor set the owner's capture, or later events would go to a widget that cannot
        // answer them.
        Run(slider, {{H, 300, 105, false}, {H, 400, 105, false}, {R, 400, 105, false}});
        EXPECT_TRUE(activations.empty());
        EXPECT_FALSE(check.checked);
        EXPECT_EQ(slider.value, 0);
        EXPECT_EQ(owner.capturedChild, nullptr);
    }
    // Hidden: every look hidden. Disabled: the rest look at half alpha, no hover.
    EXPECT_TRUE(button.normalSprite.hidden && button.pressedSprite.hidden && button.hoverSprite.hidden);
    // The loop ended with the hidden pass, so these checks read the state it left behind.
    EXPECT_TRUE(slider.trackSprite.hidden && slider.knobSprite.hidden);
    button.SetState(false, true);
    EXPECT_FALSE(button.normalSprite.hidden);
    // 0.5 is exact in single precision, so comparing with EXPECT_EQ is sound.
    EXPECT_EQ(button.normalSprite.alpha, 0.5f);
    slider.SetState(false, true);
    EXPECT_FALSE(slider.knobSprite.hidden);
    EXPECT_EQ(slider.knobSprite.alpha, 0.5f);
    // Enabling again must bring back full alpha, not leave the half value from before.
    button.SetState(true, true);
    EXPECT_EQ(button.normalSprite.alpha, 1.0f);
}

enum class CheckLook { Unchecked, Checked, Hover, HoverChecked };

// Unlike the button's, the four looks of a check box exclude each other, so the helper counts the
// visible sprites and insists on exactly one. Otherwise it would report the last visible one and
// hide the mistake.
CheckLook LookOf(const UICheck& check) {
    int shown = 0;
    CheckLook look = CheckLook::Unchecked;
    const std::pair<const UISprite*, CheckLook> sprites[] = {
        {&check.uncheckedSprite, CheckLook::Unchecked},
        {&check.checkedSprite, CheckLook::Checked},
        {&check.hoverSprite, CheckLook::Hover},
        {&check.hoverCheckedSprite, CheckLook::HoverChecked}};
    for (const auto& [sprite, spriteLook] : sprites) {
        if (!sprite->hidden) {
            ++shown;
            look = spriteLook;
        }
    }
    EXPECT_EQ(shown, 1);
    return look;
}

TEST_F(WidgetTest, CheckBoxTogglesOnReleaseInside) {
    // The box covers x 200-215, y 50-66.
    struct Case {
        const char* name;
        bool startChecked;
        std::vector<Step> steps;
        bool checkedAfter;
        CheckLook lookAfter;
        int activations;
    };
    // The box toggles on any release inside it, even when the press was elsewhere; a button needs
    // to have been held inside first. While held, an unchecked box already looks checked, but its
    // value and the callback wait for the release. Releasing outside brings the old look back.
    const Case cases[] = {
        {"click", false, {{H, 205, 55, true}, {R, 205, 55, true}}, true, CheckLook::Checked, 1},
        {"click a checked box",
         true,
         {{H, 205, 55, true}, {R, 205, 55, true}},
         false,
         CheckLook::Unchecked,
         1},
        {"press elsewhere, release inside",
         false,
         {{H, 10, 10, false}, {R, 205, 55, true}},
         true,
         CheckLook::Checked,
         1},
        {"press inside, release outside",
         false,
         {{H, 205, 55, true}, {R, 10, 10, false}},
         false,
         CheckLook::Unchecked,
         0},
        {"looks checked while held", false, {{H, 205, 55, true}}, false, CheckLook::Checked, 0},
        {"hover", false, {{N, 205, 55, false}}, false, CheckLook::Hover, 0},
        {"hover when checked", true, {{N, 205, 55, false}}, true, CheckLook::HoverChecked, 0},
        {"hover, then leave", true, {{N, 205, 55, false}, {N, 10, 10, false}}, true, CheckLook::Checked, 0},
        {"hover, then click",
         false,
         {{N, 205, 55, false}, {H, 205, 55, true}, {R, 205, 55, true}},
         true,
         CheckLook::Checked,
         1},
        {"release while the wheel turns",
         false,
         {{H, 205, 55, true}, {R | kUIEventWheelUp, 205, 55, true}},
         true,
         CheckLook::Checked,
         1},
        {"wheel alone", false, {{N | kUIEventWheelUp, 205, 55, false}}, false, CheckLook::Unchecked, 0},
        {"hover when checked, then wheel",
         true,
         {{N, 205, 55, false}, {N | kUIEventWheelDown, 205, 55, false}},
         true,
         CheckLook::HoverChecked,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activations.clear();
        UICheck check(9, Unchecked, Checked, CheckHover, CheckHoverChecked, 200, 50);
        check.callback = Record;
        // The callback is already set at this point, and cases that start checked and only hover
        // expect no activation. Setting the value from code must therefore not call it.
        check.SetChecked(c.startChecked);
        Run(check, c.steps);
        EXPECT_EQ(check.checked, c.checkedAfter);
        EXPECT_EQ(LookOf(check), c.lookAfter);
        EXPECT_EQ(activations.size(), static_cast<std::size_t>(c.activations));
    }
}

TEST_F(WidgetTest, HiddenCheckBoxStoresItsValueUntilShown) {
    UICheck check(9, Unchecked, Checked, CheckHover, -1, 200, 50);
    // Without a sprite of its own for hovering while checked (-1), the box falls back to the
    // ordinary hover sprite.
    EXPECT_EQ(check.hoverCheckedSprite.sprite, CheckHover);
    check.SetState(true, false);
    // Changing the value of a hidden box must not make any sprite visible. The new look appears
    // only when SetState shows the box again.
    check.SetChecked(true);
    EXPECT_TRUE(check.checked);
    EXPECT_TRUE(check.checkedSprite.hidden);
    check.SetState(true, true);
    EXPECT_EQ(LookOf(check), CheckLook::Checked);
}

// One value step is not one pixel: the track's 220 pixels stand for 0 to 1000, about 4.545 per
// pixel. The test covers both directions, since dragging goes from pixel to value and SetValue
// from value to pixel.
TEST_F(WidgetTest, SliderConvertsPixelsAndValuesInSinglePrecision) {
    UIPanel owner(0, 0);
    UISlider slider(5, Track, Knob, 1000, 160, 312, &owner);
    EXPECT_EQ(slider.range, 220);
    EXPECT_EQ(slider.scale, 1000.0f / 220.0f);
    struct Pixels {
        int pixel, value;
    };
    // 4.5454545f * 110 lies just below 500; the right end stays just below the maximum.
    for (const Pixels& c :
         {Pixels{110, 499}, Pixels{0, 0}, Pixels{1, 4}, Pixels{220, 999}, Pixels{500, 999}}) {
        // The product is cut off, not rounded: pixel 1 gives 4.54 and so 4. Pixel 500 is first
        // limited to the track's 220 and ends at 999 like it.
        slider.SetKnobPixel(c.pixel);
        EXPECT_EQ(slider.value, c.value) << "pixel " << c.pixel;
    }
    struct Values {
        int value, pixel, stored;
    };
    for (const Values& c : {Values{500, 110, 500}, Values{1000, 220, 1000}, Values{1500, 220, 1000},
                            Values{0, 0, 0}, Values{5, 1, 5}}) {
        // SetValue keeps the number it was given, limited to the maximum, and does not recompute
        // it from the pixel: 5 lands on pixel 1 but stays 5, where dragging to that pixel would
        // give 4. The full 1000 is thus reached from code, while a drag stops at 999.
        slider.SetValue(c.value);
        EXPECT_EQ(slider.position, c.pixel) << "value " << c.value;
        EXPECT_EQ(slider.value, c.stored) << "value " << c.value;
        // The knob is 12 wide and centred on its position, hence the 6: for 500 the left edge is
        // 160 + 110 - 6 = 264.
        EXPECT_EQ(slider.knobSprite.left, 160 + c.pixel - 6);
    }
}

// A drag begins with a press on the knob, which makes the slider the panel's captured child. From
// then on it gets the events first, wherever the pointer is, until the release clears the capture.
TEST_F(WidgetTest, SliderDragsWithTheOwnersCapture) {
    UIPanel panel(0, 0);
    auto* slider = panel.AddChild(std::make_unique<UISlider>(5, Track, Knob, 1000, 160, 312, &panel));
    // A button added later lies over the track's right half and is asked first.
    auto* button = panel.AddChild(std::make_unique<UIButton>(6, Normal, Pressed, Hover, 300, 312));
    button->callback = Record;
    slider->SetValue(0); // knob x 154-165, y 312-332

    EXPECT_FALSE(panel.Dispatch(H, 170, 320)); // beside the knob: nothing starts
    EXPECT_FALSE(slider->dragging);
    // A plain hover is not consumed and starts no drag.
    EXPECT_TRUE(panel.Dispatch(N, 200, 320) == false);
    EXPECT_TRUE(panel.Dispatch(H, 160, 320));
    EXPECT_EQ(panel.capturedChild, slider);
    EXPECT_TRUE(panel.Dispatch(H, 270, 400)); // the pointer may leave the track
    // The pointer at x = 270 is 270 - 160 = 110 pixels along the track, which gives 499 as in the
    // conversion test. Its y does not matter during a drag.
    EXPECT_EQ(slider->value, 499);
    EXPECT_TRUE(panel.Dispatch(H, 310, 320)); // over the button: the captured slider still comes first
    EXPECT_FALSE(button->pressed);
    // Far to the left the offset is 100 - 160 = -60 and is held at 0; at x = 1000 it is 840 and is
    // held at 220.
    EXPECT_TRUE(panel.Dispatch(H, 100, 320));
    EXPECT_EQ(slider->position, 0);
    EXPECT_TRUE(panel.Dispatch(H, 1000, 320));
    EXPECT_EQ(slider->position, 220);
    // The release is taken by the slider though it happens far outside the track. If it were
    // missed, the capture would stay and keep the other children from being asked first.
    EXPECT_TRUE(panel.Dispatch(R, 1000, 320));
    EXPECT_FALSE(slider->dragging);
    EXPECT_EQ(panel.capturedChild, nullptr);
    // Only the button has a callback, so an empty list means that the drag across it never clicked
    // it.
    EXPECT_TRUE(activations.empty());

    // A release with a wheel notch still ends the drag.
    slider->SetValue(0);
    EXPECT_TRUE(panel.Dispatch(H, 160, 320));
    EXPECT_TRUE(panel.Dispatch(R | kUIEventWheelUp, 180, 320));
    EXPECT_FALSE(slider->dragging);
    EXPECT_EQ(panel.capturedChild, nullptr);
}

TEST_F(WidgetTest, PanelMovesItsChildrenButSlidersStay) {
    // Children are placed in window coordinates, not relative to the panel: the button stays at
    // (100, 50) although the panel is at (10, 20). Moving the panel only passes on the difference.
    UIPanel panel(10, 20);
    auto* button = panel.AddChild(std::make_unique<UIButton>(1, Normal, Pressed, Hover, 100, 50));
    auto* check = panel.AddChild(std::make_unique<UICheck>(2, Unchecked, Checked, CheckHover, -1, 200, 50));
    auto* slider = panel.AddChild(std::make_unique<UISlider>(3, Track, Knob, 1000, 300, 100, &panel));
    auto* inner = panel.AddChild(std::make_unique<UIPanel>(0, 0));
    auto* nested = inner->AddChild(std::make_unique<UIButton>(4, Normal, Pressed, Hover, 400, 50));
    slider->SetValue(500);

    panel.SetPosition(15, 10); // by (5, -10)
    EXPECT_EQ(button->x, 105);
    EXPECT_EQ(button->y, 40);
    EXPECT_EQ(button->hoverSprite.left, 105);
    EXPECT_EQ(check->checkedSprite.top, 40);
    // The move reaches through the inner panel to its own children.
    EXPECT_EQ(nested->normalSprite.left, 405);
    EXPECT_EQ(slider->x, 300);
    EXPECT_EQ(slider->y, 100);
    // The knob's place is still worked out from the unmoved track: 300 + 110 - 6 = 404.
    EXPECT_EQ(slider->knobSprite.left, 300 + 110 - 6);
    EXPECT_EQ(slider->trackSprite.left, 300);
}

TEST_F(WidgetTest, PanelAsksTheLastAddedChildFirst) {
    UIPanel panel(0, 0);
    auto* under = panel.AddChild(std::make_unique<UIButton>(1, Normal, Pressed, Hover, 100, 50));
    auto* over = panel.AddChild(std::make_unique<UIButton>(2, Normal, Pressed, Hover, 120, 50));
    under->callback = over->callback = Record;
    // New children go to the head of a linked list, and each one owns the next, so the order of
    // asking is the reverse of the order of adding.
    EXPECT_EQ(panel.FirstChild(), over);
    EXPECT_EQ(over->next.get(), under);

    // The buttons cover x 100-139 and 120-159, so 130 lies in both. The first to consume the event
    // ends the search, and the one beneath never learns of the press.
    EXPECT_TRUE(panel.Dispatch(H, 130, 60)); // both contain the point
    EXPECT_TRUE(panel.Dispatch(R, 130, 60));
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].id, 2);
    EXPECT_FALSE(under->pressed);

    EXPECT_TRUE(panel.Dispatch(H, 105, 60)); // only the first one added
    EXPECT_TRUE(under->pressed);
    // No child contains the point, so the panel reports the event as not consumed.
    EXPECT_FALSE(panel.Dispatch(N, 500, 500));
}

TEST_F(WidgetTest, PanelStateReachesEveryChild) {
    UIPanel panel(0, 0);
    auto* inner = panel.AddChild(std::make_unique<UIPanel>(0, 0));
    auto* button = inner->AddChild(std::make_unique<UIButton>(1, Normal, Pressed, Hover, 100, 50));
    // The state is handed down through the inner panel to the button. Since the panel stores none,
    // a child added later would not take it over.
    panel.SetState(false, true);
    EXPECT_FALSE(button->enabled);
    EXPECT_TRUE(panel.enabled); // the panel keeps nothing itself
    EXPECT_FALSE(panel.Dispatch(H, 110, 60));
    panel.SetState(true, true);
    EXPECT_TRUE(panel.Dispatch(H, 110, 60));
}

// In a grey pixel the colour channels are equal, so reading the lowest byte is enough.
int Grey(std::uint32_t argb) {
    return static_cast<int>(argb & 0xFF);
}

TEST_F(WidgetTest, DrawingTakesThePanelAlphaAndHalvesDisabledWidgets) {
    struct Case {
        int panelAlpha;
        bool enabled;
        int grey; // white over black
    };
    // The panel's alpha and the disabled half multiply: 255 * 0.5 is about 127 and 128 * 0.5 is
    // 64. The check allows one step either way for rounding in the blend.
    for (const Case& c : {Case{255, true, 255}, Case{255, false, 127}, Case{128, true, 128},
                          Case{128, false, 64}, Case{0, true, 0}}) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.panelAlpha << (c.enabled ? "" : " disabled"));
        UIPanel panel(0, 0);
        auto* button = panel.AddChild(std::make_unique<UIButton>(1, Normal, Pressed, Hover, 100, 50));
        button->SetState(c.enabled, true);
        RenderFrame([&] { panel.DrawAll(c.panelAlpha); });
        EXPECT_NEAR(Grey(Pixel(110, 60)), c.grey, 1);
        // DrawAll turns the 0-255 alpha into a fraction in the shared uiDrawAlpha, and the value
        // is still there after the frame.
        EXPECT_EQ(uiDrawAlpha, static_cast<float>(c.panelAlpha) / 255.0f);
    }
}

// Drawing runs from the newest child to the oldest, so the oldest is painted last and ends on top.
TEST_F(WidgetTest, OverlappingChildrenDrawTheLastAddedUnderneath) {
    UIPanel panel(0, 0);
    panel.AddChild(std::make_unique<UIButton>(1, Normal, Pressed, Hover, 100, 50)); // white, 40 x 20
    panel.AddChild(
        std::make_unique<UIButton>(2, Unchecked, Pressed, Hover, 120, 50)); // red, 16 x 16, inside it
    auto* inner = panel.AddChild(std::make_unique<UIPanel>(0, 0));
    inner->AddChild(std::make_unique<UIButton>(3, Unchecked, Pressed, Hover, 300, 50));
    RenderFrame([&] { panel.DrawAll(255); });
    // The point lies in both the white button and the red one, which covers x 120-135, so its
    // colour tells which was painted last.
    EXPECT_EQ(Pixel(125, 55), 0xFFFFFFFFu); // the first one added lies on top
    EXPECT_EQ(Pixel(305, 55), 0xFFFF0000u); // a nested panel's children are drawn too
}

TEST_F(WidgetTest, ScaleAndSizeStretchEveryLook) {
    UIButton button(1, Normal, Pressed, Hover, 100, 50);
    button.Scale(1.5f, 0.5f);
    EXPECT_EQ(button.w, 60);
    EXPECT_EQ(button.h, 10);
    // A second call with the same factors must change nothing: 40 * 1.5 is 60 again, where scaling
    // the current width would give 90.
    button.Scale(1.5f, 0.5f); // from the size at construction, not the current one
    EXPECT_EQ(button.w, 60);
    EXPECT_EQ(button.pressedSprite.w, 60);
    EXPECT_EQ(button.hoverSprite.h, 10);
    // The area that answers shrinks with the drawing: the bottom edge is now 50 + 10 = 60, so 61
    // is outside.
    EXPECT_FALSE(button.normalSprite.Contains(100, 61));

    UIBase plain;
    // On a bare widget SetSize provides the size that Scale starts from: 10 * 2.5 = 25 and 10 *
    // 0.3 = 3.
    plain.SetSize(10, 10);
    plain.Scale(2.5f, 0.3f);
    EXPECT_EQ(plain.w, 25);
    EXPECT_EQ(plain.h, 3);
    // The base class consumes no input, so a widget that does not override HandleInput lets events
    // pass to the next one.
    EXPECT_FALSE(plain.HandleInput(H, 0, 0));
}

} // namespace
