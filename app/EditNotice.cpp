// The undo and redo notice: one line of the small font in a box, right-aligned beside the command buttons.
#include "app/EditNotice.h"

#include <algorithm>
#include <cstdint>

#include "core/StateReset.h"
#include "editors/ScreenFonts.h"
#include "ui/SpriteAtlas.h"

EditNoticeState editNotice;

namespace {

// The box ends 10 pixels left of the reset button (865, 545) and sits on its middle row.
constexpr int kRightEdge = 855;
constexpr int kMiddleY = 567;
constexpr int kPadding = 8;
constexpr std::uint32_t kBoxColour = 0x303030;
constexpr std::uint32_t kTextColour = 0xFFFFFF;

std::uint32_t withAlpha(int alpha, std::uint32_t rgb) {
    return (static_cast<std::uint32_t>(alpha) << 24) | rgb;
}

} // namespace

void showEditNotice(const std::string& text) {
    editNotice.text = text;
    editNotice.framesLeft = kEditNoticeFrames;
}

void drawEditNotice() {
    if (editNotice.framesLeft <= 0 || !editors::smallFont) {
        return;
    }
    const int alpha = 255 * std::min(editNotice.framesLeft, kEditNoticeFadeFrames) / kEditNoticeFadeFrames;
    --editNotice.framesLeft;
    hgeFont& font = *editors::smallFont;
    const int width = static_cast<int>(font.GetStringWidth(editNotice.text.c_str(), false)) + 2 * kPadding;
    const int height = static_cast<int>(font.GetHeight());
    const int left = kRightEdge - width;
    const int top = kMiddleY - height / 2;
    FillRect(left, top, width, height, withAlpha(alpha, kBoxColour));
    DrawRect(left, top, width, height, withAlpha(alpha, 0));
    font.SetColor(withAlpha(alpha, kTextColour));
    font.printf(static_cast<float>(kRightEdge - kPadding), static_cast<float>(top), HGETEXT_RIGHT, "%s",
                editNotice.text.c_str());
}

void ResetEditNotice() {
    editNotice = EditNoticeState{};
}

namespace {
const core::StateReset resetEditNotice(core::ResetStage::State, ResetEditNotice);
} // namespace
