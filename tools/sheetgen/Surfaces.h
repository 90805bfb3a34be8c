// The large surfaces of the sheet: the window background, the 9-slice frame sources and the palette panel.
#pragma once

#include "tools/sheetgen/SpriteTable.h"

namespace sheetgen {

// The whole window's background, laid out for the main screen.
void DrawBackground(cairo_t* context, const SpriteArt& art, int width, int height);
// A frame source of 3b x 3b that cuts into nine parts; parameter picks the frame (see FrameStyle).
void DrawFrameSource(cairo_t* context, const SpriteArt& art, int width, int height);
// The palette panel: the palette box with its cells' wells and an arrow rising to the controller's screen.
void DrawPalettePanel(cairo_t* context, const SpriteArt& art, int width, int height);

// The four frame styles, as the parameter of DrawFrameSource.
enum FrameStyle : int {
    kDialogFrame = 0, // large dialogs: raised rim, opaque ground
    kClearFrame = 1,  // progress bar and picture frame: rim only, the centre clear
    kWellFrame = 2,   // list and empty-picture well: sunken, dark ground
    kEditorFrame = 3, // the editing panel: raised rim, panel ground
};

} // namespace sheetgen
