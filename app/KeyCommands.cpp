// What each key does, by the state the screen is in.
#include "app/KeyCommands.h"

#include <optional>
#include <string>

#include "app/EditNotice.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "editors/EditHistory.h"
#include "editors/EditorPanel.h"
#include "engine/Hge.h"
#include "engine/WindowScale.h"

namespace {

// Edits are undone only on the main screen at work, never while a write or a panel or the menu is open.
bool canUndo() {
    return shellState.currentState == STATE_WORKING && !slotMenu.menuOpen;
}

void undoOrRedo(bool redo) {
    if (!canUndo()) {
        return;
    }
    const std::optional<std::string> step = redo ? editors::redoEdit() : editors::undoEdit();
    if (step) {
        showEditNotice((redo ? "Redone: " : "Undone: ") + *step);
    } else {
        showEditNotice(redo ? "Nothing to redo" : "Nothing to undo");
    }
}

bool runEscape() {
    if (slotMenu.menuOpen) {
        closeSlotMenu();
        // A press still held (the right press that opened it) must not open it again.
        stateMachine.menuCloseLatch = true;
        return true;
    }
    return shellState.currentState == STATE_EDITING_APP && closeEditorWith(EditorOutcome::ClosedCancel);
}

} // namespace

bool runKeyCommand(int key, bool ctrl, bool shift) {
    if (ctrl) {
        switch (key) {
        case HGEK_Z:
            undoOrRedo(shift);
            return true;
        case HGEK_Y:
            undoOrRedo(true);
            return true;
        case HGEK_EQUALS:
            engine::StepWindowScale(1);
            return true;
        case HGEK_MINUS:
            engine::StepWindowScale(-1);
            return true;
        case HGEK_0:
            engine::SetWindowScale(1.0);
            return true;
        default:
            break;
        }
    }
    if (key == HGEK_ESCAPE) {
        return runEscape();
    }
    if (key == HGEK_ENTER) {
        return shellState.currentState == STATE_EDITING_APP && closeEditorWith(EditorOutcome::ClosedOk);
    }
    return false;
}
