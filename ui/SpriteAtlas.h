// The sprite atlas (one sheet texture cut into numbered sprites and 9-slice frame sets) and the drawing
// functions every screen and widget uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/SpriteRects.h"
#include "engine/Hge.h"
#include "engine/HgeSprite.h"

// A 9-slice frame: nine sprites cut from one source sprite, in the order top-left, top, top-right, left,
// centre, right, bottom-left, bottom, bottom-right.
inline constexpr int kFrameSliceCount = 9;

class SpriteAtlas {
public:
    SpriteAtlas() = default;
    ~SpriteAtlas(); // releases whatever Release has not
    SpriteAtlas(const SpriteAtlas&) = delete;
    SpriteAtlas& operator=(const SpriteAtlas&) = delete;

    // Loads the sheet texture from its file bytes, creates one sprite per rectangle (in table order),
    // allocates frameSetCount empty frame sets with border 0 and makes this atlas current. Returns false when
    // the texture did not load; the sprites are created anyway (they draw untextured), as the built-in sheet
    // is never expected to fail.
    bool Load(const data::SpriteRect* rects, int spriteCount, int frameSetCount, const void* image,
              std::size_t length);
    // Records the border of the set and cuts its nine border x border sprites from the source sprite's
    // rectangle. Out-of-range set or sprite: nothing happens.
    void BuildFrame(int set, int sourceSprite, int border);
    // The atlas the drawing functions draw from.
    void MakeCurrent();
    // Frees every sprite, frame sprite and the texture and sets the counts to zero; a second call finds
    // nothing to free. Stops being current.
    void Release();

    static SpriteAtlas* Current();

    int SpriteCount() const { return static_cast<int>(rects.size()); }
    int FrameSetCount() const { return static_cast<int>(frameSets.size()); }
    // Rectangle in the sheet; {0, 0, 0, 0} for an index outside the table.
    data::SpriteRect SpriteRect(int index) const;
    int SpriteWidth(int index) const { return SpriteRect(index).w; }
    int SpriteHeight(int index) const { return SpriteRect(index).h; }
    // nullptr for an index outside the table.
    hgeSprite* Sprite(int index) const;
    // Border of a frame set in pixels, 0 for a set outside the table.
    int FrameBorder(int set) const;
    // Slice 0-8 of a frame set; nullptr when the set is not built or out of range.
    hgeSprite* FrameSprite(int set, int slice) const;
    HTEXTURE Texture() const { return texture; }
    // The engine the atlas loaded its texture with; the drawing functions render through it.
    HGE* Engine() const { return engine; }

private:
    struct FrameSet {
        int border = 0;
        std::vector<std::unique_ptr<hgeSprite>> slices; // empty until built
    };

    HGE* engine = nullptr; // one reference held from Load to Release
    HTEXTURE texture = 0;
    std::vector<data::SpriteRect> rects;
    std::vector<std::unique_ptr<hgeSprite>> sprites;
    std::vector<FrameSet> frameSets;
};

struct SpriteSize {
    int w = 0;
    int h = 0;
};
// A sprite's size in the current atlas; 0 x 0 with no current atlas or for an index outside it.
SpriteSize CurrentSpriteSize(int index);

// The built-in sheet, its rectangle table and the four frame sets (0: sprite 114 border 20; 1: 119 / 10;
// 2: 121 / 10; 3: 120 / 10). Returns what SpriteAtlas::Load returned.
bool LoadBuiltinAtlas(SpriteAtlas& atlas);

// The drawing functions, all from the current atlas and in integer window pixels; with no current atlas
// they draw nothing. Sprites take the colour alpha << 24 | 0xFFFFFF on all four corners, so they keep their
// own colours; alpha is 0 (invisible) to 255 (opaque). An index outside the atlas draws nothing.
void DrawSprite(int index, int x, int y, int alpha);
// Stretched over (x, y) to (x + w, y + h).
void DrawSpriteStretched(int index, int x, int y, int w, int h, int alpha);
// A negative width or height extends the rectangle left or up from x or y.
void FillRect(int x, int y, int w, int h, std::uint32_t argb);
// Top, right, bottom and left lines; the left line runs one pixel past the top so that the corner closes.
// As each line leaves out its end point, exactly the outline x..x + w by y..y + h is covered, each pixel
// once but the top-left corner, which the top and left lines share; w = h = 0 gives the one pixel (x, y).
void DrawRect(int x, int y, int w, int h, std::uint32_t argb);
// From (x1, y1) up to (x2, y2), which is left out.
void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t argb);
// A 9-slice frame of outer size w x h: corners at natural size, edges and centre stretched. A middle
// narrower than nothing is drawn 1 pixel wide (or high).
void DrawFrame(int set, int x, int y, int w, int h, int alpha);
