// The short line near the command buttons that names what was just undone or redone.
#pragma once

#include <string>

// Shown for about two seconds at 60 frames a second, fading out over the last half second.
inline constexpr int kEditNoticeFrames = 120;
inline constexpr int kEditNoticeFadeFrames = 30;

struct EditNoticeState {
    std::string text;
    int framesLeft = 0;
};
extern EditNoticeState editNotice;

void showEditNotice(const std::string& text);
// Draws the line while it lasts; each call is one frame of it.
void drawEditNotice();

// Back to the values at load: no line.
void ResetEditNotice();
