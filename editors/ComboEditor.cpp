// The Combo Sequences editor's panel, list callbacks and commit.
#include "editors/ComboEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "core/Settings.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"
#include "online/ComboLibrary.h"
#include "ui/SpriteAtlas.h"

namespace {

// The panel shows the combo library as one list, in which each game row is followed by its combo
// rows, and every combo row carries a pointer to its library entry. While the panel is open, the
// check flags in the list are the working choice. comboListCheck accepts or refuses each change
// and updates the active totals, which comboStatusLine prints. OK then rebuilds comboSelection
// from the checked rows. The list hands its drawing back to comboListDraw, which passes each part
// to a helper.
constexpr int kListX = 30;
constexpr int kListY = 302;
constexpr int kListWidth = 420;
constexpr int kListRows = 8;
constexpr int kListCapacity = 1000;
constexpr int kTooltipDelayFrames = 60;
constexpr int kStatusX = 30;
constexpr int kStatusY = 496;
constexpr int kApologyX = 50;
constexpr int kApologyY = 312;
constexpr int kApologyWidth = 370;
constexpr int kApologyHeight = 170;

constexpr int kListFrameSet = 2;
constexpr int kCheckedBoxSprite = 139;
constexpr int kEmptyBoxSprite = 138;
constexpr int kPlusSprite = 141;
constexpr int kMinusSprite = 140;

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kAmber = 0xFFFFC000;
constexpr std::uint32_t kThumbPressed = 0xFFFFA000;
constexpr std::uint32_t kThumbHover = 0xFFFFDC00;
constexpr std::uint32_t kThumbRidgeLight = 0xFFFFF000;
constexpr std::uint32_t kThumbRidgeDark = 0xFFFF8C00;
constexpr std::uint32_t kRowHover = 0xFF606060;
constexpr std::uint32_t kTooltipFill = 0xFF303030;

constexpr std::uint32_t kGameRowFlags = kListItemExpandable | kListItemCollapsed;
// The added 1 is the row's nesting level, which drawRow turns into an indent; game rows stay at
// level 0.
constexpr std::uint32_t kComboRowFlags = kListItemCheckable | 1;

// Returns the pointer addLibraryRows stored for the row. Game rows are given none, so callers test
// for null before using it. The list does not own the combos: the library's entries must stay in
// place while it is open.
const Combo* rowCombo(int index) {
    return editorState.editorList ? static_cast<const Combo*>(editorState.editorList->GetItemData(index))
                                  : nullptr;
}

struct CheckedTotals {
    int count = 0;
    int bytes = 0;
};

// The rows checked in the open list and the sum of their sequence lengths.
CheckedTotals checkedTotals() {
    CheckedTotals totals;
    // The flags are counted afresh on each call, so the result cannot drift from what the list
    // shows. Without a list both totals stay 0.
    for (int index = 0; editorState.editorList && index < editorState.editorList->GetCount(); ++index) {
        const Combo* combo = rowCombo(index);
        if (combo && (editorState.editorList->GetItemFlags(index) & kListItemChecked)) {
            ++totals.count;
            totals.bytes += static_cast<int>(combo->length);
        }
    }
    return totals;
}

bool isSelected(std::uint32_t id) {
    // The clamp keeps the search inside the id array even if the stored count is out of range.
    const int count = std::clamp(comboSelection.selectedCount, 0, kMaxSequences);
    return std::find(comboSelection.selectedIds, comboSelection.selectedIds + count, id) !=
           comboSelection.selectedIds + count;
}

void addLibraryRows(UIList& list) {
    for (const ComboGame& game : comboLibrary.games) {
        const int gameRow = list.AddItem(game.title);
        list.SetItemTooltip(gameRow, game.notes);
        list.SetItemFlags(gameRow, kGameRowFlags);
        for (const Combo& combo : game.combos) {
            const int row = list.AddItem(combo.name);
            list.SetItemData(row, &combo);
            // An empty note is still the combo's own: only a combo without any note shows the game's.
            list.SetItemTooltip(row, combo.note ? combo.note : game.notes);
            // Combos of the current selection start out checked, so pressing OK without a change
            // selects the same combos again, as far as the library still has them.
            list.SetItemFlags(row, kComboRowFlags | (isSelected(combo.id) ? kListItemChecked : 0));
        }
    }
}

void drawThumb(const UIDrawInfo& info) {
    // Hover is tested first, so a thumb that is both hovered and selected gets the hover colour.
    const std::uint32_t fill = (info.kind & kListDrawHover)      ? kThumbHover
                               : (info.kind & kListDrawSelected) ? kThumbPressed
                                                                 : kAmber;
    FillRect(info.x + 2, info.y + 2, info.w - 5, info.h - 5, fill);
    // Two grip ridges, each a light line with a dark one right below it, sit around the middle.
    // With y = 100 and h = 30 the centre is 115, giving lines at 112 and 113, and at 118 and 119.
    const int centre = info.y + info.h / 2;
    const int left = info.x + 6;
    const int right = info.x + info.w - 7;
    DrawLine(left, centre - 3, right, centre - 3, kThumbRidgeLight);
    DrawLine(left, centre + 3, right, centre + 3, kThumbRidgeLight);
    DrawLine(left, centre - 2, right, centre - 2, kThumbRidgeDark);
    DrawLine(left, centre + 4, right, centre + 4, kThumbRidgeDark);
}

void drawRow(const UIList& list, const UIDrawInfo& info) {
    const std::uint32_t flags = list.GetItemFlags(info.index);
    if (flags & kListItemHidden) {
        return;
    }
    // The highlight is filled before the sprites and text so that they lie on top of it.
    if (info.kind & kListDrawHover) {
        FillRect(info.x - 2, info.y - 2, info.w, info.h, kRowHover);
    }
    if (flags & kListItemExpandable) {
        DrawSprite((flags & kListItemCollapsed) ? kPlusSprite : kMinusSprite, info.x + 1, info.y + 3, 255);
    }
    if (flags & kListItemCheckable) {
        DrawSprite((flags & kListItemChecked) ? kCheckedBoxSprite : kEmptyBoxSprite, info.x + 10, info.y + 3,
                   255);
    }
    const int level = static_cast<int>(flags & kListItemLevelMask);
    editors::smallFont->SetColor((info.kind & kListDrawSelected) ? kAmber : kWhite);
    // Each level moves the text 12 pixels to the right: a game's title starts at x + 18 beside its
    // plus or minus, a combo's name at x + 30, clear of the check box drawn at x + 10.
    editors::smallFont->printf(static_cast<float>(info.x + 18 + 12 * level), static_cast<float>(info.y),
                               HGETEXT_LEFT, "%s", info.text ? info.text : "");
}

void drawTooltip(const UIDrawInfo& info) {
    if (info.text == nullptr || info.text[0] == '\0') {
        return;
    }
    hgeFont& font = *editors::smallFont;
    // Every newline adds a line, so a text with two newlines gets a box three lines high.
    const int lines = 1 + static_cast<int>(std::count(info.text, info.text + std::strlen(info.text), '\n'));
    const int width = static_cast<int>(font.GetStringWidth(info.text)) + 22;
    const int height = lines * static_cast<int>(font.GetHeight());
    // The box is centred on the pointer but kept 5 pixels from the left edge: a 200 pixel box with
    // the pointer at x = 50 would start at -50 and is moved to 5. The 22 pixels added to the width
    // are 11 on either side of the text.
    const int left = std::max(editorState.pointerX - width / 2, 5);
    const int top = editorState.pointerY + 25;
    FillRect(left, top, width, height, kTooltipFill);
    DrawRect(left, top, width, height, kBlack);
    font.SetColor(kWhite);
    font.printf(static_cast<float>(left + 11), static_cast<float>(top), HGETEXT_LEFT, "%s", info.text);
}

} // namespace

// The slot is not used, as the selection is not kept per slot. editorList is set only when the
// library has games; the test that disables OK expects it to be null otherwise.
void buildComboEditor(int) {
    editorState.editorPanel = std::make_unique<UIPanel>(0, 0);
    if (comboLibrary.GameCount() > 0) {
        const int rowHeight = static_cast<int>(editors::smallFont->GetHeight());
        auto list = std::make_unique<UIList>(kComboListId, kListX, kListY, kListWidth, rowHeight, kListRows,
                                             kListCapacity, editorState.editorPanel.get());
        list->SetDrawCallback(comboListDraw);
        list->SetCheckCallback(comboListCheck);
        list->SetTooltipDelay(kTooltipDelayFrames);
        addLibraryRows(*list);
        list->Recount();
        // The panel takes ownership and editorList is only a plain pointer into it, so it must not
        // be used after the panel is destroyed.
        editorState.editorList = editorState.editorPanel->AddChild(std::move(list));
        // checkedTotals reads editorState.editorList, so the list has to be handed over first.
        // Counting the rows rather than taking over selectedCount leaves out selected combos that
        // the library no longer offers.
        const CheckedTotals totals = checkedTotals();
        comboSelection.activeCount = totals.count;
        comboSelection.activeBytes = totals.bytes;
    }
    UIBase* ok = addStandardButtons(*editorState.editorPanel);
    if (editorState.editorList == nullptr) {
        // Nothing to choose from: only Cancel closes the panel.
        ok->SetState(false, true);
    }
}

void drawComboEditor() {
    hgeFont& font = *editors::smallFont;
    font.SetColor(kWhite);
    if (comboLibrary.GameCount() == 0) {
        font.printfb(kApologyX, kApologyY, kApologyWidth, kApologyHeight, HGETEXT_LEFT | HGETEXT_TOP, "%s%s",
                     kNoCombosText, settings::kMakerSiteName);
        return;
    }
    font.printf(kStatusX, kStatusY, HGETEXT_LEFT, "%s", comboStatusLine().c_str());
}

std::string comboStatusLine() {
    char line[64];
    // The percentage is rounded down: 4024 of 8048 bytes show as 50%, and 8047 still as 99%, so
    // 100% appears only when the capacity is reached.
    std::snprintf(line, sizeof line, "%d / %d Sequences Active (%d%% full)", comboSelection.activeCount,
                  kMaxSequences, comboSelection.activeBytes * 100 / static_cast<int>(kSequenceCapacity));
    return line;
}

// The selection is emptied and refilled in list order, so the order of the combos follows the
// library and not the order in which they were checked. The loop's count limit also keeps the
// writes inside the selection arrays.
void commitComboEditor(int slot) {
    emptySelection();
    int bytes = 0;
    for (int index = 0; editorState.editorList && index < editorState.editorList->GetCount() &&
                        comboSelection.selectedCount < kMaxSequences;
         ++index) {
        // Game rows and unchecked combos are passed over without using up a place in the
        // selection.
        const Combo* combo = rowCombo(index);
        if (combo == nullptr || !(editorState.editorList->GetItemFlags(index) & kListItemChecked)) {
            continue;
        }
        comboSelection.selectedIds[comboSelection.selectedCount] = combo->id;
        comboSelection.selectedLengths[comboSelection.selectedCount] = combo->length;
        comboSelection.selectedData[comboSelection.selectedCount] = combo->sequence;
        comboSelection.selectedNames[comboSelection.selectedCount] = combo->name;
        comboSelection.selectedGameNames[comboSelection.selectedCount] =
            combo->game ? combo->game->title : "";
        bytes += static_cast<int>(combo->length);
        ++comboSelection.selectedCount;
    }
    // The active totals are set to what was really stored, so the status line and the selection
    // agree after OK.
    comboSelection.activeCount = comboSelection.selectedCount;
    comboSelection.activeBytes = bytes;
    // Set on every commit, even when the same combos were chosen again.
    configState.slotDataChanged[slot] = true;
    configState.featureDataChanged = true;
}

// The first matching kind decides and the rest are skipped. Hover and selected are not parts of
// their own: drawRow and drawThumb read them as extra bits of the same value.
void comboListDraw(const UIList& list, const UIDrawInfo& info) {
    if (info.kind & kListDrawTooltip) {
        drawTooltip(info);
    } else if (info.kind & kListDrawRow) {
        drawRow(list, info);
    } else if (info.kind & kListDrawThumb) {
        drawThumb(info);
    } else if (info.kind & kListDrawTrack) {
        FillRect(info.x, info.y, info.w, info.h, kBlack);
        DrawRect(info.x, info.y, info.w, info.h, kAmber);
    } else if (info.kind & kListDrawBackground) {
        DrawFrame(kListFrameSet, info.x - 10, info.y - 10, info.w + 20, info.h + 20, 255);
    }
}

bool comboListCheck(int index, bool checked) {
    const Combo* combo = rowCombo(index);
    const int length = combo ? static_cast<int>(combo->length) : 0;
    // The totals are taken as still holding the row's old state, which is why its share is added
    // or subtracted below. With 3 combos of 700 bytes checked, checking one of 200 gives 4 and
    // 900; unchecking it again gives 3 and 700.
    const CheckedTotals totals = checkedTotals();
    if (checked) {
        // Reaching the capacity exactly is allowed: with 7900 bytes checked, a combo of 148 still
        // fits and one of 149 is refused. A refusal leaves the active totals as they were.
        if (comboSelection.activeCount >= kMaxSequences ||
            totals.bytes + length > static_cast<int>(kSequenceCapacity)) {
            return false;
        }
        comboSelection.activeCount = totals.count + 1;
        comboSelection.activeBytes = totals.bytes + length;
    } else {
        comboSelection.activeCount = totals.count - 1;
        comboSelection.activeBytes = totals.bytes - length;
    }
    return true;
}
