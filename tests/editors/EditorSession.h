// The whole tool with a slot's editing panel opened by a click, acted on through its widgets and closed by
// its OK or Cancel button, for the editors' tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "editors/EditorPanel.h"

namespace editors_test {

inline constexpr int kOkX = 405;
inline constexpr int kCancelX = 445;
inline constexpr int kButtonY = 507;

class EditorSession : public ::testing::Test {
protected:
    void SetUp() override {
        shell.FramesUntil([] { return shellState.currentState == STATE_WORKING; }, 100);
    }

    // Puts the feature into the slot and clicks the slot; nothing is pending when the panel opens.
    void Open(int slot, editors::FeatureId feature) {
        SetSlotFeatureCode(slot, FeatureCode(feature));
        configState.updatesPending = false;
        const CellPosition centre = harness::slotCentre(slot);
        shell.Click(centre.x, centre.y);
        ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
        ASSERT_TRUE(editorState.editorPanel);
    }
    void Ok() { Close(kOkX); }
    void Cancel() { Close(kCancelX); }

    // A widget the panel does not hold fails the test rather than crash it.
    UISlider& Slider(int index) { return kept(editorState.editorSliders.at(index)); }
    UICheck& Check(int index) { return kept(editorState.editorChecks.at(index)); }

    void ClickCheck(int index) {
        const UICheck& check = Check(index);
        shell.Click(check.x + check.w / 2, check.y + check.h / 2);
    }
    // Presses the knob, drags it to p pixels from the track's left edge and releases it there.
    void DragKnob(int index, int p) {
        const UISlider& slider = Slider(index);
        shell.Drag(slider.x + slider.position, slider.y + 8, slider.x + p, slider.y + 8);
    }
    // The slider holds v, as after a drag, and a frame without a button passes.
    void SetSlider(int index, int v) {
        Slider(index).SetValue(v);
        shell.Frame();
    }

    // With the pointer off every widget, so no hover look shows.
    void Picture(const std::string& name) {
        shell.PointerAt(700, 300);
        shell.Frame();
        shell.SavePicture(name);
    }

    harness::Shell shell;

private:
    template <class Widget> static Widget& kept(Widget* widget) {
        if (widget == nullptr) {
            throw std::logic_error("the panel keeps no such widget");
        }
        return *widget;
    }
    void Close(int buttonX) {
        shell.Click(buttonX, kButtonY);
        ASSERT_EQ(shellState.currentState, STATE_WORKING);
        ASSERT_FALSE(editorState.editorPanel);
    }
};

// No widget reference outlives its panel.
inline bool noWidgetReferences() {
    return std::all_of(editorState.editorSliders.begin(), editorState.editorSliders.end(),
                       [](auto* s) { return s == nullptr; }) &&
           std::all_of(editorState.editorChecks.begin(), editorState.editorChecks.end(),
                       [](auto* c) { return c == nullptr; });
}

} // namespace editors_test
