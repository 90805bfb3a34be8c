// The Button Remapping panel through the framework: drags as the mouse gives them, frame by frame, and the
// remap record the OK writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ShellHarness.h"
#include "app/MainScreen.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "editors/ButtonRemapEditor.h"
#include "editors/EditorPanel.h"

using editors::kNoIcon;
using editors::kRemapIconCount;
using editors::remapEdit;

namespace {

constexpr int kRemapSlot = 1; // in the default configuration
constexpr std::size_t kRecord = RemapOffset(kRemapSlot);
// 24 code bytes, one for each input, then 23 little-endian weights of two bytes: 24 + 46 = 70.
constexpr std::size_t kRecordSize = 70;
constexpr int kOkX = 405, kOkY = 507;

// Inputs the panel does not show; the test gives them values a commit would have to notice. Input 23 has
// a code and no weight.
constexpr int kHiddenInputs[] = {0, 1, 3, 4, 18, 19, 20, 21, 22};
constexpr int kLastInput = 23;

std::uint8_t code(int input) {
    return configState.controllerConfig[kRecord + input];
}
std::uint16_t weight(int input) {
    return core::ReadLe16(configState.controllerConfig.data(),
                          kRecord + 24 + 2 * static_cast<std::size_t>(input));
}
// Valid for inputs 0 to 22 only. For input 23 the weight would land at offset 24 + 46 = 70, just
// behind the record, and change bytes that belong to something else.
void setEntry(int input, std::uint8_t newCode, std::uint16_t newWeight) {
    configState.controllerConfig[kRecord + input] = newCode;
    core::WriteLe16(configState.controllerConfig.data(), kRecord + 24 + 2 * static_cast<std::size_t>(input),
                    newWeight);
}

// The default record with marked values in the inputs the panel does not show.
void loadMarkedDefaultRecord() {
    // Copies only this record, so the rest of the image stays as the controller delivered it or as
    // an earlier commit left it.
    std::copy_n(defaultConfig.begin() + kRecord, kRecordSize, configState.controllerConfig.begin() + kRecord);
    for (int input : kHiddenInputs) {
        setEntry(input, static_cast<std::uint8_t>(0xA0 + input), static_cast<std::uint16_t>(0xBE00 + input));
    }
    // Marked by its code alone, as it has no weight.
    configState.controllerConfig[kRecord + kLastInput] = 0xA0 + kLastInput;
}

// One frame of mouse input.
struct MouseStep {
    int x, y;
    bool left, right;
};

// Press on `from`, move through `via` and to `to` with the same buttons held, release at `to`.
std::vector<MouseStep> drag(CellPosition from, CellPosition to, bool left = true, bool right = false,
                            std::vector<CellPosition> via = {}) {
    // The end point appears twice, first with the buttons held and then released, so the panel
    // sees the pointer arrive before the drop. Without via points a drag is three frames.
    std::vector<MouseStep> steps{{from.x, from.y, left, right}};
    for (const CellPosition& point : via) {
        steps.push_back({point.x, point.y, left, right});
    }
    steps.push_back({to.x, to.y, left, right});
    steps.push_back({to.x, to.y, false, false});
    return steps;
}

// The drop rectangles are 18 x 19, so 9 pixels in from the corner is the middle.
CellPosition targetCentre(int target) {
    return {editors::kRemapTargets[target].x + 9, editors::kRemapTargets[target].y + 9};
}
// Searches by icon, because a cell's place in the palette need not be its icon's number. An icon
// that is not in the palette gives (-1, -1), a point outside the window.
CellPosition paletteCentre(int icon) {
    for (const editors::PaletteCell& cell : editors::kRemapPalette) {
        if (cell.icon == icon) {
            return {cell.x + 13, cell.y + 15};
        }
    }
    return {-1, -1};
}

// Indices into kRemapTargets and remapEdit.targetIcon, not input numbers of the record: target A,
// for one, is index 0 but writes input 10. Icons use the same numbering, so in the default record
// target t shows icon t.
enum Target { A = 0, B = 1, X = 2, Y = 3, DPadUp = 4, LT = 9, RS = 13 };
enum Icon { IconA = 0, IconLT = 9 };

// One expected entry of the record. Here input is the position in the record, as code() and
// weight() take it.
struct Entry {
    int input;
    std::uint8_t code;
    std::uint16_t weight;
};

class ButtonRemapEditor : public ::testing::Test {
protected:
    void SetUp() override {
        // The marked record goes in only after attachment, which brings in the controller's own
        // configuration and would replace it.
        shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100);
        loadMarkedDefaultRecord();
    }

    // Clicks the middle of the slot's cell. A failed ASSERT leaves only this helper, not the test
    // that called it, so the first failure reported is the one to look at.
    void Open() {
        const CellPosition cell = kSlotCells[kRemapSlot];
        shell.Click(cell.x + 27, cell.y + 27);
        ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
        ASSERT_EQ(editorState.editFeature, editors::FEATURE_BUTTON_REMAPPING);
    }

    // Each step is one frame. The pointer and buttons of the last step stay in force afterwards,
    // so a sequence should end with both buttons released.
    void Play(const std::vector<MouseStep>& steps) {
        for (const MouseStep& step : steps) {
            shell.PointerAt(step.x, step.y);
            shell.Buttons(step.left, step.right);
            shell.Frame();
        }
    }

    void Ok() {
        shell.Click(kOkX, kOkY);
        ASSERT_EQ(shellState.currentState, STATE_WORKING);
    }

    harness::Shell shell;
};

} // namespace

TEST_F(ButtonRemapEditor, DefaultRecordShowsEveryIconOnItsOwnButtonAndCommitsTheSameBytes) {
    // Replaces the marked record from SetUp with the plain default one, since this test is about
    // the default bytes themselves.
    std::copy_n(defaultConfig.begin() + kRecord, kRecordSize, configState.controllerConfig.begin() + kRecord);
    const ConfigImage before = configState.controllerConfig;
    Open();
    for (int t = 0; t < kRemapIconCount; ++t) {
        EXPECT_EQ(remapEdit.targetIcon[t], t) << "target " << t;
    }
    Ok();
    EXPECT_EQ(configState.controllerConfig, before);
    EXPECT_TRUE(std::equal(defaultConfig.begin() + kRecord, defaultConfig.begin() + kRecord + kRecordSize,
                           configState.controllerConfig.begin() + kRecord));
    // OK marks the image for writing even when no byte of it changed.
    EXPECT_TRUE(configState.updatesPending);
}

struct DragCase {
    const char* name;
    std::vector<MouseStep> steps;
    std::vector<Entry> changed; // every other entry keeps the default record's value
};

TEST_F(ButtonRemapEditor, DragsChangeTheRecordAsDropped) {
    // The points lie on either side of the borders that decide a drop. In the picture area, up to
    // and including x 319, a target's icon springs back when it misses every target; from x 320
    // on, or below the panel, it is removed and its input becomes code 0, weight 0. An icon from
    // the palette is a copy, so a miss changes nothing.
    const CellPosition inPicture = {150, 420};      // off every target
    const CellPosition inPalette = {330, 450};      // right of the picture area
    const CellPosition belowPalette = {360, 440};   // in the palette area, on no cell
    const CellPosition lastKeptColumn = {319, 420}; // the picture area's right edge, inclusive
    // A's rectangle starts at (276, 460) and is 18 x 19, and its far edges still count as inside.
    const CellPosition aTargetCorner = {276 + 18, 460 + 19};
    const std::vector<DragCase> cases = {
        {"LT from the palette onto A", drag(paletteCentre(IconLT), targetCentre(A)), {{10, 15, 255}}},
        {"onto A's far corner, inclusive", drag(paletteCentre(IconLT), aTargetCorner), {{10, 15, 255}}},
        {"A onto B moves it",
         drag(targetCentre(A), targetCentre(B), true, false, {{200, 470}, {260, 420}}),
         {{10, 0, 0}, {11, 11, 1}}},
        {"A onto its own target", drag(targetCentre(A), targetCentre(A), true, false, {{150, 420}}), {}},
        {"A thrown to the palette area", drag(targetCentre(A), inPalette), {{10, 0, 0}}},
        {"A thrown past the picture's right edge", drag(targetCentre(A), {320, 420}), {{10, 0, 0}}},
        {"A thrown below the panel", drag(targetCentre(A), {150, 533}), {{10, 0, 0}}},
        {"A dropped in the picture off every target springs back", drag(targetCentre(A), inPicture), {}},
        {"A dropped on the picture's right edge springs back", drag(targetCentre(A), lastKeptColumn), {}},
        {"a palette icon dropped in the picture is discarded", drag(paletteCentre(IconA), inPicture), {}},
        {"a palette icon dropped in the palette is discarded", drag(paletteCentre(IconA), belowPalette), {}},
        {"a right-button press starts no drag",
         drag(paletteCentre(IconLT), targetCentre(A), false, true),
         {}},
        {"both buttons start no drag", drag(paletteCentre(IconLT), targetCentre(A), true, true), {}},
        {"the right button on a target starts no drag", drag(targetCentre(A), inPalette, false, true), {}},
        {"a press on nothing starts no drag", drag(inPicture, targetCentre(A)), {}},
        {"a right press joining a drag still drops it",
         {{paletteCentre(IconLT).x, paletteCentre(IconLT).y, true, false},
          {targetCentre(Y).x, targetCentre(Y).y, true, true},
          {targetCentre(Y).x, targetCentre(Y).y, false, false}},
         {{13, 15, 255}}},
        {"two drags in a row",
         [&] {
             // RS moves to the D-pad target first, so input 8 gets RS's code 6 and input 5 is
             // emptied. The palette's A then fills the empty target, and input 5 ends with code
             // 11. The icon that was on the D-pad target is replaced, not swapped.
             std::vector<MouseStep> steps = drag(targetCentre(RS), targetCentre(DPadUp));
             const std::vector<MouseStep> second = drag(paletteCentre(IconA), targetCentre(RS));
             steps.insert(steps.end(), second.begin(), second.end());
             return steps;
         }(),
         {{5, 11, 1}, {8, 6, 1}}},
    };
    for (const DragCase& test : cases) {
        SCOPED_TRACE(test.name);
        // One shell serves all cases, and each OK changes the image, so the record is restored
        // before the next case.
        loadMarkedDefaultRecord();
        // The expected image is a full copy with just the listed entries changed. Comparing it
        // whole also catches a commit that touches a hidden input or bytes outside the record.
        ConfigImage expected = configState.controllerConfig;
        for (const Entry& entry : test.changed) {
            expected[kRecord + entry.input] = entry.code;
            core::WriteLe16(expected.data(), kRecord + 24 + 2 * static_cast<std::size_t>(entry.input),
                            entry.weight);
        }
        Open();
        Play(test.steps);
        // The drag state has to be gone as soon as the button is released, before OK closes the
        // panel.
        EXPECT_FALSE(remapEdit.dragging);
        EXPECT_FALSE(remapEdit.dragCopy);
        Ok();
        EXPECT_EQ(configState.controllerConfig, expected);
    }
}

TEST_F(ButtonRemapEditor, CodeWithoutAnIconShowsAnEmptyTargetAndCommitsAsNothing) {
    // No icon stands for code 19, so the panel cannot show it.
    setEntry(10, 19, 1); // A's input
    Open();
    EXPECT_EQ(remapEdit.targetIcon[A], kNoIcon);
    Play(drag(targetCentre(A), targetCentre(B))); // nothing to pick up
    // B still has its own icon: a press on an empty target starts no drag, so the release over B
    // drops nothing.
    EXPECT_EQ(remapEdit.targetIcon[B], 1);
    Ok();
    // The commit is built from what the targets show. The empty target is written as code 0 and
    // weight 0, and the 19 is lost even though the player changed nothing on A.
    EXPECT_EQ(code(10), 0);
    EXPECT_EQ(weight(10), 0);
    // Inputs without a target must come through the commit unchanged, for example input 18 with
    // code 0xB2 and weight 0xBE12.
    for (int input : kHiddenInputs) {
        EXPECT_EQ(code(input), 0xA0 + input);
        EXPECT_EQ(weight(input), 0xBE00 + input);
    }
    EXPECT_EQ(code(kLastInput), 0xA0 + kLastInput);
}

TEST_F(ButtonRemapEditor, CancelAfterADragLeavesTheImageAlone) {
    const ConfigImage before = configState.controllerConfig;
    Open();
    Play(drag(paletteCentre(IconLT), targetCentre(A)));
    // The drop is already in the panel's own state; the image is written by OK only, so Cancel has
    // nothing to undo.
    EXPECT_EQ(remapEdit.targetIcon[A], IconLT);
    shell.Click(445, 507);
    EXPECT_EQ(shellState.currentState, STATE_WORKING);
    EXPECT_EQ(configState.controllerConfig, before);
}

TEST_F(ButtonRemapEditor, TheCopyFollowsThePointerCentredWhileTheTargetKeepsItsIcon) {
    Open();
    const CellPosition from = targetCentre(LT);
    shell.PointerAt(from.x, from.y);
    shell.Buttons(true, false);
    shell.Frame();
    // The press alone starts the drag. The copy is checked only after the pointer has moved.
    ASSERT_TRUE(remapEdit.dragging);
    EXPECT_FALSE(remapEdit.dragFromPalette);
    EXPECT_EQ(remapEdit.dragSource, LT);
    shell.PointerAt(200, 420);
    shell.Frame();
    ASSERT_TRUE(remapEdit.dragCopy);
    const UISprite& copy = *remapEdit.dragCopy;
    EXPECT_EQ(copy.sprite, editors::kRemapIcons[IconLT].sprite);
    EXPECT_EQ(copy.anchorX, 200);
    EXPECT_EQ(copy.anchorY, 420);
    // The sprite's left edge is 200 - 13 = 187 and its top 420 - 15 = 405, while the anchor stays
    // at the pointer.
    EXPECT_EQ(copy.left, 200 - 13); // 27 x 30, centred
    EXPECT_EQ(copy.top, 420 - 15);
    // The source target is emptied at the drop, not at the start, which is what lets an icon
    // spring back.
    EXPECT_EQ(remapEdit.targetIcon[LT], IconLT);
    // The copy is drawn under the pointer, over the picture: the same pixel as the middle of LT's cell.
    EXPECT_EQ(shell.Pixel(200, 420), shell.Pixel(384 + 13, 282 + 15));
}

TEST_F(ButtonRemapEditor, ADragInProgressIsAbandonedWhenThePanelGoes) {
    Open();
    shell.PointerAt(paletteCentre(IconLT).x, paletteCentre(IconLT).y);
    shell.Buttons(true, false);
    shell.Frame();
    shell.PointerAt(200, 420);
    shell.Frame();
    ASSERT_TRUE(remapEdit.dragging);
    // The button is still held here, so the drag cannot end through a release. Unplug posts the
    // removal notice, and the next frame closes the panel, which has to clear the drag state and
    // the copy.
    shell.Unplug();
    shell.Frame();
    EXPECT_FALSE(editorState.editorPanel);
    EXPECT_FALSE(remapEdit.dragging);
    EXPECT_FALSE(remapEdit.dragCopy);
    shell.Buttons(false, false);
    shell.Frames(40); // the fade out draws without the copy
    EXPECT_EQ(shellState.currentState, STATE_WAITING);
}

TEST_F(ButtonRemapEditor, EmptyTargetsShowTheirCirclesUnderTheDropRectangles) {
    for (const editors::RemapTarget& target : editors::kRemapTargets) {
        // Code 0 with weight 0 is the form in which the panel commits an empty target.
        setEntry(target.input, 0, 0);
    }
    Open();
    // Moves the pointer away from the targets, so nothing but the circles is under the points read
    // below.
    shell.PointerAt(600, 100);
    shell.Frame();
    for (int t = 0; t < kRemapIconCount; ++t) {
        SCOPED_TRACE(t);
        // The circle's gold centre dot sits at the middle of the 18 x 19 rectangle.
        const std::uint32_t pixel =
            shell.Pixel(editors::kRemapTargets[t].x + 9, editors::kRemapTargets[t].y + 9);
        // The pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Gold is
        // tested by bounds, with much red and green and little blue, not by one exact colour.
        const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
        EXPECT_GT(red, 120);
        EXPECT_GT(green, 80);
        EXPECT_LT(blue, 60);
    }
}
