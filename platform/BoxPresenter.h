// The tool's own message boxes, which the real desktop services show in place of the system's: drawn in
// the tool's window by the layer that owns its artwork, and installed by it once the artwork is loaded.
#pragma once

#include <optional>
#include <string>

namespace platform {

enum class BoxKind { Question, Error, Warning, Information, Plain };

class BoxPresenter {
public:
    virtual ~BoxPresenter() = default;
    // Shows the box captioned kMessageCaption until it is answered, on the user-interface thread: true for
    // Yes (or OK), false for No. Nothing when there is nothing to draw it on (the window is gone).
    virtual std::optional<bool> Show(BoxKind kind, const std::string& text) = 0;
};

// nullptr: the system's boxes.
void SetBoxPresenter(BoxPresenter* presenter);
BoxPresenter* CurrentBoxPresenter();

} // namespace platform
