// A scrolling list of text rows with a scroll bar, a selection, foldable groups, check marks with a veto
// and delayed tooltips. It draws nothing itself: each part goes to the owner's draw callback.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/UIBase.h"

class UIPanel;
class UIList;

// Item flags.
inline constexpr std::uint32_t kListItemLevelMask = 0xFF; // indent level
inline constexpr std::uint32_t kListItemChecked = 0x800000;
inline constexpr std::uint32_t kListItemCheckable = 0x1000000;
inline constexpr std::uint32_t kListItemCollapsed = 0x2000000;  // following items of greater level not shown
inline constexpr std::uint32_t kListItemExpandable = 0x4000000; // a press toggles collapsed
inline constexpr std::uint32_t kListItemHidden = 0x8000000;     // never shown, collapses nothing

// Kinds of the records handed to the draw callback.
inline constexpr int kListDrawBackground = 1;
inline constexpr int kListDrawTrack = 2;
inline constexpr int kListDrawThumb = 4;
inline constexpr int kListDrawRow = 8;
inline constexpr int kListDrawSelected = 0x10; // added to a row; added to the thumb while dragging
inline constexpr int kListDrawHover = 0x20;    // added to a row under the pointer, or the thumb under it
inline constexpr int kListDrawTooltip = 0x40;

struct UIDrawInfo {
    int kind;
    int x, y, w, h;
    int index;        // item index, -1 when the part is not an item
    const char* text; // item text for a row, tooltip text for the tooltip, else nullptr
};

// Draws one part of the list; must be set before the list is drawn.
using UIListDrawCallback = void (*)(const UIList& list, const UIDrawInfo& info);
// Asked before an item's check mark changes, with the new state; true allows the change.
using UIListCheckCallback = bool (*)(int index, bool checked);

struct UIListItem {
    const char* text = nullptr;    // not owned
    const void* data = nullptr;    // not owned
    const char* tooltip = nullptr; // not owned; nullptr: none (an empty text is a tooltip)
    std::uint32_t flags = 0;
};

class UIList : public UIBase {
public:
    // height = rowHeight * visibleRows; the list's top-left corner is the widget position. owner receives
    // the capture while the thumb is dragged.
    UIList(int id, int x, int y, int width, int rowHeight, int visibleRows, int capacity, UIPanel* owner);

    // Empties the list and returns selection, hover, scroll and tooltip to their start.
    void Reset();
    // Appends an item with no data, no tooltip and no flags; -1 when the list is full. Hidden and collapsed
    // items count as shown until Recount.
    int AddItem(const char* text);
    void SetItemData(int index, const void* data);
    void SetItemTooltip(int index, const char* tooltip);
    void SetItemFlags(int index, std::uint32_t flags);
    const void* GetItemData(int index) const;
    std::uint32_t GetItemFlags(int index) const;
    const char* GetItemText(int index) const;
    int GetCount() const { return count; }
    int GetSelected() const { return selected; }
    void SetDrawCallback(UIListDrawCallback callback) { drawCallback = callback; }
    void SetCheckCallback(UIListCheckCallback callback) { checkCallback = callback; }
    void SetTooltipDelay(int frames) { tooltipDelay = frames; }
    // Counts the shown rows again; call after setting flags that hide or collapse items.
    void Recount();
    // Walks n shown rows from item start; the shown item after the last one walked (start when n is 0 and
    // start is shown), or -1 when the items run out first. Hidden items are never returned.
    int SkipRows(int start, int n) const;

    // True only while the thumb is dragged.
    bool HandleInput(int type, int x, int y) override;
    void Draw() override;
    void SetPosition(int x, int y) override;

    int width;  // including the scroll bar column
    int height; // rowHeight * visibleRows
    int selected = -1;
    int hover = -1;
    int count = 0;
    int capacity;
    int visibleRows;
    int visibleCount = 0; // shown rows over the whole list
    int rowHeight;
    int scroll = 0; // first shown row, counted in shown rows
    int maxScroll = 0;
    int previousType = -1;
    int tooltipRow = -1;
    int hoverFrames = 0;
    int tooltipDelay = 60;
    int barX = 0;
    int thumbOffset = 0; // thumb top relative to the list's top
    int barWidth = 24;
    int thumbLength = 0;
    int minThumb = 32;
    int maxThumb;
    int travel = 0;
    int dragAnchor = 0;
    bool dragging = false;
    bool thumbHover = false;
    bool thumbPressed = false;
    bool tooltipOn = false;
    std::vector<UIListItem> items; // capacity entries
    UIPanel* owner;
    UIListDrawCallback drawCallback = nullptr;
    UIListCheckCallback checkCallback = nullptr;

private:
    bool ValidIndex(int index) const { return index >= 0 && index < count; }
    // The first shown item at or after index, -1 when there is none.
    int SkipHidden(int index) const;
    // The shown item after shown item index, past the items it collapses; -1 at the end.
    int NextShown(int index) const;
    void UpdateGeometry();
    void ScrollFromThumb();
    void ThumbFromScroll();
    void PressItem();
};
