// Check box: looks checked while held inside, toggles on release inside, hover looks for both states.
#include "ui/UICheck.h"

// Keeps the value in checked and derives from it which of four stacked looks is shown, one at a
// time while the box is visible. HandleInput may show a look that differs from the value during a
// hold or hover; ShowValue brings the two back together. The hit test uses uncheckedSprite
// whichever look is showing, so moves and resizes go to all four sprites.
UICheck::UICheck(int checkId, int unchecked, int checkedLook, int hover, int hoverChecked, int checkX,
                 int checkY)
    : UIBase(UIKind::Check), uncheckedSprite(unchecked, checkX, checkY),
      checkedSprite(checkedLook, checkX, checkY), hoverSprite(hover, checkX, checkY),
      hoverCheckedSprite(hoverChecked < 0 ? hover : hoverChecked, checkX, checkY) {
    id = checkId;
    x = checkX;
    y = checkY;
    w = baseW = uncheckedSprite.w;
    h = baseH = uncheckedSprite.h;
    checkedSprite.hidden = true;
    hoverSprite.hidden = true;
    hoverCheckedSprite.hidden = true;
}

bool UICheck::HandleInput(int type, int eventX, int eventY) {
    if (!visible || !enabled) {
        return false;
    }
    if (uncheckedSprite.Contains(eventX, eventY)) {
        switch (UIEventKind(type)) {
        case kUIEventHeld:
            // Only the look changes here; the value waits for the release, so dragging off the box
            // restores the old look.
            checkedSprite.hidden = false;
            uncheckedSprite.hidden = hoverSprite.hidden = hoverCheckedSprite.hidden = true;
            return true;
        case kUIEventNoButton:
            // The hover looks replace the plain ones, so the one matching the value is picked.
            uncheckedSprite.hidden = checkedSprite.hidden = true;
            hoverCheckedSprite.hidden = !checked;
            hoverSprite.hidden = checked;
            return false;
        case kUIEventReleased:
            // The value changes before the callback, which can therefore read the new state from
            // checked. No press is remembered, so a release inside is enough to toggle.
            SetChecked(!checked);
            if (callback != nullptr) {
                callback(this, kUIEventActivated, userValue);
            }
            return true;
        default:
            return false;
        }
    }
    hoverSprite.hidden = hoverCheckedSprite.hidden = true;
    ShowValue();
    return false;
}

void UICheck::Draw() {
    uncheckedSprite.Draw();
    checkedSprite.Draw();
    hoverSprite.Draw();
    hoverCheckedSprite.Draw();
}

void UICheck::SetChecked(bool value) {
    checked = value;
    // Draw does not look at visible, so the sprites of a hidden box must keep their hidden flags.
    if (!visible) {
        return;
    }
    hoverSprite.hidden = hoverCheckedSprite.hidden = true;
    ShowValue();
}

// Sets just the two plain looks; callers hide the hover looks first.
void UICheck::ShowValue() {
    checkedSprite.hidden = !checked;
    uncheckedSprite.hidden = checked;
}

void UICheck::SetPosition(int newX, int newY) {
    UIBase::SetPosition(newX, newY);
    for (UISprite* sprite : {&uncheckedSprite, &checkedSprite, &hoverSprite, &hoverCheckedSprite}) {
        sprite->SetAnchor(newX, newY);
    }
}

void UICheck::SetSize(int newW, int newH) {
    UIBase::SetSize(newW, newH);
    for (UISprite* sprite : {&uncheckedSprite, &checkedSprite, &hoverSprite, &hoverCheckedSprite}) {
        sprite->SetSize(newW, newH);
    }
}

void UICheck::Scale(float fx, float fy) {
    ScaleFromBase(fx, fy);
}

void UICheck::SetState(bool isEnabled, bool isVisible) {
    UIBase::SetState(isEnabled, isVisible);
    if (!isVisible) {
        uncheckedSprite.hidden = checkedSprite.hidden = hoverSprite.hidden = hoverCheckedSprite.hidden = true;
        return;
    }
    for (UISprite* sprite : {&uncheckedSprite, &checkedSprite, &hoverSprite, &hoverCheckedSprite}) {
        sprite->alpha = isEnabled ? 1.0f : 0.5f;
    }
    hoverSprite.hidden = hoverCheckedSprite.hidden = true;
    // Also picks up a value that SetChecked stored while the box was hidden.
    ShowValue();
}
