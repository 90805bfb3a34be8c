// Prints where a button of the tool's message box lies in the window, laid out by the tool's own code with
// its own fonts and artwork, so that the window test can click it.
//   orvix-box-probe question|error|warning|information|plain BUTTON TEXT  ->  "X Y" (the button's centre)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "data/BuiltinAssets.h"
#include "engine/Hge.h"
#include "engine/HgeFont.h"
#include "ui/MessageBox.h"
#include "ui/SpriteAtlas.h"

namespace {

// Needs an exact, case-sensitive match. For an unknown name it returns false and leaves kind as it
// was.
bool KindNamed(const char* name, platform::BoxKind& kind) {
    static constexpr std::pair<const char*, platform::BoxKind> kKinds[] = {
        {"question", platform::BoxKind::Question}, {"error", platform::BoxKind::Error},
        {"warning", platform::BoxKind::Warning},   {"information", platform::BoxKind::Information},
        {"plain", platform::BoxKind::Plain},
    };
    for (const auto& [known, value] : kKinds) {
        if (std::strcmp(name, known) == 0) {
            kind = value;
            return true;
        }
    }
    return false;
}

hgeFont BuildFont(data::Bytes description, data::Bytes texture) {
    return hgeFont(reinterpret_cast<const char*>(description.data()), description.size(), texture.data(),
                   texture.size(), false);
}

} // namespace

// Exits with 2 for wrong arguments, with 1 when the engine does not start or the box has no such
// button, and with 0 once the centre is printed.
int main(int argc, char** argv) {
    platform::BoxKind kind{};
    // The count includes the program's name, so a box text with spaces must come as one quoted
    // argument. It is tested first, so argv[1] is read only when it is there.
    if (argc != 4 || !KindNamed(argv[1], kind)) {
        std::fprintf(stderr, "usage: orvix-box-probe question|error|warning|information|plain BUTTON TEXT\n");
        return 2;
    }
    hgeSelectBackend(hgeBackend::Headless);
    HGE* engine = hgeCreate(HGE_VERSION);
    if (!engine->System_Initiate(false)) {
        return 1;
    }
    int status = 1;
    {
        // The inner block destroys the box, the atlas and the fonts before the engine they were
        // made with is released.
        hgeFont smallFont = BuildFont(data::SmallFontDescription(), data::SmallFontTexture());
        hgeFont largeFont = BuildFont(data::LargeFontDescription(), data::LargeFontTexture());
        SpriteAtlas atlas;
        LoadBuiltinAtlas(atlas);
        const UIMessageBox box(kind, argv[3], &smallFont, &largeFont,
                               engine->System_GetState(HGE_SCREENWIDTH),
                               engine->System_GetState(HGE_SCREENHEIGHT));
        // A negative number turns into a huge index and fails the range check below, which leaves
        // status at 1.
        const std::size_t button = static_cast<std::size_t>(std::atoi(argv[2]));
        if (button < box.Layout().buttons.size()) {
            const BoxRectangle& rectangle = box.Layout().buttons[button];
            // Whole pixels, rounded down for positive sizes: a button at x 100 with width 81 gives
            // 140.
            std::printf("%d %d\n", rectangle.x + rectangle.w / 2, rectangle.y + rectangle.h / 2);
            status = 0;
        }
        atlas.Release();
    }
    engine->Release();
    return status;
}
