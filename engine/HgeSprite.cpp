// Sprites: a texture rectangle mapped onto a quad and drawn by the current engine.
#include "engine/HgeSprite.h"

#include "engine/EngineCore.h"

// Holds one quad whose texture coordinates and colours are set ahead, while its corner positions
// are filled in at each draw. Corners run clockwise from the top left throughout, so an index
// means the same corner for position, colour and texture. The texture's size is asked of the
// current engine when the rectangle is set, so without an engine at that moment the coordinates
// become zero.
hgeSprite::hgeSprite(HTEXTURE texture, float x, float y, float w, float h) {
    quad.tex = texture;
    quad.blend = BLEND_DEFAULT;
    for (hgeVertex& vertex : quad.v) {
        vertex.z = 0.5f;
        vertex.col = 0xFFFFFFFF;
    }
    SetTextureRect(x, y, w, h);
}

// In a 256 by 128 texture, the rectangle (64, 32, 64, 32) gives left 0.25, right 0.5, top 0.25 and
// bottom 0.5.
void hgeSprite::SetTextureRect(float x, float y, float w, float h) {
    textureX = x;
    textureY = y;
    width = w;
    height = h;
    engine::EngineCore* engine = engine::CurrentEngine();
    int textureWidth = engine != nullptr ? engine->Texture_GetWidth(quad.tex) : 0;
    int textureHeight = engine != nullptr ? engine->Texture_GetHeight(quad.tex) : 0;
    // Texture coordinates are fractions of the texture; without a texture they are not used.
    float scaleX = textureWidth > 0 ? 1.0f / static_cast<float>(textureWidth) : 0.0f;
    float scaleY = textureHeight > 0 ? 1.0f / static_cast<float>(textureHeight) : 0.0f;
    float left = x * scaleX;
    float right = (x + w) * scaleX;
    float top = y * scaleY;
    float bottom = (y + h) * scaleY;
    quad.v[0].tx = left;
    quad.v[0].ty = top;
    quad.v[1].tx = right;
    quad.v[1].ty = top;
    quad.v[2].tx = right;
    quad.v[2].ty = bottom;
    quad.v[3].tx = left;
    quad.v[3].ty = bottom;
}

// An index outside 0 to 3, not just -1, colours all four corners.
void hgeSprite::SetColor(std::uint32_t color, int i) {
    if (i >= 0 && i < 4) {
        quad.v[i].col = color;
        return;
    }
    for (hgeVertex& vertex : quad.v) {
        vertex.col = color;
    }
}

void hgeSprite::Render(float x, float y) {
    RenderStretch(x, y, x + width, y + height);
}

void hgeSprite::RenderStretch(float x1, float y1, float x2, float y2) {
    engine::EngineCore* engine = engine::CurrentEngine();
    if (engine == nullptr) {
        return;
    }
    quad.v[0].x = x1;
    quad.v[0].y = y1;
    quad.v[1].x = x2;
    quad.v[1].y = y1;
    quad.v[2].x = x2;
    quad.v[2].y = y2;
    quad.v[3].x = x1;
    quad.v[3].y = y2;
    engine->Gfx_RenderQuad(&quad);
}
