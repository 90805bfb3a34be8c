// A sprite: a rectangle of a texture drawn as a quad, with a colour per corner.
#pragma once

#include "engine/Hge.h"

class hgeSprite {
public:
    hgeSprite(HTEXTURE texture, float x, float y, float w, float h);

    void Render(float x, float y);
    // Stretched over the rectangle from (x1, y1) to (x2, y2).
    void RenderStretch(float x1, float y1, float x2, float y2);
    // i = -1 sets all four corners, else corner i (0 top-left, clockwise).
    void SetColor(std::uint32_t color, int i = -1);
    void SetTextureRect(float x, float y, float w, float h);

private:
    hgeQuad quad{};
    float textureX = 0, textureY = 0, width = 0, height = 0;
};
