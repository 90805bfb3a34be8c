// The keyboard's commands: undo and redo, the window scale, and Escape and Enter on an open panel or menu.
#pragma once

// Acts on the frame's key (HGEK_ codes) with the modifiers held; true when the key was used, so Escape then
// does not go on to ask whether to leave.
//
//   Ctrl+Z                 undo the last edit (main screen at work only)
//   Ctrl+Shift+Z, Ctrl+Y   redo
//   Ctrl+Plus / Ctrl+Minus a half step larger / smaller window; Ctrl+0 its own size
//   Escape                 closes the slot menu, or the editing panel as its Cancel does
//   Enter                  the editing panel's OK
bool runKeyCommand(int key, bool ctrl, bool shift);
