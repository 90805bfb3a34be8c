// The list widget: shown rows, scroll bar geometry, paging and dragging, presses, checks, tooltips and the
// records handed to the draw callback.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/UIList.h"
#include "ui/UIPanel.h"

namespace {

// The tests OR wheel flags onto these button states, so one event can carry both, as in N |
// kUIEventWheelDown.
constexpr int H = kUIEventHeld;
constexpr int N = kUIEventNoButton;
constexpr int R = kUIEventReleased;

// 8 rows of 22 (height 176) at (100, 50), 200 wide: rows x 100-275, scroll bar x 276-300.
constexpr int kLeft = 100;
constexpr int kTop = 50;
constexpr int kRowHeight = 22;
constexpr int kBarX = 276;

// A point 5 pixels below the row's top edge, well inside its 22. The panel sits at (0, 0), so the
// same number serves as a window position.
int RowY(int row) {
    return kTop + row * kRowHeight + 5;
}

// The draw callback is a plain function with no context argument, so it can only hand its records
// over through a global. SetUp and Draw empty it, otherwise records of an earlier draw would be
// counted again.
std::vector<UIDrawInfo> drawn;
void RecordDraw(const UIList&, const UIDrawInfo& info) {
    drawn.push_back(info);
}

// What the list asked of the check callback: the item and the state it would take, not the one it
// has.
struct CheckRequest {
    int index;
    bool checked;
};
std::vector<CheckRequest> checkRequests;
// Refuses the change but still records it, so a test can tell a refused request from one that was
// not made.
bool Veto(int index, bool checked) {
    checkRequests.push_back({index, checked});
    return false;
}
bool Allow(int index, bool checked) {
    checkRequests.push_back({index, checked});
    return true;
}

class ListTest : public ::testing::Test {
protected:
    // The globals outlive a test, so they are emptied here. MakeList takes its texts from these
    // 64, which bounds the count it may be given.
    void SetUp() override {
        drawn.clear();
        checkRequests.clear();
        for (int i = 0; i < 64; ++i) {
            texts.push_back("item " + std::to_string(i));
        }
    }
    void TearDown() override { ResetWidgetState(); }

    // A list of capacity 40 in the panel, with count items; the one Draw draws.
    UIList& MakeList(int count, int capacity = 40) {
        // The panel owns the list and current only borrows it. A second call adds another list at
        // the same place and turns Draw to it; tests that do this send input straight to the list
        // they mean instead of through the panel.
        current =
            panel.AddChild(std::make_unique<UIList>(3, kLeft, kTop, 200, kRowHeight, 8, capacity, &panel));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(current->AddItem(texts[static_cast<std::size_t>(i)].c_str()), i);
        }
        return *current;
    }

    // Draws the list made last and returns a copy, which stays as it is when a later draw refills
    // the global.
    std::vector<UIDrawInfo> Draw() {
        drawn.clear();
        current->Draw();
        return drawn;
    }

    std::vector<std::string> texts;
    UIPanel panel{0, 0};
    UIList* current = nullptr;
};

TEST_F(ListTest, GeometryFollowsTheShownRows) {
    UIList& list = MakeList(0);
    EXPECT_EQ(list.height, 176);
    // The bar takes the right 24 pixels of the list: 100 + 200 - 24 = 276.
    EXPECT_EQ(list.barX, kBarX);
    EXPECT_EQ(list.thumbLength, 32);
    EXPECT_EQ(list.maxThumb, 144);

    // Adding an item updates the geometry by itself, without Recount. Three items would give 8 *
    // 176 / 3, about 469, which is cut to maxThumb.
    for (int i = 0; i < 3; ++i) {
        list.AddItem("few");
    }
    EXPECT_EQ(list.thumbLength, 144); // as long as it may be
    EXPECT_EQ(list.maxScroll, 0);

    // 30 shown rows of 34 items: 176 / 30 = 5.8666665f, times 8 truncates to 46.
    for (int i = 3; i < 34; ++i) {
        list.AddItem("more");
    }
    // Hiding four of the 34 items leaves 30, but changing flags alone does not refresh the counts;
    // Recount has to follow.
    for (int hidden : {0, 5, 17, 33}) {
        list.SetItemFlags(hidden, kListItemHidden);
    }
    EXPECT_EQ(list.visibleCount, 34); // until recounted
    list.Recount();
    EXPECT_EQ(list.visibleCount, 30);
    EXPECT_EQ(list.thumbLength, 46);
    // Travel is the track less the thumb, 176 - 46, and maxScroll the shown rows less those that
    // fit, 30 - 8.
    EXPECT_EQ(list.travel, 130);
    EXPECT_EQ(list.maxScroll, 22);

    list.SetPosition(10, 20);
    EXPECT_EQ(list.barX, 186);
    EXPECT_EQ(list.x, 10);
}

TEST_F(ListTest, AddingBeyondCapacityChangesNothing) {
    UIList& list = MakeList(3, 3);
    EXPECT_EQ(list.AddItem("overflow"), -1);
    EXPECT_EQ(list.GetCount(), 3);
    // The refused item must neither overwrite the last one nor become readable: index 3 gives a
    // null text and zero flags.
    EXPECT_EQ(list.GetItemText(2), texts[2]);
    EXPECT_EQ(list.GetItemText(3), nullptr);
    EXPECT_EQ(list.GetItemFlags(3), 0u);
}

TEST_F(ListTest, SkipRowsWalksShownRowsOnly) {
    UIList& list = MakeList(7);
    // The low bits of the flags hold the nesting depth, so a plain 1 is an item one level down. A
    // folded group covers the deeper items after it, up to the next item at its own depth.
    const std::uint32_t flags[] = {
        kListItemHidden,                          // 0
        kListItemCollapsed | kListItemExpandable, // 1: a folded group
        1,                                        // 2: inside it
        1 | kListItemHidden,                      // 3: inside it
        kListItemHidden | kListItemCollapsed,     // 4: hidden, so it folds nothing
        1,                                        // 5: shown
        kListItemHidden,                          // 6
    };
    for (int i = 0; i < 7; ++i) {
        list.SetItemFlags(i, flags[i]);
    }
    list.Recount();
    EXPECT_EQ(list.visibleCount, 2);
    struct Case {
        int start, n, result;
    };
    // The result is the n-th shown row counted from start, where n = 0 is the first one at or
    // after it, and -1 means the rows ran out. From 0, item 1 is the first and item 5 the next,
    // since 2 and 3 are folded away and 4 is hidden. Starting at 2 returns 2 itself: the walk does
    // not look back for a folded group around its start.
    for (const Case& c : {Case{0, 0, 1}, Case{0, 1, 5}, Case{0, 2, -1}, Case{1, 0, 1}, Case{2, 0, 2},
                          Case{2, 1, 5}, Case{5, 1, -1}, Case{6, 0, -1}}) {
        EXPECT_EQ(list.SkipRows(c.start, c.n), c.result) << c.start << " + " << c.n;
    }
}

TEST_F(ListTest, HeldPressOnTheTrackPagesThenDrags) {
    UIList& list = MakeList(30);
    struct Step {
        int type, x, dy;
        int thumbOffset, scroll;
        bool consumed;
    };
    // Each step starts from the state the one before left, so their order matters. With 30 items
    // the thumb is 46 long, travel 130 and maxScroll 22; scroll is thumbOffset * 22 / 130, cut
    // down, so 92 gives 15. The drag begins with the pointer at 150 and the thumb at 130, a grip
    // of 20, which is kept: a pointer at 100 puts the thumb at 80.
    const Step steps[] = {
        {H, 285, 150, 46, 7, false},   // below the thumb: one page per held frame
        {H, 285, 150, 92, 15, false},  //
        {H, 285, 150, 130, 22, false}, // clamped to the travel
        {H, 285, 150, 130, 22, true},  // the thumb has reached the pointer: the drag starts
        {H, 200, 100, 80, 13, true},   // the drag holds wherever the pointer goes
        {H, 285, -40, 0, 0, true},     {H, 285, 70, 50, 8, true},
        {R, 285, 70, 50, 8, true},                                   // the release ends it
        {N, 285, 70, 50, 8, false},    {H, 285, 175, 96, 16, false}, // a new press below pages again
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "type " << step.type << " at dy " << step.dy);
        // Sent through the panel, because the capture checked below is the panel's. Paging moves
        // the list yet reports the event as not consumed; only the drag and its release are.
        EXPECT_EQ(panel.Dispatch(step.type, step.x, kTop + step.dy), step.consumed);
        EXPECT_EQ(list.thumbOffset, step.thumbOffset);
        EXPECT_EQ(list.scroll, step.scroll);
        EXPECT_EQ(panel.capturedChild == &list, list.dragging);
    }
    EXPECT_FALSE(list.dragging);
    // One drag step passed over the rows at x 200, and it must not have selected anything.
    EXPECT_EQ(list.selected, -1);
}

TEST_F(ListTest, ThumbRecordShowsDragAndHover) {
    UIList& list = MakeList(30);
    list.SetDrawCallback(RecordDraw);
    struct Case {
        int type, x, dy;
        int thumbKind;
    };
    // The cases run on one list in sequence: pointer away, over the thumb, pressed on it,
    // released. While dragging, the selected look replaces the hover look although the pointer is
    // still on the thumb.
    for (const Case& c : {Case{N, 200, 10, kListDrawThumb}, Case{N, 285, 10, kListDrawThumb | kListDrawHover},
                          Case{H, 285, 10, kListDrawThumb | kListDrawSelected},
                          Case{R, 285, 10, kListDrawThumb | kListDrawHover}}) {
        list.HandleInput(c.type, c.x, kTop + c.dy);
        const std::vector<UIDrawInfo> records = Draw();
        ASSERT_GE(records.size(), 2u);
        // With no tooltip showing, the thumb is the last record drawn.
        const UIDrawInfo& thumb = records.back();
        EXPECT_EQ(thumb.kind, c.thumbKind);
        EXPECT_EQ(thumb.x, kBarX);
        EXPECT_EQ(thumb.w, 24);
        EXPECT_EQ(thumb.h, 46);
    }
}

TEST_F(ListTest, WheelScrollsOnlyWhenRowsOverflow) {
    UIList& list = MakeList(30);
    list.HandleInput(N | kUIEventWheelDown, 150, RowY(0));
    EXPECT_EQ(list.scroll, 1);
    EXPECT_EQ(list.thumbOffset, 5); // trunc(float(1 / 22) * 130)
    // Two events with an upward notch follow a scroll of 1; the position must stop at 0 and not
    // reach -1.
    list.HandleInput(R | kUIEventWheelUp, 150, RowY(0));
    list.HandleInput(N | kUIEventWheelUp, 150, RowY(0));
    EXPECT_EQ(list.scroll, 0);
    list.HandleInput(N | kUIEventWheelDown, 290, RowY(0)); // over the bar: not the row area
    EXPECT_EQ(list.scroll, 0);

    // Eight items exactly fill the eight rows, so there is nothing to scroll.
    UIList& few = MakeList(8);
    few.HandleInput(N | kUIEventWheelDown, 150, RowY(0));
    EXPECT_EQ(few.scroll, 0);
}

TEST_F(ListTest, RecountKeepsScrollInsideTheNewRange) {
    UIList& list = MakeList(30);
    // Thirty notches against a maxScroll of 22 also show that the wheel stops at the end.
    for (int notch = 0; notch < 30; ++notch) {
        list.HandleInput(N | kUIEventWheelDown, 150, RowY(0));
    }
    EXPECT_EQ(list.scroll, 22);
    for (int i = 10; i < 30; ++i) {
        list.SetItemFlags(i, kListItemHidden);
    }
    // Ten rows remain, so the range shrinks to 10 - 8 = 2. The old scroll of 22 must be pulled
    // back with it, and the thumb goes to the end of its travel.
    list.Recount();
    EXPECT_EQ(list.maxScroll, 2);
    EXPECT_EQ(list.scroll, 2);
    EXPECT_EQ(list.thumbOffset, list.travel);
}

TEST_F(ListTest, GroupExpandsOnTheFirstHeldFrameOnly) {
    UIList& list = MakeList(14);
    // Items 0-9 plain, 10 a folded group holding 11-12, 13 plain: 12 shown rows.
    list.SetItemFlags(10, kListItemExpandable | kListItemCollapsed);
    list.SetItemFlags(11, 1);
    list.SetItemFlags(12, 2);
    list.Recount();
    EXPECT_EQ(list.visibleCount, 12);
    for (int notch = 0; notch < 3; ++notch) {
        list.HandleInput(N | kUIEventWheelDown, 150, RowY(0));
    }
    ASSERT_EQ(list.scroll, 3); // rows show items 3-10: the group is on row 7

    // Four held frames, an even number: a list that toggled on every frame would end up folded
    // again and fail the next check.
    for (int frame = 0; frame < 4; ++frame) {
        list.HandleInput(H, 150, RowY(7));
    }
    EXPECT_FALSE(list.GetItemFlags(10) & kListItemCollapsed);
    // A click on a group recounts the rows itself, unlike SetItemFlags.
    EXPECT_EQ(list.visibleCount, 14);
    EXPECT_EQ(list.selected, 10);
    EXPECT_EQ(list.scroll, 3);       // the rows stay where they were
    EXPECT_EQ(list.thumbOffset, 38); // and the thumb follows: trunc(float(3 / 6) * 76)

    // The release ends the press, so the next held frame counts as a new one and folds the group.
    list.HandleInput(R, 150, RowY(7));
    list.HandleInput(H, 150, RowY(7));
    EXPECT_TRUE(list.GetItemFlags(10) & kListItemCollapsed);
    EXPECT_EQ(list.visibleCount, 12);
    list.HandleInput(N | kUIEventWheelDown, 150, RowY(7));
    EXPECT_EQ(list.hover, 13); // the row after the folded group
}

TEST_F(ListTest, CheckCallbackMayVetoButTheRowIsSelected) {
    struct Case {
        const char* name;
        UIListCheckCallback callback;
        bool checkedAfter;
        std::size_t requests;
    };
    // Every case makes a fresh list, so item 2 starts unchecked and the requested state is true.
    // Without a callback the check simply goes through.
    for (const Case& c : {Case{"veto", Veto, false, 1}, Case{"allow", Allow, true, 1},
                          Case{"no callback", nullptr, true, 0}}) {
        SCOPED_TRACE(c.name);
        checkRequests.clear();
        UIList& list = MakeList(4);
        list.SetItemFlags(2, kListItemCheckable);
        list.SetCheckCallback(c.callback);
        list.HandleInput(H, 150, RowY(2));
        EXPECT_EQ(list.GetSelected(), 2);
        EXPECT_EQ(static_cast<bool>(list.GetItemFlags(2) & kListItemChecked), c.checkedAfter);
        ASSERT_EQ(checkRequests.size(), c.requests);
        if (c.requests == 1) {
            EXPECT_EQ(checkRequests[0].index, 2);
            EXPECT_TRUE(checkRequests[0].checked);
        }
    }
}

TEST_F(ListTest, PressBelowTheLastRowSelectsNothing) {
    UIList& list = MakeList(3);
    list.HandleInput(H, 150, RowY(1));
    EXPECT_EQ(list.GetSelected(), 1);
    list.HandleInput(R, 150, RowY(1));
    // A press on empty space below the items clears the earlier selection instead of keeping it.
    // The release before it is what makes this a new press.
    list.HandleInput(H, 150, RowY(5));
    EXPECT_EQ(list.GetSelected(), -1);
    EXPECT_EQ(list.hover, -1);
}

TEST_F(ListTest, EdgesOfTheRowArea) {
    UIList& list = MakeList(20);
    struct Case {
        int x, y;
        int hover;
    };
    // Both ends of the y range count as inside. At kTop + 176 the division gives row 8, one too
    // many, which has to be held to row 7.
    const Case cases[] = {
        {kLeft, kTop, 0},           {kLeft, kTop + 176, 7}, // the bottom edge is the last visible row
        {kLeft, kTop + 177, -1},                            // below it
        {kBarX - 1, kTop + 30, 1},  {kBarX, kTop + 30, -1}, // the scroll bar column
        {kLeft - 1, kTop + 30, -1}, {kLeft, kTop - 1, -1},
    };
    for (const Case& c : cases) {
        list.HandleInput(N, c.x, c.y);
        EXPECT_EQ(list.hover, c.hover) << c.x << ", " << c.y;
    }
    // Scrolled by one, the bottom edge must give item 1 + 7 = 8. Item 9 exists, so a missing limit
    // would show here.
    list.HandleInput(N | kUIEventWheelDown, kLeft, kTop);
    list.HandleInput(N, kLeft, kTop + 176);
    EXPECT_EQ(list.hover, 8);
}

TEST_F(ListTest, TooltipShowsAfterItsDelayOnOneRow) {
    UIList& list = MakeList(5);
    list.SetDrawCallback(RecordDraw);
    list.SetItemTooltip(2, "two");
    list.SetItemTooltip(4, "");
    const auto tooltipShown = [&]() -> const UIDrawInfo* {
        // Static, so that the returned pointer outlives the call. The next call replaces the
        // records, so a result must be read before asking again.
        static std::vector<UIDrawInfo> records;
        records = Draw();
        return records.back().kind == kListDrawTooltip ? &records.back() : nullptr;
    };

    list.HandleInput(N, 150, RowY(2)); // arriving on the row starts the count
    // Arrival plus 59 more events is still one short of the delay of 60. The x position varies to
    // show that moving within a row does not restart the count.
    for (int frame = 1; frame < 60; ++frame) {
        list.HandleInput(N, 150 + frame % 3, RowY(2));
    }
    EXPECT_EQ(tooltipShown(), nullptr);
    list.HandleInput(N, 150, RowY(2));
    const UIDrawInfo* tooltip = tooltipShown();
    ASSERT_NE(tooltip, nullptr);
    EXPECT_STREQ(tooltip->text, "two");
    // The record carries the list's own corner and width and the height of one row, not the
    // position of the hovered row, and no item index.
    EXPECT_EQ(tooltip->x, kLeft);
    EXPECT_EQ(tooltip->y, kTop);
    EXPECT_EQ(tooltip->w, 200);
    EXPECT_EQ(tooltip->h, kRowHeight);
    EXPECT_EQ(tooltip->index, -1);

    list.HandleInput(N, 150, RowY(3)); // another row: gone at once
    EXPECT_EQ(tooltipShown(), nullptr);
    for (int frame = 0; frame < 61; ++frame) {
        list.HandleInput(N, 150, RowY(3)); // a row without a tooltip shows none
    }
    // The delay runs out on any row; whether something is drawn depends on the item having a
    // tooltip.
    EXPECT_TRUE(list.tooltipOn);
    EXPECT_EQ(tooltipShown(), nullptr);

    for (int frame = 0; frame < 61; ++frame) {
        list.HandleInput(N, 150, RowY(4)); // an empty tooltip is still one
    }
    ASSERT_NE(tooltipShown(), nullptr);
    list.HandleInput(N, 10, 10); // leaving the rows: gone at once
    EXPECT_EQ(tooltipShown(), nullptr);

    list.SetTooltipDelay(3);
    // One event to arrive and three to wait, matching the delay of 3.
    for (int frame = 0; frame < 4; ++frame) {
        list.HandleInput(N, 150, RowY(2));
    }
    EXPECT_NE(tooltipShown(), nullptr);
}

TEST_F(ListTest, DrawHandsEveryPartToTheCallback) {
    UIList& list = MakeList(10);
    EXPECT_TRUE(Draw().empty()); // no callback: nothing
    list.SetDrawCallback(RecordDraw);
    list.SetItemFlags(1, kListItemHidden);
    list.SetItemFlags(3, kListItemExpandable | kListItemCollapsed);
    list.SetItemFlags(4, 1);
    list.SetItemFlags(5, 1);
    list.Recount(); // shown: 0, 2, 3, 6, 7, 8, 9
    // Rows are counted among shown items: row 1 is item 2, which the press selects, and row 2 is
    // item 3, which is then only hovered and so stays folded.
    list.HandleInput(H, 150, RowY(1));
    list.HandleInput(N, 150, RowY(2));
    ASSERT_EQ(list.GetSelected(), 2);

    const std::vector<UIDrawInfo> records = Draw();
    // One background, seven rows, the track and the thumb, handed over in that order.
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0].kind, kListDrawBackground);
    EXPECT_EQ(records[0].x, kLeft);
    EXPECT_EQ(records[0].y, kTop);
    EXPECT_EQ(records[0].w, 200);
    EXPECT_EQ(records[0].h, 176);
    const int rowItems[] = {0, 2, 3, 6, 7, 8, 9};
    for (int row = 0; row < 7; ++row) {
        const UIDrawInfo& record = records[static_cast<std::size_t>(row) + 1];
        const int item = rowItems[row];
        const int kind =
            kListDrawRow | (item == 2 ? kListDrawSelected : 0) | (item == 3 ? kListDrawHover : 0);
        EXPECT_EQ(record.kind, kind) << "row " << row;
        EXPECT_EQ(record.index, item);
        // Both sides are pointers, so this asks for the list's very own text and not an equal
        // copy.
        EXPECT_EQ(record.text, list.GetItemText(item));
        EXPECT_EQ(record.y, kTop + row * kRowHeight);
        EXPECT_EQ(record.h, kRowHeight);
    }
    EXPECT_EQ(records[8].kind, kListDrawTrack);
    EXPECT_EQ(records[8].x, kBarX);
    EXPECT_EQ(records[8].h, 176);
    // Ten items on eight rows: the thumb is drawn although the seven shown rows fit.
    EXPECT_EQ(records[9].kind, kListDrawThumb);

    UIList& eight = MakeList(8);
    eight.SetDrawCallback(RecordDraw);
    // With no more items than rows there is no thumb, which leaves the track as the last record.
    EXPECT_EQ(Draw().back().kind, kListDrawTrack);

    // The callback is still set, so it is this state alone that stops the drawing, background
    // included.
    eight.SetState(true, false);
    EXPECT_TRUE(Draw().empty());
}

} // namespace
