// Undo and redo of the edits made before they are written: each step keeps everything an edit may change
// (the configuration image, the combo selection with its counters, the custom picture, the change flags)
// as it was before and after the edit.
#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "core/SharedState.h"
#include "editors/CustomImageEditor.h"

namespace editors {

// Steps kept; the oldest goes when a new one would exceed it.
inline constexpr std::size_t kEditHistoryDepth = 100;

struct EditSnapshot {
    ConfigImage config{};
    ComboSelection combos;
    CustomPictureSnapshot picture;
    bool featureDataChanged = false;
    std::array<bool, kSlotCount> slotDataChanged{};
    bool updatesPending = false;
    // Writes made before it was taken: its change flags describe what differed from the controller then.
    int writesBefore = 0;
};

// The same configuration, selection and picture; the flags are not compared.
bool SameContent(const EditSnapshot& a, const EditSnapshot& b);

struct UndoableEdit {
    std::string name;
    std::shared_ptr<const EditSnapshot> before;
    std::shared_ptr<const EditSnapshot> after;
};

struct EditHistoryState {
    std::deque<UndoableEdit> done;    // oldest first
    std::vector<UndoableEdit> undone; // the last undone at the back
    // Taken by beginEdit, until the edit is committed.
    std::shared_ptr<const EditSnapshot> editBefore;
    int writes = 0;
};
extern EditHistoryState editHistory;

// An edit begins: what it may change is kept as it is now.
void beginEdit();
// The edit begun last has ended: a step named name is kept when anything changed, and what was undone can
// no longer be redone.
void commitEdit(const std::string& name);
// One edit in a call.
template <class Action> void recordEdit(const std::string& name, Action&& action) {
    beginEdit();
    std::forward<Action>(action)();
    commitEdit(name);
}

// A write is sending the current state: a state restored from before it is pending again.
void noteControllerWrite();

// Goes back over the last step, or forward over the last undone one; the step's name, nothing when there
// was none. What a following write sends is exactly what is restored: the change flags are the step's own
// while no write came between, else they mark everything that may differ from the controller.
std::optional<std::string> undoEdit();
std::optional<std::string> redoEdit();

// No steps (the controller left, or another arrived).
void clearEditHistory();

// Back to the values at load; the pictures the steps held belong to an engine that may be gone.
void ResetEditHistory();

} // namespace editors
