// A push button: normal, pressed and hover looks; a click is a press and a release both inside.
#pragma once

#include "ui/UIBase.h"
#include "ui/UISprite.h"

class UIButton : public UIBase {
public:
    // Normal shown, pressed and hover hidden; size is the normal sprite's.
    UIButton(int id, int normal, int pressed, int hover, int x, int y);

    bool HandleInput(int type, int x, int y) override;
    void Draw() override;
    void SetPosition(int x, int y) override;
    void SetSize(int w, int h) override;
    void Scale(float fx, float fy) override;
    void SetState(bool enabled, bool visible) override;

    bool pressed = false;
    UISprite normalSprite;
    UISprite pressedSprite;
    UISprite hoverSprite;
};
