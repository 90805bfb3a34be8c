// The root of the widget classes: position, size, flags, callback, and the per-frame pointer events.
#pragma once

#include <memory>

// Pointer event types the shell sends, one per frame.
// Bits of the frame's mouse buttons (mouseButtons), as the input handlers and editors receive them.
inline constexpr int kLeftMouseButton = 1 << 0;
inline constexpr int kRightMouseButton = 1 << 1;

inline constexpr int kUIEventHeld = 1;         // a mouse button (left or right) is down; sent every frame
inline constexpr int kUIEventNoButton = 2;     // no button down
inline constexpr int kUIEventReleased = 3;     // the first frame after the buttons were released
inline constexpr int kUIEventWheelUp = 0x10;   // added to 2 or 3
inline constexpr int kUIEventWheelDown = 0x20; // added to 2 or 3

inline constexpr int kUIEventWheelMask = kUIEventWheelUp | kUIEventWheelDown;
// The event a widget acts on: a release still counts as one when the wheel moved in the same frame; any
// other event keeps its wheel bits, so a wheel move over a widget is not a plain pointer move.
inline constexpr int UIEventKind(int type) {
    return (type & ~kUIEventWheelMask) == kUIEventReleased ? kUIEventReleased : type;
}

// The event a callback receives when its widget was clicked or changed.
inline constexpr int kUIEventActivated = 3;

enum class UIKind : int { Plain = 0, Panel = 1, Check = 2, Button = 4, Slider = 5, List = 13 };

class UIBase;
class UIPanel;

// Called with (widget, event, userValue). The shell's callbacks switch on widget->id. A callback must not
// delete the widget that calls it (the widget is still running its input handling).
using UICallback = void (*)(UIBase* widget, int event, int userValue);

// The alpha factor every widget sprite is drawn with: widget constructors set it to 1, UIPanel::DrawAll to
// its alpha / 255. A sprite of alpha a is drawn at (int)(a * 255 * uiDrawAlpha).
extern float uiDrawAlpha;
// Back to the start-up value, for tests.
void ResetWidgetState();

class UIBase {
public:
    explicit UIBase(UIKind kind = UIKind::Plain);
    virtual ~UIBase() = default;
    UIBase(const UIBase&) = delete;
    UIBase& operator=(const UIBase&) = delete;

    // True when the widget consumed the event. Coordinates are window pixels.
    virtual bool HandleInput(int type, int x, int y);
    virtual void Draw();
    virtual void SetPosition(int x, int y);
    virtual void SetSize(int w, int h);
    // Scales the current size by fx, fy (truncated).
    virtual void Scale(float fx, float fy);
    virtual void SetState(bool enabled, bool visible);

    // Public fields: the shell sets id at construction and callback / userValue after UIPanel::AddChild.
    UIKind kind;
    int x = 0, y = 0;
    int w = 0, h = 0;
    int baseW = 0, baseH = 0; // size at construction, the reference of Scale for buttons and check boxes
    int id = -1;
    bool enabled = true;
    bool visible = true;
    int userValue = 0;
    UICallback callback = nullptr; // may be empty
    // Next sibling in the parent panel's list; the list owns its widgets through this chain.
    std::unique_ptr<UIBase> next;

protected:
    // Sets the size to the size at construction scaled by fx, fy (truncated).
    void ScaleFromBase(float fx, float fy);
};
