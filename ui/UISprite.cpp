// Placing, hit-testing and drawing one atlas sprite.
#include "ui/UISprite.h"

#include "ui/SpriteAtlas.h"
#include "ui/UIBase.h"

UISprite::UISprite(int spriteIndex, int x, int y, int alignment)
    : anchorX(x), anchorY(y), sprite(spriteIndex), align(alignment) {
    // The size is copied once here and stays until SetSize changes it.
    const SpriteSize size = CurrentSpriteSize(spriteIndex);
    w = size.w;
    h = size.h;
    Place();
}

void UISprite::SetAnchor(int x, int y) {
    anchorX = x;
    anchorY = y;
    Place();
}

// The anchor stays put, so the alignment decides which way the sprite grows.
void UISprite::SetSize(int newW, int newH) {
    w = newW;
    h = newH;
    Place();
}

bool UISprite::Contains(int x, int y) const {
    return x >= left && x < left + w && y >= top && y <= top + h;
}

void UISprite::Draw() const {
    if (!hidden) {
        // Sprite and panel alpha multiply, then truncate: 0.5 with uiDrawAlpha 0.5 gives 63.
        DrawSpriteStretched(sprite, left, top, w, h, static_cast<int>(alpha * 255.0f * uiDrawAlpha));
    }
}

void UISprite::Place() {
    // Halving by arithmetic shift, so odd and negative sizes round towards minus infinity.
    if (align & kUIAlignCentreX) {
        // Anchor 100 with width 33 gives left 84, as 33 >> 1 is 16; width -33 would shift to -17.
        left = anchorX - (w >> 1);
    } else if (align & kUIAlignRight) {
        left = anchorX - w;
    } else {
        left = anchorX;
    }
    if (align & kUIAlignCentreY) {
        top = anchorY - (h >> 1);
    } else if (align & kUIAlignBottom) {
        top = anchorY - h;
    } else {
        top = anchorY;
    }
}
