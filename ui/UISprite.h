// One atlas sprite placed at an anchor point: the looks of buttons, check boxes and sliders, and the
// shell's dragged icons.
#pragma once

// Alignment bits: centre wins over the far edge on each axis; 0 puts the top-left corner on the anchor.
inline constexpr int kUIAlignCentreX = 1;
inline constexpr int kUIAlignCentreY = 2;
inline constexpr int kUIAlignRight = 4;
inline constexpr int kUIAlignBottom = 8;

class UISprite {
public:
    // Size is the sprite's rectangle in the current atlas, 0 x 0 for sprite -1.
    UISprite(int sprite, int anchorX, int anchorY, int align = 0);

    void SetAnchor(int anchorX, int anchorY);
    void SetSize(int w, int h);
    // left <= x < left + w and top <= y <= top + h: the bottom edge is inside, the right edge is not.
    bool Contains(int x, int y) const;
    // Stretched over left, top, w, h at the widget alpha rule, unless hidden.
    void Draw() const;

    int anchorX = 0, anchorY = 0;
    float alpha = 1.0f; // 0.5 while the owner is disabled
    int sprite = -1;
    int align = 0;
    bool hidden = false;
    int left = 0, top = 0; // derived from anchor, align and size
    int w = 0, h = 0;

private:
    void Place();
};
