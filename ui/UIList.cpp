// The list widget: shown rows over folded and hidden items, scroll bar geometry, input and draw records.
#include "ui/UIList.h"

#include <algorithm>

#include "ui/UIPanel.h"

namespace {

// Stores items in a flat array where level bits form a tree, and walks it to find the rows that
// are shown. The scroll position exists twice, as scroll in rows and thumbOffset in pixels; code
// that changes one must call ScrollFromThumb or ThumbFromScroll to update the other, after
// UpdateGeometry if the counts changed. HandleInput updates scroll, hover, selection and tooltip
// state, and Draw turns them into records for drawCallback. During a drag the list also registers
// itself as the owner's capturedChild.
int Level(const UIListItem& item) {
    return static_cast<int>(item.flags & kListItemLevelMask);
}

// trunc(float(numerator / denominator) * factor): the quotient is rounded to single precision first.
int ScaledBySingle(int numerator, int denominator, int factor) {
    // The denominator must not be 0; the callers test for that first.
    const float quotient = static_cast<float>(static_cast<double>(numerator) / denominator);
    return static_cast<int>(static_cast<double>(quotient) * factor);
}

} // namespace

UIList::UIList(int listId, int listX, int listY, int listWidth, int listRowHeight, int listVisibleRows,
               int listCapacity, UIPanel* ownerPanel)
    : UIBase(UIKind::List), width(listWidth), height(listRowHeight * listVisibleRows),
      capacity(std::max(listCapacity, 0)), visibleRows(listVisibleRows), rowHeight(listRowHeight),
      maxThumb(height - 32), items(static_cast<std::size_t>(capacity)), owner(ownerPanel) {
    id = listId;
    x = listX;
    y = listY;
    w = baseW = width;
    h = baseH = height;
    Reset();
}

void UIList::Reset() {
    // Gives up the capture only if this list holds it, and does so before dragging is cleared
    // below.
    if (dragging && owner != nullptr && owner->capturedChild == this) {
        owner->capturedChild = nullptr;
    }
    count = visibleCount = scroll = maxScroll = hoverFrames = 0;
    dragging = thumbHover = thumbPressed = tooltipOn = false;
    selected = hover = tooltipRow = -1;
    tooltipDelay = 60;
    std::fill(items.begin(), items.end(), UIListItem{});
    UpdateGeometry();
}

int UIList::AddItem(const char* text) {
    if (count >= capacity) {
        return -1;
    }
    // The text pointer is stored as it is, so the string must outlive the item. The same goes for
    // data and tooltip.
    items[static_cast<std::size_t>(count)] = UIListItem{text, nullptr, nullptr, 0};
    ++count;
    // Counts every item as shown; Recount is what leaves out hidden and folded ones.
    visibleCount = count;
    maxScroll = std::max(0, visibleCount - visibleRows);
    UpdateGeometry();
    return count - 1;
}

void UIList::SetItemData(int index, const void* data) {
    if (ValidIndex(index)) {
        items[static_cast<std::size_t>(index)].data = data;
    }
}

void UIList::SetItemTooltip(int index, const char* tooltip) {
    if (ValidIndex(index)) {
        items[static_cast<std::size_t>(index)].tooltip = tooltip;
    }
}

void UIList::SetItemFlags(int index, std::uint32_t flags) {
    if (ValidIndex(index)) {
        // Replaces the whole flag word without touching visibleCount or the thumb, which follow at
        // the next Recount.
        items[static_cast<std::size_t>(index)].flags = flags;
    }
}

const void* UIList::GetItemData(int index) const {
    return ValidIndex(index) ? items[static_cast<std::size_t>(index)].data : nullptr;
}

std::uint32_t UIList::GetItemFlags(int index) const {
    return ValidIndex(index) ? items[static_cast<std::size_t>(index)].flags : 0;
}

const char* UIList::GetItemText(int index) const {
    return ValidIndex(index) ? items[static_cast<std::size_t>(index)].text : nullptr;
}

// Returns index itself if that item is shown, or -1 when the walk runs off the end.
int UIList::SkipHidden(int index) const {
    while (index >= 0 && index < count) {
        if (!(items[static_cast<std::size_t>(index)].flags & kListItemHidden)) {
            return index;
        }
        ++index;
    }
    return -1;
}

int UIList::NextShown(int index) const {
    const UIListItem& item = items[static_cast<std::size_t>(index)];
    int next = index + 1;
    if (item.flags & kListItemCollapsed) {
        // A folded item hides the run of deeper items after it: from a folded level 0 followed by
        // levels 1, 2, 1, 0, the walk goes on at the last one. The index must be valid.
        while (next < count && Level(items[static_cast<std::size_t>(next)]) > Level(item)) {
            ++next;
        }
    }
    return SkipHidden(next);
}

// With n = 0 this is the first shown item at or after start; -1 means there are too few rows.
int UIList::SkipRows(int start, int n) const {
    int index = SkipHidden(start);
    for (int walked = 0; walked < n && index != -1; ++walked) {
        index = NextShown(index);
    }
    return index;
}

void UIList::UpdateGeometry() {
    barX = x + width - barWidth;
    if (count == 0) {
        thumbLength = minThumb;
        thumbOffset = 0;
    } else if (visibleCount <= 0) {
        // Items exist but none is shown, so the division below must be avoided.
        thumbLength = minThumb;
    } else {
        // The thumb takes the share of the bar that the visible rows have of all shown rows:
        // height 200, 10 rows and 40 shown items give 5 * 10 = 50, before the limits.
        thumbLength = ScaledBySingle(height, visibleCount, visibleRows);
        if (thumbLength < minThumb) {
            thumbLength = minThumb;
        } else if (thumbLength > maxThumb) {
            thumbLength = maxThumb;
        }
    }
    travel = height - thumbLength;
}

void UIList::ScrollFromThumb() {
    // Callers may set any offset, as it is limited here. With travel 150 and maxScroll 30, offset
    // 75 gives scroll 15.
    thumbOffset = std::max(0, std::min(thumbOffset, travel));
    scroll = travel > 0 ? ScaledBySingle(thumbOffset, travel, maxScroll) : 0;
}

// Not an exact inverse of ScrollFromThumb, because both truncate: with maxScroll 3 and travel 100,
// scroll 1 gives offset 33, which converts back to 0.
void UIList::ThumbFromScroll() {
    scroll = std::max(0, std::min(scroll, maxScroll));
    thumbOffset = maxScroll > 0 ? ScaledBySingle(scroll, maxScroll, travel) : 0;
}

void UIList::Recount() {
    visibleCount = 0;
    for (int index = SkipHidden(0); index != -1; index = NextShown(index)) {
        ++visibleCount;
    }
    maxScroll = std::max(0, visibleCount - visibleRows);
    UpdateGeometry();
    // The old thumb position decides the new scroll, and then the thumb is set to match that row.
    ScrollFromThumb();
    ThumbFromScroll();
}

// Needs hover to be a valid item. One item may be both expandable and checkable, and is selected
// in either case.
void UIList::PressItem() {
    UIListItem& item = items[static_cast<std::size_t>(hover)];
    if (item.flags & kListItemExpandable) {
        item.flags ^= kListItemCollapsed;
        const int keptScroll = scroll;
        Recount();
        // Keep the rows where they were; the thumb follows the kept scroll.
        scroll = std::min(keptScroll, maxScroll);
        ThumbFromScroll();
    }
    if (item.flags & kListItemCheckable) {
        const bool newState = !(item.flags & kListItemChecked);
        // The callback can refuse the change by returning false; while it runs, the item still has
        // its old flag.
        if (checkCallback == nullptr || checkCallback(hover, newState)) {
            item.flags ^= kListItemChecked;
        }
    }
    selected = hover;
}

// Per frame: the scroll bar first (paging, then the thumb drag, which holds the owner's capture), then the
// row area (wheel, the press on the first held frame, tooltip timing). Only a drag consumes the event.
bool UIList::HandleInput(int type, int eventX, int eventY) {
    if (!visible || !enabled) {
        return false;
    }
    const int dy = eventY - y;
    const bool inBar = !(eventX < barX || eventX > barX + barWidth || dy < 0 || dy > height);
    const bool aboveThumb = inBar && dy < thumbOffset;
    const bool belowThumb = inBar && dy > thumbOffset + thumbLength;
    thumbHover = inBar && !aboveThumb && !belowThumb;

    // Paging repeats on every held frame until the thumb lies under the pointer; the next held
    // frame then starts a drag.
    if (!dragging && type == kUIEventHeld) {
        if (thumbHover) {
            // Remembers where the thumb was gripped: offset 40 taken at dy 55 gives -15, so moving
            // to dy 75 puts it at 60.
            dragAnchor = thumbOffset - dy;
            dragging = thumbPressed = true;
            if (owner != nullptr) {
                owner->capturedChild = this;
            }
        } else if (aboveThumb) {
            thumbOffset -= thumbLength;
            ScrollFromThumb();
        } else if (belowThumb) {
            thumbOffset += thumbLength;
            ScrollFromThumb();
        }
    }

    bool consumed = false;
    // Also runs on the frame that starts the drag, so the press itself is consumed.
    if (dragging) {
        thumbOffset = dragAnchor + dy;
        ScrollFromThumb();
        if (UIEventKind(type) == kUIEventReleased) {
            if (owner != nullptr && owner->capturedChild == this) {
                owner->capturedChild = nullptr;
            }
            dragging = thumbPressed = false;
        }
        consumed = true;
    }

    const bool inRows = eventX >= x && eventX < barX && eventY >= y && eventY <= y + height;
    if (!inRows) {
        hover = -1;
        // Hover is never -2, so coming back to the rows always restarts the tooltip wait.
        tooltipRow = -2;
        tooltipOn = false;
        hoverFrames = 0;
    } else {
        if (!dragging && (type & kUIEventWheelUp)) {
            --scroll;
            ThumbFromScroll();
        }
        if (!dragging && (type & kUIEventWheelDown)) {
            ++scroll;
            ThumbFromScroll();
        }
        // The bottom edge counts as inside: with 10 rows of 20 pixels, dy 200 would give row 10
        // and is limited to 9.
        const int row = std::clamp(rowHeight > 0 ? dy / rowHeight : 0, 0, std::max(visibleRows - 1, 0));
        // Found after the wheel step, so hover and a press refer to the row now under the pointer.
        hover = SkipRows(0, scroll + row);
        if (!dragging && type == kUIEventHeld && previousType != kUIEventHeld) {
            if (hover != -1) {
                PressItem();
            } else {
                // A press below the last item clears the selection.
                selected = -1;
            }
        }
        // The first frame on a row sets the count to 0, so with a delay of 60 the tooltip turns on
        // 60 frames later.
        if (hover == tooltipRow) {
            if (hoverFrames < tooltipDelay) {
                ++hoverFrames;
            }
            if (hoverFrames >= tooltipDelay) {
                tooltipOn = true;
            }
        } else {
            tooltipRow = hover;
            tooltipOn = false;
            hoverFrames = 0;
        }
    }
    previousType = type;
    return consumed;
}

void UIList::Draw() {
    if (drawCallback == nullptr || !visible) {
        return;
    }
    drawCallback(*this, UIDrawInfo{kListDrawBackground, x, y, width, height, -1, nullptr});
    const char* tooltipText = nullptr;
    // The same walk as for hover, so the row drawn at a position is the one a press there hits.
    int index = SkipRows(0, scroll);
    for (int row = 0; row < visibleRows && index != -1; ++row) {
        const UIListItem& item = items[static_cast<std::size_t>(index)];
        const int kind = kListDrawRow | (index == selected ? kListDrawSelected : 0) |
                         (index == hover ? kListDrawHover : 0);
        drawCallback(*this, UIDrawInfo{kind, x, y + row * rowHeight, width, rowHeight, index, item.text});
        if (tooltipOn && index == tooltipRow && item.tooltip != nullptr) {
            tooltipText = item.tooltip;
        }
        index = NextShown(index);
    }
    drawCallback(*this, UIDrawInfo{kListDrawTrack, barX, y, barWidth, height, -1, nullptr});
    if (count > visibleRows) {
        const int kind = dragging     ? kListDrawThumb | kListDrawSelected
                         : thumbHover ? kListDrawThumb | kListDrawHover
                                      : kListDrawThumb;
        drawCallback(*this, UIDrawInfo{kind, barX, y + thumbOffset, barWidth, thumbLength, -1, nullptr});
    }
    // Sent last so that rows and scroll bar do not cover it.
    if (tooltipText != nullptr) {
        drawCallback(*this, UIDrawInfo{kListDrawTooltip, x, y, width, rowHeight, -1, tooltipText});
    }
}

void UIList::SetPosition(int newX, int newY) {
    UIBase::SetPosition(newX, newY);
    // barX depends on x and must follow the move; thumbOffset is relative to y and stays valid.
    UpdateGeometry();
}
