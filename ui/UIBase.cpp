// The widget root's default operations and the shared drawing alpha.
#include "ui/UIBase.h"
#include "core/StateReset.h"

// Holds the alpha factor shared by widget drawing and the plain behaviour that widget classes
// override where they need more.
float uiDrawAlpha = 1.0f;

void ResetWidgetState() {
    uiDrawAlpha = 1.0f;
}

UIBase::UIBase(UIKind widgetKind) : kind(widgetKind) {
    uiDrawAlpha = 1.0f;
}

bool UIBase::HandleInput(int, int, int) {
    return false;
}

void UIBase::Draw() {}

void UIBase::SetPosition(int newX, int newY) {
    x = newX;
    y = newY;
}

void UIBase::SetSize(int newW, int newH) {
    w = newW;
    h = newH;
}

// Works on the current size, so truncation adds up: 15 scaled by 0.5 is 7, and by 2 again 14.
void UIBase::Scale(float fx, float fy) {
    w = static_cast<int>(static_cast<float>(w) * fx);
    h = static_cast<int>(static_cast<float>(h) * fy);
}

void UIBase::ScaleFromBase(float fx, float fy) {
    // SetSize is virtual, so a derived widget's sprites are resized too.
    SetSize(static_cast<int>(static_cast<float>(baseW) * fx),
            static_cast<int>(static_cast<float>(baseH) * fy));
}

void UIBase::SetState(bool isEnabled, bool isVisible) {
    enabled = isEnabled;
    visible = isVisible;
}

namespace {
const core::StateReset resetWidgets(core::ResetStage::State, ResetWidgetState);
} // namespace
