// Push button: pressed look while held inside, click on release inside, hover look without a button.
//
//   event inside       look after              result
//   held               pressed                 consumed
//   no button          hover shown             not consumed
//   released           normal (click if held)  consumed
//   any, outside       normal, not pressed     not consumed
#include "ui/UIButton.h"

// Stacks three looks on one spot and chooses between them through their hidden flags. HandleInput
// sets the flags from pointer events and keeps the press in pressed from frame to frame; Draw then
// simply goes through the sprites, hover last. The hit test uses normalSprite whichever look is
// showing, so position and size changes must reach all three sprites.
UIButton::UIButton(int buttonId, int normal, int pressedLook, int hover, int buttonX, int buttonY)
    : UIBase(UIKind::Button), normalSprite(normal, buttonX, buttonY),
      pressedSprite(pressedLook, buttonX, buttonY), hoverSprite(hover, buttonX, buttonY) {
    id = buttonId;
    x = buttonX;
    y = buttonY;
    w = baseW = normalSprite.w;
    h = baseH = normalSprite.h;
    pressedSprite.hidden = true;
    hoverSprite.hidden = true;
}

bool UIButton::HandleInput(int type, int eventX, int eventY) {
    if (!visible || !enabled) {
        return false;
    }
    if (normalSprite.Contains(eventX, eventY)) {
        switch (UIEventKind(type)) {
        case kUIEventHeld:
            // Held arrives on every frame, so the looks are swapped only on the first one.
            if (!pressed) {
                normalSprite.hidden = true;
                pressedSprite.hidden = false;
            }
            hoverSprite.hidden = true;
            pressed = true;
            return true;
        case kUIEventNoButton:
            // The normal look stays on, and the hover sprite is drawn over it.
            hoverSprite.hidden = false;
            return false;
        case kUIEventReleased:
            // The callback runs while pressed is still true, and the lines after it still use this
            // button.
            if (pressed && callback != nullptr) {
                callback(this, kUIEventActivated, userValue);
            }
            if (pressed) {
                normalSprite.hidden = false;
                pressedSprite.hidden = true;
            }
            hoverSprite.hidden = true;
            pressed = false;
            return true;
        // A wheel move without a release lands here, for example 0x12, and leaves the looks as
        // they are.
        default:
            return false;
        }
    }
    // Leaving while held cancels the press, so a release outside gives no click.
    if (pressed) {
        normalSprite.hidden = false;
        pressedSprite.hidden = true;
    }
    hoverSprite.hidden = true;
    pressed = false;
    return false;
}

void UIButton::Draw() {
    normalSprite.Draw();
    pressedSprite.Draw();
    hoverSprite.Draw();
}

void UIButton::SetPosition(int newX, int newY) {
    UIBase::SetPosition(newX, newY);
    for (UISprite* sprite : {&normalSprite, &pressedSprite, &hoverSprite}) {
        sprite->SetAnchor(newX, newY);
    }
}

void UIButton::SetSize(int newW, int newH) {
    UIBase::SetSize(newW, newH);
    for (UISprite* sprite : {&normalSprite, &pressedSprite, &hoverSprite}) {
        sprite->SetSize(newW, newH);
    }
}

void UIButton::Scale(float fx, float fy) {
    // Starts from the construction size, so calling it twice with 0.5 gives the same size as
    // calling it once.
    ScaleFromBase(fx, fy);
}

void UIButton::SetState(bool isEnabled, bool isVisible) {
    UIBase::SetState(isEnabled, isVisible);
    if (!isVisible) {
        normalSprite.hidden = pressedSprite.hidden = hoverSprite.hidden = true;
        return;
    }
    for (UISprite* sprite : {&normalSprite, &pressedSprite, &hoverSprite}) {
        sprite->alpha = isEnabled ? 1.0f : 0.5f;
    }
    hoverSprite.hidden = true;
    // Hiding does not clear pressed, so the look is rebuilt from it when the button is shown
    // again.
    normalSprite.hidden = pressed;
    pressedSprite.hidden = !pressed;
}
