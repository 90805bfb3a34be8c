// The tool's own message box: centred on the window over the dimmed screen, in the sheet's artwork and the
// tool's fonts, with the kind's icon, the text as given and the buttons the kind needs. The call that shows
// it blocks its caller while the engine keeps drawing the window and gives the box all input.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Hge.h"
#include "platform/BoxPresenter.h"
#include "ui/UIButton.h"

class hgeFont;
class SpriteAtlas;

struct BoxRectangle {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where the box's parts lie, worked out once from its text and fonts.
struct MessageBoxLayout {
    BoxRectangle frame;
    int captionX = 0, captionY = 0;
    int iconSprite = -1; // none for a plain box
    int iconX = 0, iconY = 0;
    int textX = 0, textY = 0;
    std::vector<std::string> lines;    // the text's lines after wrapping
    std::vector<BoxRectangle> buttons; // Yes then No, or OK
};

// One box, run as a modal by the engine: Enter answers the default (Yes or OK), Escape answers No (or OK),
// and a click is a press and a release on the same button. A press already held when the box opened is
// not a click.
class UIMessageBox final : public hgeModal {
public:
    // Centred on a screen of the given size.
    UIMessageBox(platform::BoxKind kind, const std::string& text, hgeFont* captionFont, hgeFont* textFont,
                 int screenWidth, int screenHeight);

    bool Frame(const hgeFrameInput& input) override;
    void Render() override;
    void Cancel() override;

    // True for Yes or OK, once the box is over.
    bool Answer() const { return answer.value_or(false); }
    const MessageBoxLayout& Layout() const { return layout; }

private:
    void Choose(bool yes);
    hgeFont* captionFont;
    hgeFont* textFont;
    MessageBoxLayout layout;
    std::vector<std::unique_ptr<UIButton>> buttons;
    bool armed = false; // the buttons were all up once since the box opened
    bool buttonsWereDown = false;
    std::optional<bool> answer;
};

// The lines of a box's text: carriage returns dropped (the tool's texts pair them with line breaks), line
// breaks kept, and lines wider than the width wrapped at blanks, or within a word that alone is wider.
std::vector<std::string> MessageBoxLines(const std::string& text, const hgeFont& font, int width);

// Shows the tool's boxes through the engine's modal frames, drawn from the given atlas and fonts.
class MessageBoxPresenter final : public platform::BoxPresenter {
public:
    MessageBoxPresenter(HGE* engine, SpriteAtlas* atlas, hgeFont* captionFont, hgeFont* textFont);
    std::optional<bool> Show(platform::BoxKind kind, const std::string& text) override;

private:
    HGE* engine;
    SpriteAtlas* atlas;
    hgeFont* captionFont;
    hgeFont* textFont;
};
