// A horizontal slider: a knob dragged along a track, mapping 0..range pixels to 0..maximum.
#pragma once

#include "ui/UIBase.h"
#include "ui/UISprite.h"

class UIPanel;

class UISlider : public UIBase {
public:
    // The knob is centred horizontally on (x + position, y); range is the track's width. owner receives the
    // capture while the knob is dragged.
    UISlider(int id, int track, int knob, int maximum, int x, int y, UIPanel* owner);

    bool HandleInput(int type, int x, int y) override;
    void Draw() override;
    // A slider stays where it was built: moving its panel leaves it in place.
    void SetPosition(int x, int y) override;
    void SetState(bool enabled, bool visible) override;

    // p pixels from the track's left edge (at most range); value = min(trunc(scale * p), maximum).
    void SetKnobPixel(int p);
    // value = min(v, maximum); position = min(trunc(v / scale), range).
    void SetValue(int v);

    UISprite trackSprite;
    UISprite knobSprite;
    UIPanel* owner;
    int range;
    int maximum;
    int position = 0; // knob pixels, 0 to range
    int value = 0;    // 0 to maximum
    bool dragging = false;
    float scale; // maximum / range, single precision

private:
    void PlaceKnob();
};
