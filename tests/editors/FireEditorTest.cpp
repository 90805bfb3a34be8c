// The Rapid Fire and Auto Fire editor through its panel: the rate pair taken at commit, the rate slider's
// clamp and snapping, the button grid's masks, and the two records of one slot kept apart.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "EditorSession.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"

using editors::FeatureId;
using editors_test::EditorSession;

namespace {

// Puts six-byte fire records into slot 1 of the configuration image, opens the matching editor
// with a click, works its slider and boxes, and compares the bytes after OK. Byte 0 is the rate
// index, shown as 100 slider units per step; bytes 1 and 2 are the pair that commit looks up for
// that index; bytes 4 and 5 are the button mask, low byte first. Rapid fire and auto fire have
// separate records for one slot, so the tests address them by offset. A record must be in place
// before Open, since the widgets take their state from it then.
constexpr int kSlot = 1;
using FireRecord = std::array<std::uint8_t, 6>;

// Couples a feature with the record it edits and the one that must come through the edit
// unchanged.
struct FireCase {
    FeatureId feature;
    std::size_t record;
    std::size_t otherRecord;
};
constexpr FireCase kFireCases[] = {
    {editors::FEATURE_RAPID_FIRE, RapidFireOffset(kSlot), AutoFireOffset(kSlot)},
    {editors::FEATURE_AUTO_FIRE, AutoFireOffset(kSlot), RapidFireOffset(kSlot)},
};

// Returns a copy, so a record taken before an edit can be compared with the image afterwards.
FireRecord recordAt(std::size_t offset) {
    FireRecord record;
    std::memcpy(record.data(), configState.controllerConfig.data() + offset, record.size());
    return record;
}
void putRecord(std::size_t offset, const FireRecord& record) {
    std::memcpy(configState.controllerConfig.data() + offset, record.data(), record.size());
}
// The mask starts at byte 4, low byte first: bytes 0x01, 0x10 read as 0x1001, which is A and LT.
std::uint16_t maskAt(std::size_t offset) {
    return core::ReadLe16(configState.controllerConfig.data(), offset + 4);
}

class FireEditor : public EditorSession {};

} // namespace

TEST_F(FireEditor, ADefaultRecordConfirmedUntouchedTakesItsPairFromTheRateTable) {
    for (const FireCase& c : kFireCases) {
        SCOPED_TRACE(editors::Feature(c.feature).name);
        const FireRecord other = recordAt(c.otherRecord);
        // The default pair 6, 6 is not what the table gives for index 3, so OK alone changes it to
        // 8, 8.
        ASSERT_EQ(recordAt(c.record), (FireRecord{3, 6, 6, 0, 0, 0}));
        Open(kSlot, c.feature);
        EXPECT_EQ(Slider(0).value, 300);
        Ok();
        EXPECT_EQ(recordAt(c.record), (FireRecord{3, 8, 8, 0, 0, 0}));
        EXPECT_EQ(recordAt(c.otherRecord), other);
        EXPECT_TRUE(configState.updatesPending);
        EXPECT_FALSE(configState.featureDataChanged);
        EXPECT_FALSE(configState.slotDataChanged[kSlot]);
    }
}

TEST_F(FireEditor, ARateIndexAboveSevenOpensAtTheRightEndAndCommitsAsSeven) {
    // Index 9 is above the highest step and byte 3 holds a stray 5: OK writes index 7 with its
    // pair 2, 2 and sets byte 3 to 0, while the mask survives.
    putRecord(RapidFireOffset(kSlot), {9, 1, 1, 5, 0x01, 0x10});
    Open(kSlot, editors::FEATURE_RAPID_FIRE);
    EXPECT_EQ(Slider(0).value, 700);
    // The slider's single-precision scale may leave the knob a pixel short of the track's end.
    EXPECT_GE(Slider(0).position, Slider(0).range - 1);
    EXPECT_TRUE(Check(0).checked); // A
    EXPECT_TRUE(Check(6).checked); // LT
    Ok();
    EXPECT_EQ(recordAt(RapidFireOffset(kSlot)), (FireRecord{7, 2, 2, 0, 0x01, 0x10}));
}

TEST_F(FireEditor, TheKnobSettlesOnTheNearestStepWhenReleased) {
    Open(kSlot, editors::FEATURE_RAPID_FIRE);
    // 204 pixels of the 220-pixel track are 649: held, the knob slides freely.
    const UISlider& slider = Slider(0);
    // Press, move and release are separate frames here, so the value can be read while the knob is
    // still held.
    shell.PointerAt(slider.x + slider.position, slider.y + 8);
    shell.Buttons(true, false);
    shell.Frame();
    shell.PointerAt(slider.x + 204, slider.y + 8);
    shell.Frame();
    EXPECT_EQ(slider.value, 649);
    shell.Buttons(false, false);
    shell.Frame();
    EXPECT_EQ(slider.value, 600);

    struct Snap {
        int released;
        int settled;
    };
    // The pairs sit on both sides of the halfway points: 49 falls to 0 and 50 rises to 100.
    for (const Snap& snap : {Snap{650, 700}, Snap{649, 600}, Snap{49, 0}, Snap{50, 100}, Snap{700, 700}}) {
        SCOPED_TRACE(snap.released);
        // SetSlider also passes a frame without a button, and that frame does the snapping.
        SetSlider(0, snap.released);
        EXPECT_EQ(slider.value, snap.settled);
    }
    DragKnob(0, 0);
    EXPECT_EQ(slider.value, 0);
    Ok();
    EXPECT_EQ(recordAt(RapidFireOffset(kSlot)), (FireRecord{0, 25, 25, 0, 0, 0}));
}

TEST_F(FireEditor, CommitDiscardsTheRemainderOfAnUnsnappedValue) {
    Open(kSlot, editors::FEATURE_AUTO_FIRE);
    Slider(0).SetValue(699); // set in the frame of the click, before any snapping
    Ok();
    // 699 / 100 gives 6; a snapped 700 would have given 7.
    EXPECT_EQ(recordAt(AutoFireOffset(kSlot))[0], 6);
}

TEST_F(FireEditor, EachBoxOfTheGridSetsItsButtonsBit) {
    // Row by row: A B X Y, LS LB LT START, RS RB RT BACK.
    constexpr std::uint16_t kMasks[12] = {0x1000, 0x2000, 0x4000, 0x8000, 0x0040, 0x0100,
                                          0x0001, 0x0010, 0x0080, 0x0200, 0x0002, 0x0020};
    // Corners of the grid's columns and rows; 20 pixels further lies inside a box. Box 6 is column
    // 2, row 1, so it is clicked at (144, 370) and must give mask 0x0001.
    constexpr int kColumns[4] = {24, 74, 124, 174};
    constexpr int kRows[3] = {296, 350, 404};
    for (int k = 0; k < 12; ++k) {
        SCOPED_TRACE(k);
        // Starting each round from an empty mask leaves just the clicked box's bit to compare.
        putRecord(RapidFireOffset(kSlot), {3, 8, 8, 0, 0, 0});
        Open(kSlot, editors::FEATURE_RAPID_FIRE);
        EXPECT_EQ(Check(k).id, 100 + k);
        shell.Click(kColumns[k % 4] + 20, kRows[k / 4] + 20);
        Ok();
        EXPECT_EQ(maskAt(RapidFireOffset(kSlot)), kMasks[k]);
    }
}

TEST_F(FireEditor, AllTwelveBoxesGiveF3F3AndTheUnusedBitsAreDropped) {
    putRecord(AutoFireOffset(kSlot), {3, 8, 8, 0, 0x0C, 0x0C}); // only the bits no button has
    Open(kSlot, editors::FEATURE_AUTO_FIRE);
    for (int k = 0; k < 12; ++k) {
        EXPECT_FALSE(Check(k).checked) << k;
        ClickCheck(k);
    }
    Ok();
    // The twelve masks together make 0xF3F3. The stored 0x0C0C is gone because commit builds the
    // mask from the boxes instead of adding to the old one.
    EXPECT_EQ(maskAt(AutoFireOffset(kSlot)), 0xF3F3);

    Open(kSlot, editors::FEATURE_AUTO_FIRE);
    for (int k = 0; k < 12; ++k) {
        EXPECT_TRUE(Check(k).checked) << k;
    }
    ClickCheck(0);
    Ok();
    // Unticking A removes 0x1000 from 0xF3F3.
    EXPECT_EQ(maskAt(AutoFireOffset(kSlot)), 0xE3F3);
}

TEST_F(FireEditor, RapidFireAndAutoFireInOneSlotStaySeparate) {
    putRecord(RapidFireOffset(kSlot), {1, 17, 17, 0, 0x00, 0x10});
    putRecord(AutoFireOffset(kSlot), {5, 4, 4, 0, 0x02, 0x00});

    Open(kSlot, editors::FEATURE_RAPID_FIRE);
    EXPECT_EQ(Slider(0).value, 100);
    EXPECT_TRUE(Check(0).checked);
    ClickCheck(1); // B
    // The full range is the track's right end, 700, which commits as index 7 with the pair 2, 2.
    DragKnob(0, Slider(0).range);
    Ok();
    EXPECT_EQ(recordAt(RapidFireOffset(kSlot)), (FireRecord{7, 2, 2, 0, 0x00, 0x30}));
    EXPECT_EQ(recordAt(AutoFireOffset(kSlot)), (FireRecord{5, 4, 4, 0, 0x02, 0x00}));

    Open(kSlot, editors::FEATURE_AUTO_FIRE);
    EXPECT_EQ(Slider(0).value, 500);
    EXPECT_FALSE(Check(0).checked);
    EXPECT_TRUE(Check(10).checked); // RT
    ClickCheck(10);
    Ok();
    // Unticking RT empties the mask, while the untouched slider still gives index 5 and the pair
    // 4, 4.
    EXPECT_EQ(recordAt(AutoFireOffset(kSlot)), (FireRecord{5, 4, 4, 0, 0x00, 0x00}));
    EXPECT_EQ(recordAt(RapidFireOffset(kSlot)), (FireRecord{7, 2, 2, 0, 0x00, 0x30}));
}

TEST_F(FireEditor, PanelsWithEveryWidgetInAState) {
    // Mask 0x1241 ticks A, LS, LT and RB, so the picture shows ticked and empty boxes side by
    // side.
    putRecord(RapidFireOffset(kSlot), {5, 4, 4, 0, 0x41, 0x12});
    Open(kSlot, editors::FEATURE_RAPID_FIRE);
    Picture("editor-rapid-fire");
    // Cancel returns to the working state, which the next Open needs for its click on the slot.
    Cancel();
    putRecord(AutoFireOffset(kSlot), {1, 17, 17, 0, 0xA2, 0xC0});
    Open(kSlot, editors::FEATURE_AUTO_FIRE);
    Picture("editor-auto-fire");
    Cancel();
}
