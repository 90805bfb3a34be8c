// The main screen's input on the headless tool: presses on slots and palette cells, the information panel.
#include <gtest/gtest.h>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/MainScreen.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "core/SharedState.h"
#include "editors/EditorPanel.h"
#include "editors/ScreenFonts.h"

using harness::Attached;
using harness::paletteCentre;
using harness::Shell;
using harness::slotCentre;

namespace {

// Between the palette and the preview: on no cell.
constexpr CellPosition kBetweenPaletteAndPreview = {600, 300};

// The rightmost pixel of the information panel's green heading, or -1 when no heading is drawn.
int headingRightEdge(Shell& shell) {
    // The height is taken from the loaded font, so the scan covers the heading's rows and no fixed
    // number has to follow the font.
    const int height = static_cast<int>(editors::largeFont->GetHeight());
    int right = -1;
    for (int y = 300; y < 300 + height; ++y) {
        for (int x = 28; x < 448; ++x) {
            // Only the exact opaque green counts. Pixels blended at the edge of a letter are
            // missed, which is why the callers compare with a tolerance of 4.
            if (shell.Pixel(x, y) == 0xFF00A000u && x > right) {
                right = x;
            }
        }
    }
    return right;
}

int headingWidth(const char* text) {
    return static_cast<int>(editors::largeFont->GetStringWidth(text, true));
}

} // namespace

TEST(MainScreen, HeldPressOnASlotThatCannotBeEditedShowsTheMessageOncePerPress) {
    Attached attached;
    Shell& shell = attached.shell;
    // Gives slot 2 a feature code that the tool answers with the unknown type message instead of
    // an editor.
    SetSlotFeatureCode(2, 210);
    for (int press = 1; press <= 2; ++press) {
        shell.PointerAt(slotCentre(2).x, slotCentre(2).y);
        shell.Buttons(true, false);
        // The button is held for five frames, yet the count must equal the number of presses: 1
        // after the first round and 2 after the second.
        shell.Frames(5);
        shell.Buttons(false, false);
        shell.Frame();
        EXPECT_EQ(shell.desktop.Count("Unknown app type"), press);
        EXPECT_EQ(shell.desktop.Messages().back().kind, platform::MessageKind::Plain);
        EXPECT_EQ(shellState.currentState, STATE_WORKING);
        EXPECT_FALSE(editorState.editorPanel);
        EXPECT_TRUE(editorState.commandPanel->enabled);
    }
}

TEST(MainScreen, InformationPanelKeepsTheLastCellAndShowsSlotHelpOnlyOnTheSlot) {
    Attached attached;
    Shell& shell = attached.shell;
    const int howToUse = 28 + headingWidth("How to use");
    const int changeSettings = 28 + headingWidth("Change Settings");
    // The headings are told apart by their right edge alone. More than 20 pixels between them,
    // against a tolerance of 4 either way, keeps one from passing for the other.
    ASSERT_GT(changeSettings - howToUse, 20);
    const CellPosition cell = paletteCentre(editors::FEATURE_LOW_RECOIL);
    shell.PointerAt(cell.x, cell.y);
    shell.Frame();
    EXPECT_NEAR(headingRightEdge(shell), howToUse, 4);
    shell.PointerAt(kBetweenPaletteAndPreview.x, kBetweenPaletteAndPreview.y);
    shell.Frame();
    // The pointer is on no cell now, but infoIndex still holds the last one, so its help stays on
    // the panel.
    EXPECT_EQ(mainScreen.hoverIndex, -1);
    EXPECT_EQ(mainScreen.infoIndex, editors::FEATURE_LOW_RECOIL);
    EXPECT_NEAR(headingRightEdge(shell), howToUse, 4);
    shell.PointerAt(slotCentre(1).x, slotCentre(1).y);
    shell.Frame();
    // Pointing at a slot clears the remembered cell. That is why the same spot between the palette
    // and the preview, which kept the help before, shows no heading at the end.
    EXPECT_EQ(mainScreen.infoIndex, -1);
    EXPECT_NEAR(headingRightEdge(shell), changeSettings, 4);
    shell.PointerAt(kBetweenPaletteAndPreview.x, kBetweenPaletteAndPreview.y);
    shell.Frame();
    EXPECT_EQ(headingRightEdge(shell), -1);
}

TEST(MainScreen, RightAndBothButtonPresses) {
    struct Case {
        const char* name;
        CellPosition at;
        bool left;
        bool menuOpens;
    };
    const Case cases[] = {
        {"right on a palette cell", paletteCentre(editors::FEATURE_AUTO_FIRE), false, false},
        {"both on a palette cell", paletteCentre(editors::FEATURE_AUTO_FIRE), true, false},
        {"both on a slot", slotCentre(1), true, true},
    };
    Attached attached;
    Shell& shell = attached.shell;
    // A copy to compare with after each case: none of these presses may change the configuration.
    const ConfigImage before = configState.controllerConfig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shell.PointerAt(c.at.x, c.at.y);
        // The right button is down in each case, and the left one joins it where the case says so.
        shell.Buttons(c.left, true);
        shell.Frames(3);
        EXPECT_FALSE(mainScreen.featureDrag);
        // The menu is checked after the release, so the test does not depend on whether the press
        // or the release opens it.
        shell.Buttons(false, false);
        shell.Frame();
        EXPECT_EQ(slotMenu.menuOpen, c.menuOpens);
        if (c.menuOpens) {
            EXPECT_EQ(slotMenu.menuSlot, 1);
        }
        EXPECT_EQ(shellState.currentState, STATE_WORKING);
        EXPECT_FALSE(editorState.editorPanel);
        EXPECT_FALSE(mainScreen.featureDrag);
        EXPECT_EQ(configState.controllerConfig, before);
        EXPECT_TRUE(shell.desktop.Messages().empty());
        // The cases share one shell, so a menu left open by one would still be there for the next.
        closeSlotMenu();
    }
}
