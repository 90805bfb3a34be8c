// The simple editors' widgets and labels; the one place they reach the panel, its widget references and
// the configuration image.
#include "editors/EditorWidgets.h"

#include <memory>

#include "controller/ConfigImage.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"

namespace editors {

namespace {

constexpr std::uint32_t kLabelColour = 0xFFFFFFFF;

// What remains of the panel below a text box; top-aligned text takes no more than it needs.
constexpr int kTextBoxHeight = 240;

} // namespace

UISlider& addEditorSlider(int index, int maximum, int x, int y) {
    UISlider* slider = editorState.editorPanel->AddChild(
        std::make_unique<UISlider>(kEditorSliderId, kSliderTrackSprite, kSliderKnobSprite, maximum, x, y,
                                   editorState.editorPanel.get()));
    editorState.editorSliders.at(index) = slider;
    return *slider;
}

UICheck& addEditorCheck(int index, int id, const CheckSprites& sprites, int x, int y, bool checked) {
    UICheck* check = editorState.editorPanel->AddChild(std::make_unique<UICheck>(
        id, sprites.unchecked, sprites.checked, sprites.hover, sprites.hoverChecked, x, y));
    check->SetChecked(checked);
    editorState.editorChecks.at(index) = check;
    return *check;
}

UISlider& editorSlider(int index) {
    return *editorState.editorSliders.at(index);
}

UICheck& editorCheck(int index) {
    return *editorState.editorChecks.at(index);
}

std::uint8_t& configByte(std::size_t offset) {
    return configState.controllerConfig.at(offset);
}

void drawLabel(int x, int y, int align, const char* text) {
    if (smallFont) {
        smallFont->SetColor(kLabelColour);
        smallFont->Render(static_cast<float>(x), static_cast<float>(y), align, text);
    }
}

void drawTextBox(int x, int y, int w, const char* text) {
    if (smallFont) {
        smallFont->SetColor(kLabelColour);
        smallFont->RenderBox(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                             kTextBoxHeight, HGETEXT_LEFT | HGETEXT_TOP, text);
    }
}

} // namespace editors
