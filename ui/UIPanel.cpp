// A panel's child list: event routing with capture, drawing, moving and enabling them together.
#include "ui/UIPanel.h"

namespace {

// The kind tag decides the cast, so only a real UIPanel may carry UIKind::Panel. Nested panels go
// through Dispatch and so route the event to their own children, captured child first.
bool Give(UIBase& child, int type, int x, int y) {
    if (child.kind == UIKind::Panel) {
        return static_cast<UIPanel&>(child).Dispatch(type, x, y);
    }
    return child.HandleInput(type, x, y);
}

} // namespace

UIPanel::UIPanel(int panelX, int panelY) : UIBase(UIKind::Panel) {
    x = panelX;
    y = panelY;
}

UIPanel::~UIPanel() {
    // One child at a time, so a long list does not recurse through the chain.
    capturedChild = nullptr;
    while (firstChild) {
        // The move detaches the rest of the chain before the old head is deleted, so each child
        // dies with an empty next.
        firstChild = std::move(firstChild->next);
    }
}

void UIPanel::Link(std::unique_ptr<UIBase> child) {
    // The old chain must move into the child first; assigning firstChild before that would destroy
    // every existing child.
    child->next = std::move(firstChild);
    firstChild = std::move(child);
}

bool UIPanel::Dispatch(int type, int eventX, int eventY) {
    // A captured child that declines the event is asked again in the loop below.
    if (capturedChild != nullptr && Give(*capturedChild, type, eventX, eventY)) {
        return true;
    }
    for (UIBase* child = firstChild.get(); child != nullptr; child = child->next.get()) {
        if (Give(*child, type, eventX, eventY)) {
            return true;
        }
    }
    return false;
}

void UIPanel::DrawAll(int alpha) {
    uiDrawAlpha = static_cast<float>(alpha) / 255.0f;
    for (UIBase* child = firstChild.get(); child != nullptr; child = child->next.get()) {
        if (child->kind == UIKind::Panel) {
            static_cast<UIPanel*>(child)->DrawAll(alpha);
        } else {
            child->Draw();
        }
    }
}

void UIPanel::SetPosition(int newX, int newY) {
    // Taken before x and y are overwritten: moving from (10, 10) to (30, 15) shifts each child by
    // (20, 5).
    const int dx = newX - x;
    const int dy = newY - y;
    x = newX;
    y = newY;
    for (UIBase* child = firstChild.get(); child != nullptr; child = child->next.get()) {
        child->SetPosition(child->x + dx, child->y + dy);
    }
}

void UIPanel::SetState(bool isEnabled, bool isVisible) {
    for (UIBase* child = firstChild.get(); child != nullptr; child = child->next.get()) {
        child->SetState(isEnabled, isVisible);
    }
}
