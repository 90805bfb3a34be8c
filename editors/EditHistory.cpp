// The undo history: snapshots before and after each edit, and restoring one with the change flags a write
// needs.
#include "editors/EditHistory.h"

#include <algorithm>

#include "core/StateReset.h"
#include "editors/FeatureTable.h"

namespace editors {

// Keeps snapshots of the editable state from before and after an edit and restores one of them to
// undo or redo it. beginEdit takes the first snapshot and commitEdit the second; when the content
// differs, the pair becomes a step on done, and undo and redo move steps between done and undone.
// Each snapshot is stamped with the count of controller writes, which tells restore whether the
// change flags kept with it still describe the controller.
EditHistoryState editHistory;

namespace {

bool sameSelection(const ComboSelection& a, const ComboSelection& b) {
    const auto same = [](const auto& x, const auto& y) {
        return std::equal(std::begin(x), std::end(x), std::begin(y));
    };
    return a.selectedCount == b.selectedCount && a.activeCount == b.activeCount &&
           a.activeBytes == b.activeBytes && same(a.selectedIds, b.selectedIds) &&
           same(a.selectedLengths, b.selectedLengths) && same(a.selectedData, b.selectedData) &&
           same(a.selectedNames, b.selectedNames) && same(a.selectedGameNames, b.selectedGameNames) &&
           a.comboBlock == b.comboBlock;
}

// Stricter than SameContent, because a shared snapshot also supplies its flags on restore. With a
// write between two steps, writesBefore is 0 on one side and 1 on the other, and the snapshots
// stay separate even with equal content.
bool sameState(const EditSnapshot& a, const EditSnapshot& b) {
    return SameContent(a, b) && a.featureDataChanged == b.featureDataChanged &&
           a.slotDataChanged == b.slotDataChanged && a.updatesPending == b.updatesPending &&
           a.writesBefore == b.writesBefore;
}

// The newest snapshot kept, whose picture pixels a new one may share.
const EditSnapshot* newestSnapshot() {
    if (editHistory.editBefore) {
        return editHistory.editBefore.get();
    }
    return editHistory.done.empty() ? nullptr : editHistory.done.back().after.get();
}

std::shared_ptr<const EditSnapshot> takeSnapshot() {
    auto snapshot = std::make_shared<EditSnapshot>();
    snapshot->config = configState.controllerConfig;
    snapshot->combos = comboSelection;
    const EditSnapshot* newest = newestSnapshot();
    snapshot->picture = takePictureSnapshot(newest != nullptr ? &newest->picture : nullptr);
    snapshot->featureDataChanged = configState.featureDataChanged;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        snapshot->slotDataChanged[slot] = configState.slotDataChanged[slot];
    }
    snapshot->updatesPending = configState.updatesPending;
    snapshot->writesBefore = editHistory.writes;
    return snapshot;
}

// The slots whose own blocks differ between the two states: what a full update must write for one to
// become the other on the controller.
std::array<bool, kSlotCount> differingSlots(const EditSnapshot& a, const EditSnapshot& b) {
    // The selection and the picture belong to no single slot, so a difference marks the slots that
    // carry the feature in a. A slot that has it in b but not in a is caught by the code
    // comparison.
    const bool combosDiffer = !sameSelection(a.combos, b.combos);
    const bool pictureDiffers = a.picture != b.picture;
    std::array<bool, kSlotCount> differing{};
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int code = SlotFeatureCode(a.config, slot);
        differing[slot] = code != SlotFeatureCode(b.config, slot) ||
                          SlotIconColour(a.config, slot) != SlotIconColour(b.config, slot) ||
                          (combosDiffer && code == FeatureCode(FEATURE_COMBO_SEQUENCES)) ||
                          (pictureDiffers && code == FeatureCode(FEATURE_CUSTOM_IMAGE));
    }
    return differing;
}

void restore(const EditSnapshot& target) {
    // Taken before anything is overwritten, since the comparison below needs the state being left.
    const std::shared_ptr<const EditSnapshot> current = takeSnapshot();
    configState.controllerConfig = target.config;
    comboSelection = target.combos;
    restorePictureSnapshot(target.picture);
    // With no write since the snapshot, its flags still hold: taken at 2 writes and restored at 2,
    // they are copied as they are. Restored at 3, they describe an older controller state and are
    // not used.
    if (target.writesBefore == editHistory.writes) {
        configState.featureDataChanged = target.featureDataChanged;
        for (int slot = 0; slot < kSlotCount; ++slot) {
            configState.slotDataChanged[slot] = target.slotDataChanged[slot];
        }
        configState.updatesPending = target.updatesPending;
        return;
    }
    // The controller holds what was written since: what was pending then, and whatever this step changes
    // back, must go out again.
    const std::array<bool, kSlotCount> differing = differingSlots(target, *current);
    // Marks are added here and not cleared, so slots already waiting for a write keep theirs.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        if (differing[slot]) {
            configState.slotDataChanged[slot] = true;
            configState.featureDataChanged = true;
        }
    }
    // Set even when no slot differs, as other parts of the configuration may have changed; with
    // featureDataChanged clear, such a write is a quick one.
    configState.updatesPending = true;
}

// The pictures of dropped steps may be freed; at a state reset their engine may be gone, so they are only
// forgotten.
void forgetPictures(const std::shared_ptr<const EditSnapshot>& snapshot) {
    if (snapshot && snapshot->picture.texture) {
        snapshot->picture.texture->engine = nullptr;
    }
}

} // namespace

bool SameContent(const EditSnapshot& a, const EditSnapshot& b) {
    return a.config == b.config && sameSelection(a.combos, b.combos) && a.picture == b.picture;
}

// Begins do not nest: a second one replaces the first, which also disposes of the snapshot left by
// an abandoned panel.
void beginEdit() {
    editHistory.editBefore = takeSnapshot();
}

void commitEdit(const std::string& name) {
    if (!editHistory.editBefore) {
        return;
    }
    std::shared_ptr<const EditSnapshot> before = std::move(editHistory.editBefore);
    editHistory.editBefore.reset();
    std::shared_ptr<const EditSnapshot> after = takeSnapshot();
    if (SameContent(*before, *after)) {
        return;
    }
    // Consecutive steps share the state between them.
    if (!editHistory.done.empty() && sameState(*editHistory.done.back().after, *before)) {
        before = editHistory.done.back().after;
    }
    // Reached after the content check, so an edit without effect leaves redo available.
    editHistory.undone.clear();
    editHistory.done.push_back({name, std::move(before), std::move(after)});
    if (editHistory.done.size() > kEditHistoryDepth) {
        editHistory.done.pop_front();
    }
}

void noteControllerWrite() {
    ++editHistory.writes;
}

std::optional<std::string> undoEdit() {
    if (editHistory.done.empty()) {
        return std::nullopt;
    }
    UndoableEdit step = std::move(editHistory.done.back());
    editHistory.done.pop_back();
    restore(*step.before);
    std::string name = step.name;
    editHistory.undone.push_back(std::move(step));
    return name;
}

std::optional<std::string> redoEdit() {
    if (editHistory.undone.empty()) {
        return std::nullopt;
    }
    // No depth check is needed on the way back: done and undone together hold no more than the 100
    // steps that commitEdit lets done keep.
    UndoableEdit step = std::move(editHistory.undone.back());
    editHistory.undone.pop_back();
    restore(*step.after);
    std::string name = step.name;
    editHistory.done.push_back(std::move(step));
    return name;
}

void clearEditHistory() {
    editHistory.done.clear();
    editHistory.undone.clear();
    editHistory.editBefore.reset();
}

void ResetEditHistory() {
    // The engines must be cleared before the assignment below drops the history's references,
    // which may run the texture destructors.
    for (const UndoableEdit& step : editHistory.done) {
        forgetPictures(step.before);
        forgetPictures(step.after);
    }
    for (const UndoableEdit& step : editHistory.undone) {
        forgetPictures(step.before);
        forgetPictures(step.after);
    }
    forgetPictures(editHistory.editBefore);
    editHistory = EditHistoryState{};
}

namespace {
const core::StateReset resetEditHistory(core::ResetStage::State, ResetEditHistory);
} // namespace

} // namespace editors
