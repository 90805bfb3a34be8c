// A check box: toggles on release inside, with hover looks for both states.
#pragma once

#include "ui/UIBase.h"
#include "ui/UISprite.h"

class UICheck : public UIBase {
public:
    // hoverChecked -1 uses the hover sprite. Unchecked shown, the others hidden; size is the unchecked
    // sprite's.
    UICheck(int id, int unchecked, int checked, int hover, int hoverChecked, int x, int y);

    bool HandleInput(int type, int x, int y) override;
    void Draw() override;
    void SetPosition(int x, int y) override;
    void SetSize(int w, int h) override;
    void Scale(float fx, float fy) override;
    void SetState(bool enabled, bool visible) override;

    // While hidden only the value is stored; the look follows at the next SetState.
    void SetChecked(bool value);

    bool checked = false;
    UISprite uncheckedSprite;
    UISprite checkedSprite;
    UISprite hoverSprite;
    UISprite hoverCheckedSprite;

private:
    void ShowValue();
};
