// Slider: the knob is dragged with the owner panel's capture; pixels and values convert through a
// single-precision scale.
#include "ui/UISlider.h"

#include <algorithm>

#include "ui/UIPanel.h"

// The initialisers depend on member declaration order: trackSprite supplies range, and range must
// be set before scale divides by it. A track of zero width gives scale 0 instead of a division by
// zero.
UISlider::UISlider(int sliderId, int track, int knob, int maximumValue, int sliderX, int sliderY,
                   UIPanel* ownerPanel)
    : UIBase(UIKind::Slider), trackSprite(track, sliderX, sliderY),
      knobSprite(knob, sliderX, sliderY, kUIAlignCentreX), owner(ownerPanel), range(trackSprite.w),
      maximum(maximumValue),
      scale(range > 0 ? static_cast<float>(maximumValue) / static_cast<float>(range) : 0.0f) {
    id = sliderId;
    x = sliderX;
    y = sliderY;
    w = baseW = trackSprite.w;
    h = baseH = trackSprite.h;
}

void UISlider::SetKnobPixel(int p) {
    position = std::clamp(p, 0, std::max(range, 0));
    // The product is taken in double: 4.5454545f * 110 must truncate to 499, not round up to 500.
    value = std::min(static_cast<int>(static_cast<double>(scale) * position), maximum);
    PlaceKnob();
}

void UISlider::SetValue(int v) {
    value = std::clamp(v, 0, std::max(maximum, 0));
    // Truncation loses detail, so value is kept as given and not recomputed from the pixel: with
    // maximum 500 and range 110, value 499 puts the knob at 109, which would convert back to 495.
    // Scale 0 leaves the knob at the left end.
    position = scale > 0 ? std::min(static_cast<int>(value / static_cast<double>(scale)), range) : 0;
    PlaceKnob();
}

void UISlider::PlaceKnob() {
    knobSprite.SetAnchor(x + position, y);
}

bool UISlider::HandleInput(int type, int eventX, int eventY) {
    if (!visible || !enabled) {
        return false;
    }
    if (!dragging && type == kUIEventHeld && knobSprite.Contains(eventX, eventY)) {
        if (owner != nullptr) {
            // With the capture, the drag goes on when the pointer leaves the knob.
            owner->capturedChild = this;
        }
        dragging = true;
    }
    if (!dragging) {
        return false;
    }
    // Also runs for the release event, so the last pointer position counts. With x 100 and range
    // 110, eventX 250 gives 110.
    SetKnobPixel(std::clamp(eventX - x, 0, std::max(range, 0)));
    if (UIEventKind(type) == kUIEventReleased) {
        // Clears the capture only if this slider still holds it.
        if (owner != nullptr && owner->capturedChild == this) {
            owner->capturedChild = nullptr;
        }
        dragging = false;
    }
    return true;
}

void UISlider::Draw() {
    trackSprite.Draw();
    knobSprite.Draw();
}

void UISlider::SetPosition(int, int) {}

void UISlider::SetState(bool isEnabled, bool isVisible) {
    UIBase::SetState(isEnabled, isVisible);
    for (UISprite* sprite : {&trackSprite, &knobSprite}) {
        sprite->hidden = !isVisible;
        if (isVisible) {
            sprite->alpha = isEnabled ? 1.0f : 0.5f;
        }
    }
}
