// The main screen: the feature palette, the controller-screen preview with its four slots, the information
// panel, the tooltip, dragging features onto slots, and the whole frame's picture in its layer order.
#pragma once

#include "editors/FeatureTable.h"

inline constexpr int kCellSide = 54;
inline constexpr int kNoHover = -1;
inline constexpr int kSlotHoverBase = 10; // hoverIndex 10 + s: slot s

struct CellPosition {
    int x;
    int y;
};

// Window positions of the palette cells, by FeatureId, and of the slot cells.
extern const CellPosition kPaletteCells[editors::kFeatureCount];
extern const CellPosition kSlotCells[4];

struct HitSquare {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
struct MainScreenState {
    // Empty until a configuration has been read.
    HitSquare slotHitSquares[4] = {};
    int hoverIndex = kNoHover;
    int infoIndex = -1;
    int tooltipCell = -1;
    int tooltipFrames = 0;
    bool featureDrag = false;
    editors::FeatureId draggedFeature = editors::FEATURE_COMBO_SEQUENCES;
};
extern MainScreenState mainScreen;

void buildMainScreen();
int workingInput();
void dropFeature(editors::FeatureId feature, int slot);
void drawScreen();
void destroyScreenPanels();

// Places the slot hit squares over the preview's slot cells.
void placeSlotHitSquares();

// Back to the values at load (panels are not touched).
void ResetMainScreen();
