// Draws the whole sprite sheet from the sprite table, and the contact sheet that shows it for review.
#include "tools/sheetgen/SheetBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "data/SpriteRects.h"
#include "tools/sheetgen/SheetPaint.h"
#include "tools/sheetgen/SpriteTable.h"

namespace sheetgen {

// The sheet is painted by walking the sprite table and the rectangle table with the same index,
// each entry's draw function working with its rectangle's corner as origin. The contact sheet
// needs that finished sheet: it copies pixels out of it through the same rectangles and draws no
// sprite again. It works in two passes, first placing the cells to learn the page's height, then
// painting them. Both functions return a surface the caller owns, flushed so that its pixels can
// be read directly.
assetgen::Surface BuildSheet() {
    assetgen::Surface sheet = assetgen::MakeSurface(data::kSheetWidth, data::kSheetHeight);
    assetgen::Context context = assetgen::MakeContext(sheet.get());
    const SpriteTableArray& table = SpriteTable();
    for (int index = 0; index < data::kSpriteCount; ++index) {
        const data::SpriteRect& rect = data::kSpriteRects[index];
        // Each sprite draws in its own coordinates, clipped so nothing bleeds into a neighbour.
        cairo_save(context.get());
        // The move comes before the clip, so the clip rectangle is given in the sprite's own
        // coordinates. The restore after the draw call drops both, with any pen, font or source
        // the sprite set.
        cairo_translate(context.get(), rect.x, rect.y);
        cairo_rectangle(context.get(), 0, 0, rect.w, rect.h);
        cairo_clip(context.get());
        cairo_new_path(context.get());
        table[index].draw(context.get(), table[index], rect.w, rect.h);
        cairo_restore(context.get());
    }
    cairo_surface_flush(sheet.get());
    return sheet;
}

assetgen::Surface BuildContactSheet(cairo_surface_t* sheet) {
    constexpr int kPageWidth = 2200, kMargin = 16, kLabelHeight = 16, kGap = 14;
    struct Placement {
        int index, x, y;
    };
    // Sprites flow left to right in index order, the background first on its own row.
    std::vector<int> order;
    order.push_back(100);
    for (int index = 0; index < data::kSpriteCount; ++index) {
        if (index != 100) {
            order.push_back(index);
        }
    }
    std::vector<Placement> placements;
    int x = kMargin, y = kMargin, rowHeight = 0;
    for (int index : order) {
        const data::SpriteRect& rect = data::kSpriteRects[index];
        // A cell is at least 30 wide so that the 26-wide index above a narrow sprite stays clear
        // of the next one.
        const int cellWidth = std::max(rect.w, 30);
        // The row breaks when the cell and the right margin no longer fit. After a row 40 high, y
        // grows by 40 + 16 + 14 = 70: the sprites, their label strip and the gap.
        if (x + cellWidth + kMargin > kPageWidth) {
            x = kMargin;
            y += rowHeight + kLabelHeight + kGap;
            rowHeight = 0;
        }
        placements.push_back({index, x, y + kLabelHeight});
        x += cellWidth + kGap;
        rowHeight = std::max(rowHeight, rect.h);
        // Putting x at the page's edge makes the next sprite fail the width test, which leaves the
        // background alone on its row.
        if (index == 100) {
            x = kPageWidth;
        }
    }
    const int pageHeight = y + rowHeight + kLabelHeight + kMargin;

    assetgen::Surface page = assetgen::MakeSurface(kPageWidth, pageHeight);
    assetgen::Context context = assetgen::MakeContext(page.get());
    cairo_t* cr = context.get();
    assetgen::SetColour(cr, Rgb(0x6E7378));
    cairo_paint(cr);
    for (const Placement& placement : placements) {
        const data::SpriteRect& rect = data::kSpriteRects[placement.index];
        // A faint outline shows each rectangle's extent.
        cairo_rectangle(cr, placement.x - 0.5, placement.y - 0.5, rect.w + 1, rect.h + 1);
        assetgen::SetColour(cr, Rgb(0x585C61));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The sheet's origin is moved so that the sprite's corner falls on its place: for rect.x
        // 300 and placement.x 16 it lies at -284. The rectangle filled next keeps neighbouring
        // sprites out.
        cairo_set_source_surface(cr, sheet, placement.x - rect.x, placement.y - rect.y);
        cairo_rectangle(cr, placement.x, placement.y, rect.w, rect.h);
        cairo_fill(cr);
        // The index, and where the cell is wide enough, what the sprite shows.
        const std::string index = std::to_string(placement.index);
        assetgen::DrawFittedText(cr, assetgen::TextFace(true), index.c_str(), placement.x,
                                 placement.y - kLabelHeight, 26, kLabelHeight - 3, 12, Rgb(0xFFFFFF),
                                 assetgen::Align::Left);
        // The description starts 28 in, past the index, so the narrowest cell that gets one leaves
        // it 62 pixels.
        if (rect.w >= 90) {
            assetgen::DrawFittedText(cr, assetgen::TextFace(false), SpriteTable()[placement.index].shows,
                                     placement.x + 28, placement.y - kLabelHeight, rect.w - 28,
                                     kLabelHeight - 3, 11, Rgb(0xE0E3E6), assetgen::Align::Left);
        }
    }
    cairo_surface_flush(page.get());
    return page;
}

} // namespace sheetgen
