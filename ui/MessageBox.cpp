// The message box's layout, input and drawing, and the presenter that runs boxes as the engine's modals.
//
//   input in a frame                  the box
//   buttons held since it opened      ignored until all are released
//   press and release on a button     that button's answer
//   Enter                             the default: Yes, or OK
//   Escape, or the process must end   No, or OK
#include "ui/MessageBox.h"

#include <algorithm>

#include "data/SpriteIds.h"
#include "engine/HgeFont.h"
#include "platform/Desktop.h"
#include "ui/SpriteAtlas.h"

namespace {

constexpr int kMinimumWidth = 440;
constexpr int kMaximumWidth = 780;
constexpr int kPadding = 26;
constexpr int kTextRightMargin = 36; // a little more than the padding: the text's right edge is ragged
constexpr int kCaptionTop = 13;
constexpr int kRuleTop = 44;
constexpr int kContentTop = 62;
constexpr int kIconSize = 56;
constexpr int kIconGap = 20;
constexpr int kGapAboveButtons = 24;
constexpr int kButtonWidth = 96;
constexpr int kButtonHeight = 32;
constexpr int kButtonGap = 14;

constexpr std::uint32_t kCaptionColour = 0xFFC9CED4;
constexpr std::uint32_t kRuleColour = 0x30FFFFFF;
constexpr std::uint32_t kTextColour = 0xFFFFFFFF;

int IconFor(platform::BoxKind kind) {
    switch (kind) {
    case platform::BoxKind::Question:
        return data::SPRITE_BOX_ICON_QUESTION;
    case platform::BoxKind::Error:
        return data::SPRITE_BOX_ICON_ERROR;
    case platform::BoxKind::Warning:
        return data::SPRITE_BOX_ICON_WARNING;
    case platform::BoxKind::Information:
        return data::SPRITE_BOX_ICON_INFORMATION;
    case platform::BoxKind::Plain:
        break;
    }
    return -1;
}

bool IsBlank(const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
}

int LineWidth(const hgeFont& font, const std::string& line) {
    return static_cast<int>(font.GetStringWidth(line.c_str(), false));
}

// A word wider than the box is cut where it stops fitting, so nothing stands out of the box.
void SplitWideLine(const hgeFont& font, const std::string& line, int width, std::vector<std::string>& lines) {
    std::string rest = line;
    while (LineWidth(font, rest) > width && rest.size() > 1) {
        std::size_t fits = 1;
        while (fits < rest.size() && LineWidth(font, rest.substr(0, fits + 1)) <= width) {
            ++fits;
        }
        lines.push_back(rest.substr(0, fits));
        rest.erase(0, fits);
    }
    lines.push_back(rest);
}

} // namespace

std::vector<std::string> MessageBoxLines(const std::string& text, const hgeFont& font, int width) {
    std::string shown = text;
    std::erase(shown, '\r');
    std::vector<std::string> lines;
    for (const std::string& line : font.WrapLines(shown.c_str(), static_cast<float>(width))) {
        SplitWideLine(font, line, width, lines);
    }
    // Blank lines at the end only space the text from what followed it in a system box; here the box's own
    // spacing does that.
    while (lines.size() > 1 && IsBlank(lines.back())) {
        lines.pop_back();
    }
    return lines;
}

UIMessageBox::UIMessageBox(platform::BoxKind kind, const std::string& text, hgeFont* captionFont,
                           hgeFont* textFont, int screenWidth, int screenHeight)
    : captionFont(captionFont), textFont(textFont) {
    layout.iconSprite = IconFor(kind);
    const int textOffset = kPadding + (layout.iconSprite >= 0 ? kIconSize + kIconGap : 0);
    const int lineHeight = textFont != nullptr ? static_cast<int>(textFont->GetHeight()) : 0;
    if (textFont != nullptr) {
        layout.lines = MessageBoxLines(text, *textFont, kMaximumWidth - textOffset - kTextRightMargin);
    }
    int textWidth = 0;
    for (const std::string& line : layout.lines) {
        textWidth = std::max(textWidth, LineWidth(*textFont, line));
    }
    const bool question = kind == platform::BoxKind::Question;
    const int buttonCount = question ? 2 : 1;
    const int buttonsWidth = buttonCount * kButtonWidth + (buttonCount - 1) * kButtonGap;
    const int textHeight = static_cast<int>(layout.lines.size()) * lineHeight;
    const int contentHeight = std::max(layout.iconSprite >= 0 ? kIconSize : 0, textHeight);

    BoxRectangle& frame = layout.frame;
    frame.w = std::clamp(textOffset + textWidth + kTextRightMargin,
                         std::max(kMinimumWidth, buttonsWidth + 2 * kPadding), kMaximumWidth);
    frame.h = kContentTop + contentHeight + kGapAboveButtons + kButtonHeight + kPadding;
    frame.x = (screenWidth - frame.w) / 2;
    frame.y = std::max(0, (screenHeight - frame.h) / 2);
    layout.captionX = frame.x + kPadding;
    layout.captionY = frame.y + kCaptionTop;
    layout.iconX = frame.x + kPadding;
    layout.iconY = frame.y + kContentTop;
    layout.textX = frame.x + textOffset;
    // A short text is centred on the icon's height.
    layout.textY = frame.y + kContentTop + (contentHeight - textHeight) / 2;

    const int buttonsTop = frame.y + frame.h - kPadding - kButtonHeight;
    int buttonLeft = frame.x + frame.w - kPadding - buttonsWidth;
    const int firstSprite = question ? data::SPRITE_BOX_YES_BUTTON : data::SPRITE_BOX_OK_BUTTON;
    for (int index = 0; index < buttonCount; ++index) {
        const int normal = index == 0 ? firstSprite : data::SPRITE_BOX_NO_BUTTON;
        layout.buttons.push_back({buttonLeft, buttonsTop, kButtonWidth, kButtonHeight});
        buttons.push_back(
            std::make_unique<UIButton>(index, normal, normal + 2, normal + 1, buttonLeft, buttonsTop));
        buttonLeft += kButtonWidth + kButtonGap;
    }
}

void UIMessageBox::Choose(bool yes) {
    // A box with one button has one answer.
    answer = buttons.size() == 1 || yes;
}

bool UIMessageBox::Frame(const hgeFrameInput& input) {
    if (input.key == HGEK_ENTER) {
        Choose(true);
        return true;
    }
    if (input.key == HGEK_ESCAPE) {
        Choose(false);
        return true;
    }
    const bool down = input.leftButton || input.rightButton;
    if (!armed) {
        armed = !down;
        buttonsWereDown = false;
        return false;
    }
    const int event = down ? kUIEventHeld : buttonsWereDown ? kUIEventReleased : kUIEventNoButton;
    buttonsWereDown = down;
    const int x = input.mouseOver ? static_cast<int>(input.mouseX) : -1;
    const int y = input.mouseOver ? static_cast<int>(input.mouseY) : -1;
    for (const std::unique_ptr<UIButton>& button : buttons) {
        // The button's own rule: a click is a release inside after a press that stayed on it.
        const bool clicked =
            event == kUIEventReleased && button->pressed && button->normalSprite.Contains(x, y);
        button->HandleInput(event, x, y);
        if (clicked) {
            Choose(button->id == 0);
            return true;
        }
    }
    return false;
}

void UIMessageBox::Cancel() {
    Choose(false);
}

void UIMessageBox::Render() {
    const BoxRectangle& frame = layout.frame;
    DrawFrame(0, frame.x, frame.y, frame.w, frame.h, 255);
    if (captionFont != nullptr) {
        captionFont->SetColor(kCaptionColour);
        captionFont->Render(static_cast<float>(layout.captionX), static_cast<float>(layout.captionY),
                            HGETEXT_LEFT, platform::kMessageCaption);
    }
    FillRect(frame.x + kPadding / 2, frame.y + kRuleTop, frame.w - kPadding, 1, kRuleColour);
    if (layout.iconSprite >= 0) {
        DrawSprite(layout.iconSprite, layout.iconX, layout.iconY, 255);
    }
    if (textFont != nullptr) {
        textFont->SetColor(kTextColour);
        const int lineHeight = static_cast<int>(textFont->GetHeight());
        for (std::size_t index = 0; index < layout.lines.size(); ++index) {
            // Texts are data: drawn as they are, never formatted.
            textFont->Render(static_cast<float>(layout.textX),
                             static_cast<float>(layout.textY + static_cast<int>(index) * lineHeight),
                             HGETEXT_LEFT, layout.lines[index].c_str());
        }
    }
    const float widgetAlpha = uiDrawAlpha;
    uiDrawAlpha = 1.0f;
    for (const std::unique_ptr<UIButton>& button : buttons) {
        button->Draw();
    }
    uiDrawAlpha = widgetAlpha;
}

MessageBoxPresenter::MessageBoxPresenter(HGE* engine, SpriteAtlas* atlas, hgeFont* captionFont,
                                         hgeFont* textFont)
    : engine(engine), atlas(atlas), captionFont(captionFont), textFont(textFont) {}

std::optional<bool> MessageBoxPresenter::Show(platform::BoxKind kind, const std::string& text) {
    // The box is sized and drawn from the tool's atlas, whichever atlas was made current last.
    atlas->MakeCurrent();
    UIMessageBox box(kind, text, captionFont, textFont, engine->System_GetState(HGE_SCREENWIDTH),
                     engine->System_GetState(HGE_SCREENHEIGHT));
    if (!engine->System_RunModal(box, hgeBackdrop::Dimmed)) {
        return std::nullopt;
    }
    return box.Answer();
}
