// The main screen's input, feature drops and the frame's picture.
#include "app/MainScreen.h"

#include <string>

#include "app/EditNotice.h"
#include "app/ScreenSize.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "core/SharedState.h"
#include "core/StateReset.h"
#include "data/SpriteIds.h"
#include "editors/EditHistory.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"
#include "ui/SpriteAtlas.h"
#include "ui/UIPanel.h"
#include "ui/UISprite.h"

using editors::FeatureId;

// Top left corners of the palette cells, two rows of five. The index is also the FeatureId value:
// hover, drag and drawing cast one to the other, so a reordered entry here moves that feature on
// the screen.
const CellPosition kPaletteCells[editors::kFeatureCount] = {
    {617, 352}, {681, 352}, {745, 352}, {809, 352}, {873, 352},
    {617, 418}, {681, 418}, {745, 418}, {809, 418}, {873, 418},
};
// Slots 0 and 1 form the top row, 2 and 3 the bottom row. Drawing and the hit squares both read
// this table, so the picture and the clickable area move together.
const CellPosition kSlotCells[4] = {{439, 44}, {499, 44}, {439, 104}, {499, 104}};

// Written by the input functions and read by the drawing functions. hoverIndex carries three kinds
// of value: a palette cell from 0, a slot as kSlotHoverBase plus its number, or kNoHover.
MainScreenState mainScreen;

namespace {

// The tooltip shows once the count is above this value. The first frame on a cell sets the count
// to 0, so a pointer resting there sees it from the 62nd frame, when the count is 61.
constexpr int kTooltipDelayFrames = 60;
// Only stops the count from growing. It must stay above the delay, or the tooltip would never
// appear.
constexpr int kTooltipMaxFrames = 100;
constexpr int kPreviewX = 435;
constexpr int kPreviewY = 37;
constexpr int kPreviewWidth = 160;
constexpr int kPreviewHeight = 128;
// Where a slot's activation badge sits, relative to its cell.
constexpr int kBadgeOffsetX = 3;
constexpr int kBadgeOffsetY = 26;
constexpr int kPaletteTile = data::SPRITE_PALETTE_TILE;
constexpr int kPaletteTileHighlighted = data::SPRITE_PALETTE_TILE_HIGHLIGHTED;
constexpr std::uint32_t kHeadingGreen = 0x00A000;
constexpr const char* kSlotHelpText =
    "Click the left mouse button to edit the settings for this feature.\nUse the right mouse button for more "
    "options";

// Tiles by icon colour, normal and highlighted.
constexpr int kSlotTiles[18] = {6, 14, 18, 20, 22, 24, 8, 34, 12, 0, 2, 30, 10, 16, 26, 28, 4, 32};
// Each entry is the normal tile's number plus one, as 6 and 7 or 14 and 15, so a change to one
// table needs the same change in the other.
constexpr int kSlotTilesHighlighted[18] = {7, 15, 19, 21, 23, 25, 9, 35, 13, 1, 3, 31, 11, 17, 27, 29, 5, 33};
// Badges by activation mode; modes 6 and 7 are never set by the tool and show none.
constexpr int kBadgeSprites[8] = {-1,
                                  data::SPRITE_BADGE_WHITE_ONE,
                                  data::SPRITE_BADGE_WHITE_TWO,
                                  data::SPRITE_BADGE_TICK,
                                  data::SPRITE_BADGE_ORANGE_ONE,
                                  data::SPRITE_BADGE_ORANGE_TWO,
                                  -1,
                                  -1};

// One icon and one tile serve every drag: beginDrag sets them up again each time, and workingInput
// moves them with the mouse.
UISprite featureDragIcon(-1, 0, 0);
UISprite featureDragTile(-1, 0, 0);

// The right and bottom edges are outside, so cells that touch never both claim a pixel.
bool cellContains(const CellPosition& cell, int x, int y) {
    return x >= cell.x && x < cell.x + kCellSide && y >= cell.y && y < cell.y + kCellSide;
}

// Finds what is under the mouse, palette before slots. infoIndex outlives the hover: moving from a
// palette cell to empty space keeps that feature's help on the screen, and only reaching a slot
// clears it.
void detectHover() {
    for (int cell = 0; cell < editors::kFeatureCount; ++cell) {
        if (cellContains(kPaletteCells[cell], shellState.mouseX, shellState.mouseY)) {
            mainScreen.hoverIndex = cell;
            mainScreen.infoIndex = cell;
            if (mainScreen.tooltipCell == cell) {
                if (mainScreen.tooltipFrames < kTooltipMaxFrames) {
                    ++mainScreen.tooltipFrames;
                }
            } else {
                mainScreen.tooltipCell = cell;
                mainScreen.tooltipFrames = 0;
            }
            return;
        }
    }
    // Leaving the palette drops the count, so coming back to the same cell starts the tooltip
    // delay afresh.
    mainScreen.tooltipCell = -1;
    mainScreen.tooltipFrames = 0;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (mainScreen.slotHitSquares[slot].Contains(shellState.mouseX, shellState.mouseY)) {
            mainScreen.hoverIndex = kSlotHoverBase + slot;
            mainScreen.infoIndex = -1;
            return;
        }
    }
    mainScreen.hoverIndex = kNoHover;
}

void placeDragSprite(UISprite& sprite, int atlasSprite) {
    sprite.sprite = atlasSprite;
    sprite.align = 1 + 2;
    sprite.alpha = 1.0f;
    sprite.hidden = false;
    const SpriteSize size = CurrentSpriteSize(atlasSprite);
    sprite.SetSize(size.w, size.h);
    sprite.SetAnchor(shellState.mouseX, shellState.mouseY);
}

// Called while the button is still down. From the next frame on, featureDrag sends workingInput
// into its drag branch until every button is up.
void beginDrag(FeatureId feature) {
    mainScreen.draggedFeature = feature;
    placeDragSprite(featureDragIcon, editors::Feature(feature).iconSprite);
    placeDragSprite(featureDragTile, kPaletteTile);
    mainScreen.featureDrag = true;
}

// The alpha goes into the top byte, so it must lie in 0 to 255 and the colour must leave that byte
// zero: 255 with 0x00A000 gives 0xFF00A000.
std::uint32_t alphaColour(int alpha, std::uint32_t rgb) {
    return (static_cast<std::uint32_t>(alpha) << 24) + rgb;
}

void drawPalette(int alpha) {
    DrawSprite(data::SPRITE_TITLE_FUNCTIONS, 580, 270, alpha);
    for (int cell = 0; cell < editors::kFeatureCount; ++cell) {
        const CellPosition& position = kPaletteCells[cell];
        DrawSprite(mainScreen.hoverIndex == cell ? kPaletteTileHighlighted : kPaletteTile, position.x,
                   position.y, alpha);
        DrawSprite(editors::Feature(static_cast<FeatureId>(cell)).iconSprite, position.x, position.y, alpha);
    }
}

// A negative titleSprite draws no title, and a font that is not loaded leaves out just its own
// text.
void drawHelp(int alpha, int titleSprite, const char* heading, const char* text) {
    if (titleSprite >= 0) {
        DrawSprite(titleSprite, 28, 270, alpha);
    }
    if (editors::largeFont) {
        editors::largeFont->SetColor(alphaColour(alpha, kHeadingGreen));
        editors::largeFont->Render(28, 300, HGETEXT_LEFT, heading);
    }
    if (editors::smallFont) {
        editors::smallFont->SetColor(alphaColour(alpha, 0xFFFFFF));
        editors::smallFont->RenderBox(28, 336, 420, 200, HGETEXT_LEFT | HGETEXT_TOP, text);
    }
}

void drawInformationPanel(int alpha) {
    // A drag overrides the hover, so the help stays with the carried feature while the mouse
    // crosses other cells and slots.
    const int explained =
        mainScreen.featureDrag ? static_cast<int>(mainScreen.draggedFeature) : mainScreen.infoIndex;
    if (explained >= 0) {
        const editors::FeatureInfo& feature = editors::Feature(static_cast<FeatureId>(explained));
        drawHelp(alpha, feature.titleSprite, "How to use", feature.helpText);
    } else if (mainScreen.hoverIndex >= kSlotHoverBase) {
        // A slot holding an unknown code has no title to show; its help still applies.
        const editors::FeatureInfo* feature =
            editors::FeatureOfCode(SlotFeatureCode(mainScreen.hoverIndex - kSlotHoverBase));
        drawHelp(alpha, feature ? feature->titleSprite : -1, "Change Settings", kSlotHelpText);
    }
}

void drawPreview(int alpha) {
    FillRect(kPreviewX, kPreviewY, kPreviewWidth, kPreviewHeight, alphaColour(alpha, 0));
    DrawRect(kPreviewX, kPreviewY, kPreviewWidth, kPreviewHeight, alphaColour(alpha, 0x0A0A0A));
    DrawSprite(data::SPRITE_PLAYER_LIGHT, 559, 44, alpha);
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const CellPosition& cell = kSlotCells[slot];
        std::uint32_t colour = SlotIconColour(slot);
        // The colour comes from the slot's settings and indexes tables of 18 entries. A value of
        // 18 or more falls back to entry 0, which is tile 6, or 7 when highlighted.
        if (colour >= 18) {
            colour = 0;
        }
        const bool highlighted = mainScreen.hoverIndex == kSlotHoverBase + slot;
        DrawSprite(highlighted ? kSlotTilesHighlighted[colour] : kSlotTiles[colour], cell.x, cell.y, alpha);
        // An unknown feature code shows the bare tile.
        if (const editors::FeatureInfo* feature = editors::FeatureOfCode(SlotFeatureCode(slot))) {
            DrawSprite(feature->iconSprite, cell.x, cell.y, alpha);
        }
        // The activation value can carry more than the mode, so it is masked before it indexes the
        // badge table.
        const int badge = kBadgeSprites[SlotActivation(slot) & kActivationModeMask];
        if (badge >= 0) {
            DrawSprite(badge, cell.x + kBadgeOffsetX, cell.y + kBadgeOffsetY, alpha);
        }
    }
}

void drawTooltip() {
    // forgetHover clears hoverIndex but leaves the tooltip's cell and count alone, so the hover is
    // tested as well; otherwise the tooltip would stay after the hover was dropped.
    if (mainScreen.hoverIndex == kNoHover || mainScreen.tooltipFrames <= kTooltipDelayFrames ||
        mainScreen.tooltipCell < 0 || !editors::smallFont) {
        return;
    }
    hgeFont& font = *editors::smallFont;
    const char* text = editors::Feature(static_cast<FeatureId>(mainScreen.tooltipCell)).name;
    // The extra 22 pixels leave 11 on each side of the centred text.
    const int w = static_cast<int>(font.GetStringWidth(text, true)) + 22;
    const int h = static_cast<int>(font.GetHeight());
    // Centred on the mouse, then pushed back inside the screen margin. A width of 100 with the
    // mouse at 300 starts at 250.
    int x = shellState.mouseX - (w >> 1);
    if (x < kScreenEdgeMargin) {
        x = kScreenEdgeMargin;
    } else if (x + w + kScreenEdgeMargin > kScreenWidth) {
        x = kScreenWidth - kScreenEdgeMargin - w;
    }
    int y = shellState.mouseY + 25;
    if (y < kScreenEdgeMargin) {
        y = kScreenEdgeMargin;
    } else if (y + h + kScreenEdgeMargin > kScreenHeight) {
        y = kScreenHeight - kScreenEdgeMargin - h;
    }
    FillRect(x, y, w, h, 0xFF303030);
    DrawRect(x, y, w, h, 0xFF000000);
    font.SetColor(0xFFFFFFFF);
    font.Render(static_cast<float>(x + (w >> 1)), static_cast<float>(y), HGETEXT_CENTER, text);
}

void drawDraggedFeature() {
    // The tile comes first so that the icon lies on top of it.
    for (const UISprite* sprite : {&featureDragTile, &featureDragIcon}) {
        DrawSpriteStretched(sprite->sprite, sprite->left, sprite->top, sprite->w, sprite->h, 255);
    }
}

} // namespace

// Also installed by buildMainScreen as configState's hook, so code outside this screen can have
// the squares filled. Until that happens detectHover has no slot positions to test.
void placeSlotHitSquares() {
    for (int slot = 0; slot < kSlotCount; ++slot) {
        mainScreen.slotHitSquares[slot] = {kSlotCells[slot].x, kSlotCells[slot].y, kCellSide, kCellSide};
    }
}

// Must run before the first frame is drawn or handled, as drawScreen and workingInput use both
// panels directly.
void buildMainScreen() {
    editorState.windowPanel = std::make_unique<UIPanel>(0, 0);
    addWindowButtons(*editorState.windowPanel);
    editorState.commandPanel = std::make_unique<UIPanel>(0, 0);
    addCommandButtons(*editorState.commandPanel);
    mainScreen.featureDrag = false;
    configState.slotHitSquaresHook = placeSlotHitSquares;
}

// One frame of input on the main screen. The hover is refreshed first because every branch relies
// on it; then exactly one case applies: a drag in progress, a right press that opens the menu, no
// button down, or a button held. What took the press is passed on to finishInput.
int workingInput() {
    detectHover();
    bool taken = false;
    if (mainScreen.featureDrag) {
        // Letting go ends the drag wherever the mouse is, but the feature is dropped only over a
        // slot.
        if (shellState.mouseButtons == 0) {
            if (mainScreen.hoverIndex >= kSlotHoverBase) {
                dropFeature(mainScreen.draggedFeature, mainScreen.hoverIndex - kSlotHoverBase);
            }
            mainScreen.featureDrag = false;
        } else {
            featureDragIcon.SetAnchor(shellState.mouseX, shellState.mouseY);
            featureDragTile.SetAnchor(shellState.mouseX, shellState.mouseY);
        }
    } else if ((shellState.mouseButtons & kRightMouseButton) != 0 &&
               openSlotMenu(shellState.mouseX, shellState.mouseY)) {
        taken = true;
    } else if (shellState.mouseButtons == 0) {
        const int event = widgetEvent(false);
        editorState.windowPanel->Dispatch(event, shellState.mouseX, shellState.mouseY);
        editorState.commandPanel->Dispatch(event, shellState.mouseX, shellState.mouseY);
    } else {
        // Both results are stored before they are combined. Written as one expression with ||, the
        // command panel would miss the event whenever the window panel took it.
        const bool windowTook =
            editorState.windowPanel->Dispatch(kUIEventHeld, shellState.mouseX, shellState.mouseY);
        const bool commandTook =
            editorState.commandPanel->Dispatch(kUIEventHeld, shellState.mouseX, shellState.mouseY);
        taken = windowTook || commandTook;
        // An exact comparison, so a press with both buttons down starts neither a drag nor an
        // edit.
        if (shellState.mouseButtons == 1) {
            if (mainScreen.hoverIndex >= 0 && mainScreen.hoverIndex < editors::kFeatureCount) {
                beginDrag(static_cast<FeatureId>(mainScreen.hoverIndex));
                taken = true;
            } else if (mainScreen.hoverIndex >= kSlotHoverBase && stateMachine.pressTaken == 0 &&
                       !beginEditing(mainScreen.hoverIndex - kSlotHoverBase)) {
                // A slot that cannot be edited answers with a message and stays on this screen; its press
                // is spent, so holding it on shows the message once, not once a frame.
                taken = true;
            }
        }
    }
    return finishInput(taken);
}

void dropFeature(FeatureId feature, int slot) {
    // A feature limited to one slot is refused when any slot already holds it, the target
    // included. Nothing is recorded then, so undo gains no empty step.
    if (editors::Feature(feature).singleSlot) {
        for (int other = 0; other < kSlotCount; ++other) {
            if (SlotFeatureCode(other) == FeatureCode(feature)) {
                return;
            }
        }
    }
    // The text is what the undo and redo notice names, with slots counted from 1: slot 0 reads
    // "slot 1". The change is passed as a function holding copies of feature and slot, so it does
    // not depend on this call's variables.
    editors::recordEdit(std::string(editors::Feature(feature).name) + " dropped on slot " +
                            std::to_string(slot + 1),
                        [feature, slot] {
                            SetSlotFeatureCode(slot, FeatureCode(feature));
                            // The new feature does not inherit the activation and colour of the
                            // one it replaces.
                            ResetSlotActivationAndColour(slot);
                            // Makes confirmExit ask before the program closes.
                            configState.updatesPending = true;
                        });
}

// Paints from back to front, so the order of the calls decides what covers what. The state chooses
// the middle layers, while the background, window buttons and logo appear in all of them.
void drawScreen() {
    const AppState state = shellState.currentState;
    // A fade of 0 gives full opacity, 0.5 gives 128 and 1 gives 0. Parts drawn with a plain 255 do
    // not fade with the controller.
    const int alpha = 255 - static_cast<int>(stateMachine.controllerFade * 255);
    DrawSprite(data::SPRITE_WINDOW_BACKGROUND, 0, 0, 255);
    DrawRect(1, 1, kScreenWidth - 1, kScreenHeight - 1, 0xFF000000);
    DrawRect(2, 2, kScreenWidth - 3, kScreenHeight - 3, 0xFF000000);
    DrawSprite(data::SPRITE_PALETTE_PANEL, 461, 166, alpha);
    drawPalette(alpha);
    if (state != STATE_EDITING_APP) {
        drawInformationPanel(alpha);
    }
    if (state != STATE_WAITING) {
        drawPreview(alpha);
        editorState.commandPanel->DrawAll(255);
        // Each call uses up one frame of the notice, so its time stands still while the waiting
        // screen is shown.
        drawEditNotice();
    }
    if (state == STATE_WORKING) {
        drawTooltip();
        if (mainScreen.featureDrag) {
            drawDraggedFeature();
        }
    } else if (state == STATE_EDITING_APP) {
        drawEditor();
    } else {
        drawStateOverlay();
    }
    editorState.windowPanel->DrawAll(255);
    DrawSprite(data::SPRITE_LOGO, 11, 552, 255);
    // Comes last so that the open menu covers everything else.
    if (slotMenu.menuOpen) {
        drawSlotMenu();
    }
}

// The counterpart of buildMainScreen. The editor is abandoned while the panels still exist, and
// the hook is cleared so that nothing calls back into a screen that has been taken down.
void destroyScreenPanels() {
    abandonEditor();
    editorState.commandPanel.reset();
    editorState.windowPanel.reset();
    configState.slotHitSquaresHook = nullptr;
}

// This clears the hit squares along with the hover and drag state, so they have to be placed again
// before slots react to the mouse.
void ResetMainScreen() {
    mainScreen = MainScreenState{};
}

namespace {
const core::StateReset resetMainScreen(core::ResetStage::State, ResetMainScreen);
} // namespace
