// The sprites of the sheet as data: what each shows, which drawing makes it and the words it carries.
#pragma once

#include <array>
#include <cairo.h>

#include "data/SpriteRects.h"

namespace sheetgen {

// The state of a control that a sprite shows. Plain is for pictures that have only one look.
enum class Look { Plain, Normal, Hover, Pressed, Off, On, OnHover, Highlighted };

// The symbol drawn on a button or icon.
enum class Glyph {
    None,
    Info,
    Cross,
    Question,
    Dash,
    Tick,
    Picture,
    Upload,
    Reset,
    Folder,
    Disk,
    Presets,
    ArrowUp,
    ArrowDown,
    ArrowLeft,
    ArrowRight,
    Stick,
    Bumper,
    Trigger,
};

struct SpriteArt;

// Draws one sprite into (0, 0, width, height) of the context, which is already clipped to that rectangle and
// transparent.
using DrawFunction = void (*)(cairo_t* context, const SpriteArt& art, int width, int height);

struct SpriteArt {
    const char* shows; // what the sprite stands for, for the contact sheet and reviewers
    DrawFunction draw; // the drawing that makes it
    const char* label; // the words or letters on it; nullptr when it has none
    Look look;         // the control state it shows
    Glyph glyph;       // the symbol on it
    int parameter;     // a number the drawing needs: icon colour, feature id, badge, side...
};

using SpriteTableArray = std::array<SpriteArt, data::kSpriteCount>;

const SpriteTableArray& SpriteTable();

} // namespace sheetgen
