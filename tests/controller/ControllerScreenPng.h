// Test helper: pictures in the controller's screen format, read back from the simulator's flash, saved as
// PNG files for a person to look at, and composed into mock-ups of the controller's own screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sim/SimulatedController.h"

namespace testing_screen {

inline constexpr int kScreenWidth = 160;
inline constexpr int kScreenHeight = 128;

// A picture in screen format (RGB565, high byte first) of width x height pixels.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// The folder the tests write their pictures into (ORVIX_TEST_OUTPUT, created when missing).
std::string TestOutputFolder();

// Writes the picture enlarged scale times as fileName in the test output folder; false when it fails.
bool SavePng(const ScreenPicture& picture, const std::string& fileName, int scale = 4);

// Reads width x height pixels of screen format at a flash offset.
ScreenPicture ReadPicture(const sim::SimulatedController& controller, std::uint32_t offset, int width,
                          int height);

// Copies the picture onto the screen with its top-left corner at (left, top), clipped to the screen.
void Place(ScreenPicture& screen, const ScreenPicture& picture, int left, int top);

// The controller's slot screen from its flash: the four slot pictures and, by each slot's activation mode
// in the configuration image, its badge; a highlighted slot shows its highlighted picture.
ScreenPicture ComposeSlotScreen(const sim::SimulatedController& controller, int highlightedSlot = -1);

// The controller's combo screen: the banner of the Combo Sequences slot and the first name pictures, the
// one at highlightedCombo highlighted.
ScreenPicture ComposeComboScreen(const sim::SimulatedController& controller, int comboSlot, int names,
                                 int highlightedCombo);

} // namespace testing_screen
