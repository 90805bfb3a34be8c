// The sprite atlas and the drawing functions over the current one.
#include "ui/SpriteAtlas.h"

#include <algorithm>

namespace {

// Cuts one sheet texture into sprites and nine-slice frames and draws them, plus plain rectangles
// and lines, through whichever atlas is current. Load fills the rectangles and sprites and sizes
// the empty frame sets, BuildFrame then fills one set at a time, and the free drawing functions
// look up what they need by index. They share this pointer, which does not own the atlas: Load and
// MakeCurrent set it, and Release clears it when it points to the atlas being released. With no
// current atlas the drawing functions do nothing.
SpriteAtlas* currentAtlas = nullptr;

// Sprites keep their own colours; only the alpha byte varies.
std::uint32_t SpriteColour(int alpha) {
    // Alpha is meant to be 0 to 255: 128 gives 0x80FFFFFF. The shift keeps just the low eight
    // bits, so 256 would come out as 0, fully transparent.
    return (static_cast<std::uint32_t>(alpha) << 24) | 0x00FFFFFFu;
}

constexpr float kLineDepth = 0.5f;

} // namespace

SpriteAtlas::~SpriteAtlas() {
    Release();
}

bool SpriteAtlas::Load(const data::SpriteRect* table, int spriteCount, int frameSetCount, const void* image,
                       std::size_t length) {
    // Drops what an earlier Load left, so an atlas can be loaded again without leaking its texture
    // or engine reference.
    Release();
    engine = hgeCreate(HGE_VERSION);
    texture = engine->Texture_Load(image, static_cast<std::uint32_t>(length));
    const int count = std::max(spriteCount, 0);
    rects.assign(table, table + count);
    sprites.reserve(rects.size());
    for (const data::SpriteRect& rect : rects) {
        // Sprites are added in table order, so one index serves both rects and sprites; the range
        // checks on SpriteCount rely on that.
        sprites.push_back(std::make_unique<hgeSprite>(texture, static_cast<float>(rect.x),
                                                      static_cast<float>(rect.y), static_cast<float>(rect.w),
                                                      static_cast<float>(rect.h)));
    }
    // The sets start without slices, and FrameSprite returns null for them until BuildFrame has
    // run.
    frameSets.resize(static_cast<std::size_t>(std::max(frameSetCount, 0)));
    // The atlas becomes current even when the texture failed to load; the return value is the
    // caller's sign of that failure.
    MakeCurrent();
    return texture != 0;
}

// Must follow Load, since before it there are no sets or rectangles and the range check returns at
// once. The source is read as a 3 x 3 grid of border-sized squares, so it has to be at least three
// borders wide and high; its own width and height are not consulted.
void SpriteAtlas::BuildFrame(int set, int sourceSprite, int border) {
    if (set < 0 || set >= FrameSetCount() || sourceSprite < 0 || sourceSprite >= SpriteCount()) {
        return;
    }
    FrameSet& frame = frameSets[static_cast<std::size_t>(set)];
    const data::SpriteRect source = rects[static_cast<std::size_t>(sourceSprite)];
    frame.border = border;
    // Building a set again replaces its nine slices; appending would leave the old ones at indices
    // 0 to 8.
    frame.slices.clear();
    for (int slice = 0; slice < kFrameSliceCount; ++slice) {
        // Slices run row by row: with a border of 20, slice 5 is row 1, column 2, cut at source.x
        // + 40, source.y + 20.
        const int row = slice / 3;
        const int column = slice % 3;
        frame.slices.push_back(
            std::make_unique<hgeSprite>(texture, static_cast<float>(source.x + column * border),
                                        static_cast<float>(source.y + row * border),
                                        static_cast<float>(border), static_cast<float>(border)));
    }
}

void SpriteAtlas::MakeCurrent() {
    currentAtlas = this;
}

void SpriteAtlas::Release() {
    // Slices and sprites refer to the texture, so they go before it is freed, and the texture goes
    // before the engine reference is given up.
    frameSets.clear();
    sprites.clear();
    rects.clear();
    if (engine != nullptr) {
        if (texture != 0) {
            engine->Texture_Free(texture);
        }
        engine->Release();
    }
    // Cleared so that a second Release, such as the destructor's after an explicit one, finds
    // nothing left to free.
    texture = 0;
    engine = nullptr;
    if (currentAtlas == this) {
        currentAtlas = nullptr;
    }
}

SpriteAtlas* SpriteAtlas::Current() {
    return currentAtlas;
}

SpriteSize CurrentSpriteSize(int index) {
    const SpriteAtlas* atlas = SpriteAtlas::Current();
    if (atlas == nullptr) {
        return {};
    }
    return {atlas->SpriteWidth(index), atlas->SpriteHeight(index)};
}

data::SpriteRect SpriteAtlas::SpriteRect(int index) const {
    if (index < 0 || index >= SpriteCount()) {
        return {0, 0, 0, 0};
    }
    return rects[static_cast<std::size_t>(index)];
}

hgeSprite* SpriteAtlas::Sprite(int index) const {
    // Callers may pass an index such as -1 for "no sprite": the null result makes DrawSprite draw
    // nothing.
    if (index < 0 || index >= SpriteCount()) {
        return nullptr;
    }
    return sprites[static_cast<std::size_t>(index)].get();
}

int SpriteAtlas::FrameBorder(int set) const {
    if (set < 0 || set >= FrameSetCount()) {
        return 0;
    }
    return frameSets[static_cast<std::size_t>(set)].border;
}

hgeSprite* SpriteAtlas::FrameSprite(int set, int slice) const {
    if (set < 0 || set >= FrameSetCount() || slice < 0 || slice >= kFrameSliceCount) {
        return nullptr;
    }
    const FrameSet& frame = frameSets[static_cast<std::size_t>(set)];
    return frame.slices.empty() ? nullptr : frame.slices[static_cast<std::size_t>(slice)].get();
}

void DrawSprite(int index, int x, int y, int alpha) {
    hgeSprite* sprite = currentAtlas != nullptr ? currentAtlas->Sprite(index) : nullptr;
    if (sprite == nullptr) {
        return;
    }
    // Sprite objects are shared between draws and keep their last colour, so the colour is set
    // before each one.
    sprite->SetColor(SpriteColour(alpha));
    sprite->Render(static_cast<float>(x), static_cast<float>(y));
}

namespace {

void RenderStretched(hgeSprite& sprite, int x, int y, int w, int h, std::uint32_t colour) {
    sprite.SetColor(colour);
    sprite.RenderStretch(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + w),
                         static_cast<float>(y + h));
}

} // namespace

void DrawSpriteStretched(int index, int x, int y, int w, int h, int alpha) {
    hgeSprite* sprite = currentAtlas != nullptr ? currentAtlas->Sprite(index) : nullptr;
    if (sprite != nullptr) {
        RenderStretched(*sprite, x, y, w, h, SpriteColour(alpha));
    }
}

void FillRect(int x, int y, int w, int h, std::uint32_t argb) {
    if (currentAtlas == nullptr || currentAtlas->Engine() == nullptr) {
        return;
    }
    // A negative size extends left or up from the given point: x = 10, w = -4 becomes x = 6, w =
    // 4.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    const float left = static_cast<float>(x);
    const float top = static_cast<float>(y);
    const float right = static_cast<float>(x + w);
    const float bottom = static_cast<float>(y + h);
    hgeQuad quad{};
    quad.v[0] = {left, top, kLineDepth, argb, 0, 0};
    quad.v[1] = {right, top, kLineDepth, argb, 1, 0};
    quad.v[2] = {right, bottom, kLineDepth, argb, 1, 1};
    quad.v[3] = {left, bottom, kLineDepth, argb, 0, 1};
    // No texture, so the vertex colour alone fills the quad, its alpha byte blending it with what
    // lies beneath.
    quad.tex = 0;
    quad.blend = BLEND_DEFAULT;
    currentAtlas->Engine()->Gfx_RenderQuad(&quad);
}

void DrawLine(int x1, int y1, int x2, int y2, std::uint32_t argb) {
    if (currentAtlas == nullptr || currentAtlas->Engine() == nullptr) {
        return;
    }
    currentAtlas->Engine()->Gfx_RenderLine(static_cast<float>(x1), static_cast<float>(y1),
                                           static_cast<float>(x2), static_cast<float>(y2), argb, kLineDepth);
}

void DrawRect(int x, int y, int w, int h, std::uint32_t argb) {
    DrawLine(x, y, x + w, y, argb);
    DrawLine(x + w, y, x + w, y + h, argb);
    DrawLine(x + w, y + h, x, y + h, argb);
    DrawLine(x, y + h, x, y - 1, argb);
}

void DrawFrame(int set, int x, int y, int w, int h, int alpha) {
    // Checking slice 0 is enough for the loop below to dereference all nine, because BuildFrame
    // adds them together.
    if (currentAtlas == nullptr || currentAtlas->FrameSprite(set, 0) == nullptr) {
        return;
    }
    const int border = currentAtlas->FrameBorder(set);
    // A middle that would be negative is drawn 1 pixel wide; exactly twice the border leaves none.
    const int middleWidth = w - 2 * border < 0 ? 1 : w - 2 * border;
    // With a border of 20, a height of 100 leaves 60 for the middle, while 30 gives -10 and so 1,
    // making the drawn frame 41 high, more than was asked for.
    const int middleHeight = h - 2 * border < 0 ? 1 : h - 2 * border;
    const std::uint32_t colour = SpriteColour(alpha);
    struct Slice {
        int x, y, w, h;
    };
    // In slice order: top-left, top, top-right, left, centre, right, bottom-left, bottom, bottom-right.
    const Slice slices[kFrameSliceCount] = {
        {x, y, border, border},
        {x + border, y, middleWidth, border},
        {x + border + middleWidth, y, border, border},
        {x, y + border, border, middleHeight},
        {x + border, y + border, middleWidth, middleHeight},
        {x + border + middleWidth, y + border, border, middleHeight},
        {x, y + border + middleHeight, border, border},
        {x + border, y + border + middleHeight, middleWidth, border},
        {x + border + middleWidth, y + border + middleHeight, border, border},
    };
    for (int slice = 0; slice < kFrameSliceCount; ++slice) {
        hgeSprite& sprite = *currentAtlas->FrameSprite(set, slice);
        const Slice& place = slices[slice];
        // Corners keep their cut size of border x border; the edges stretch along their length and
        // the centre both ways, so the rim keeps its thickness at any frame size.
        if (slice == 0 || slice == 2 || slice == 6 || slice == 8) {
            sprite.SetColor(colour);
            sprite.Render(static_cast<float>(place.x), static_cast<float>(place.y));
        } else {
            RenderStretched(sprite, place.x, place.y, place.w, place.h, colour);
        }
    }
}
