// The Combo Sequences editor: the combo library as a list of games that open into checkable combos, kept
// within the controller's limits, and turned into the combo selection on OK.
#pragma once

#include <string>

#include "editors/EditorPanel.h"
#include "ui/UIList.h"

// The editor's hooks in the feature table.
void buildComboEditor(int slot);
void drawComboEditor();
void commitComboEditor(int slot);
inline constexpr FeatureEditor kComboSequencesEditor = {
    .build = buildComboEditor, .draw = drawComboEditor, .commit = commitComboEditor};

// The list's draw callback: frame, rows, scroll bar and tooltip in the editor's colours.
void comboListDraw(const UIList& list, const UIDrawInfo& info);
// The list's check callback: refuses a check that would pass 18 sequences or 8048 bytes.
bool comboListCheck(int index, bool checked);

// "N / 18 Sequences Active (P% full)" for the checked combos.
std::string comboStatusLine();

inline constexpr int kComboListId = 100;
inline constexpr const char* kNoCombosText =
    "SORRY! There are no combos currently available\n \nWhen new combos are developed for your controller "
    "you will be able to download them from ";
