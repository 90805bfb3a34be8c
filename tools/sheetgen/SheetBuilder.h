// Draws the whole sprite sheet from the sprite table, and the contact sheet that shows it for review.
#pragma once

#include "tools/assetgen/Artwork.h"

namespace sheetgen {

// The 2048 x 1024 sheet: every sprite drawn inside its own rectangle, transparent elsewhere.
assetgen::Surface BuildSheet();

// Every sprite of the sheet on a neutral ground with its index beside it.
assetgen::Surface BuildContactSheet(cairo_surface_t* sheet);

} // namespace sheetgen
