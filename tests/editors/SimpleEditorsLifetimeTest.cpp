// What the six simple editors share: Cancel after moving every widget leaves the image byte for byte, and
// no widget reference outlives the panel, whether OK, Cancel or the controller's removal closed it.
#include <gtest/gtest.h>

#include "EditorSession.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "editors/EditorPanel.h"

using editors::FeatureId;
using editors_test::EditorSession;
using editors_test::noWidgetReferences;

namespace {

constexpr int kSlot = 1;

struct SimpleEditor {
    FeatureId feature;
    int sliders;
    int checks;
};
constexpr SimpleEditor kSimpleEditors[] = {
    {editors::FEATURE_RAPID_FIRE, 1, 12},    {editors::FEATURE_AUTO_FIRE, 1, 12},
    {editors::FEATURE_SNIPER_MODE, 4, 0},    {editors::FEATURE_ANALOG_SENSITIVITY, 4, 0},
    {editors::FEATURE_REVERSE_Y_AXIS, 0, 2}, {editors::FEATURE_LOW_RECOIL, 2, 0},
};

class SimpleEditors : public EditorSession {
protected:
    // Every slider to its left end (all records hold more than 0 there) and every box toggled.
    void MoveEveryWidget(const SimpleEditor& editor) {
        for (int k = 0; k < editor.sliders; ++k) {
            DragKnob(k, 0);
        }
        for (int k = 0; k < editor.checks; ++k) {
            ClickCheck(k);
        }
    }
    // The panel keeps exactly the widgets the editor built.
    void ExpectKept(const SimpleEditor& editor) {
        for (int k = 0; k < kMaxEditorSliders; ++k) {
            EXPECT_EQ(editorState.editorSliders[k] != nullptr, k < editor.sliders) << "slider " << k;
        }
        for (int k = 0; k < kMaxEditorChecks; ++k) {
            EXPECT_EQ(editorState.editorChecks[k] != nullptr, k < editor.checks) << "check " << k;
        }
    }
};

} // namespace

TEST_F(SimpleEditors, CancelAfterMovingEveryWidgetLeavesTheImageAsItWas) {
    for (const SimpleEditor& editor : kSimpleEditors) {
        SCOPED_TRACE(editors::Feature(editor.feature).name);
        SetSlotFeatureCode(kSlot, FeatureCode(editor.feature));
        SetSlotActivation(kSlot, 0x31);
        const ConfigImage before = configState.controllerConfig;
        Open(kSlot, editor.feature);
        ExpectKept(editor);
        MoveEveryWidget(editor);
        Cancel();
        EXPECT_EQ(configState.controllerConfig, before);
        EXPECT_FALSE(configState.updatesPending);
        EXPECT_TRUE(noWidgetReferences());
    }
}

TEST_F(SimpleEditors, OkAndRemovalLeaveNoWidgetReferences) {
    for (const SimpleEditor& editor : kSimpleEditors) {
        SCOPED_TRACE(editors::Feature(editor.feature).name);
        Open(kSlot, editor.feature);
        MoveEveryWidget(editor);
        Ok();
        EXPECT_TRUE(noWidgetReferences());
    }
    Open(kSlot, editors::FEATURE_RAPID_FIRE);
    shell.Unplug();
    shell.Frame();
    EXPECT_NE(shellState.currentState, STATE_EDITING_APP);
    EXPECT_FALSE(editorState.editorPanel);
    EXPECT_TRUE(noWidgetReferences());
}
