// Drawing helpers shared by the sheet's sprites: colour mixing, gradients, button faces, glyphs, shaded
// words.
#pragma once

#include <cairo.h>

#include "tools/assetgen/Artwork.h"
#include "tools/sheetgen/SpriteTable.h"

namespace sheetgen {

using assetgen::Colour;
using assetgen::Rgb;

// a + (b - a) * amount, channel by channel.
Colour Mix(Colour a, Colour b, double amount);
Colour WithAlpha(Colour colour, double alpha);

// A vertical linear gradient from top colour at y0 to bottom colour at y1, set as the source.
void SetVerticalGradient(cairo_t* context, double y0, double y1, Colour top, Colour bottom);

// The body of a button in the rectangle (x, y, w, h), corners rounded by radius (half the height or more
// makes a pill, a square of radius w/2 a disc). The face is base-coloured: Normal raised, Hover brighter with
// a gold rim, Pressed darker and shifted down one pixel, On lit green. The bottom row stays free for the
// raised looks' drop shadow. Returns the vertical offset of the face (0 or 1), which the caller adds to its
// label.
double DrawFace(cairo_t* context, double x, double y, double w, double h, double radius, Look look,
                Colour base);

// A glyph of white round-capped strokes centred on (cx, cy) inside a square of the given size.
void DrawGlyph(cairo_t* context, Glyph glyph, double cx, double cy, double size, Colour colour);

// A fitted upper-case word with a one-pixel dark shadow below it; the shadow row is taken from h.
void DrawShadedWord(cairo_t* context, const char* text, double x, double y, double w, double h, Colour colour,
                    assetgen::Align align);

// Lines of upper-case words (separated by '\n') at one common size, the largest at which every line's ink
// fits w wide and capHeight tall; the lines are placed in x .. x + w by align, the first cap top at y,
// lineGap pixels apart. Baselines and left edges fall on whole pixels. Returns the cap height used.
double DrawWordLines(cairo_t* context, const char* text, double x, double y, double w, double capHeight,
                     double lineGap, Colour colour, bool shadow,
                     assetgen::Align align = assetgen::Align::Centre);

// The ink width of a line of words as DrawWordLines draws it at the given cap height.
double WordInkWidth(cairo_t* context, const char* text, double capHeight);

// Round-capped stroke settings.
void SetPen(cairo_t* context, double width, Colour colour);

// A deterministic pseudo-random value in [0, 1) for the pixel (x, y) and a seed: texture noise that is the
// same on every build.
double Noise(int x, int y, int seed);

} // namespace sheetgen
