// A panel: owns a list of child widgets, routes pointer events to them and draws them.
#pragma once

#include <memory>

#include "ui/UIBase.h"

class UIPanel : public UIBase {
public:
    UIPanel(int x, int y);
    ~UIPanel() override;

    // Puts the child at the front of the list: the child added last is asked first and drawn first (so it
    // lies under the ones added before it). Returns the child, which the panel now owns.
    template <class Widget> Widget* AddChild(std::unique_ptr<Widget> child) {
        Widget* added = child.get();
        Link(std::move(child));
        return added;
    }

    // The captured child first, then the children in list order; true when one consumed the event. The
    // panel's own enabled and visible flags are not consulted.
    bool Dispatch(int type, int x, int y);
    // Sets uiDrawAlpha to alpha / 255 and draws every child in list order.
    void DrawAll(int alpha);

    // Moves every child by the same offset through its own SetPosition.
    void SetPosition(int x, int y) override;
    // Passes both flags to every child; the panel keeps nothing itself.
    void SetState(bool enabled, bool visible) override;

    UIBase* FirstChild() const { return firstChild.get(); }

    // A widget (slider or list being dragged) that receives every event first; one of the children.
    UIBase* capturedChild = nullptr;

private:
    void Link(std::unique_ptr<UIBase> child);

    std::unique_ptr<UIBase> firstChild;
};
