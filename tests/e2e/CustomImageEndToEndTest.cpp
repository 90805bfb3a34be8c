// The custom picture end to end on the simulated controller: load a photo, pan it, OK, write, and find the
// chosen window in the controller's flash; then reset the feature and find nothing of it written again.
#include <gtest/gtest.h>

#include "PictureFiles.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "controller/ConfigImage.h"
#include "controller/CustomPicture.h"
#include "core/ByteOrder.h"
#include "engine/PictureDecoder.h"

namespace {

using namespace harness;
using namespace picturefiles;

constexpr int kResetFeatureItem = 17;

// A picture with something to see: rings around a point, on a gradient.
Colour Scene(int x, int y) {
    const int dx = x - 300, dy = y - 220;
    const bool ring = ((dx * dx + dy * dy) / 1600) % 2 == 0;
    return ring ? Colour{static_cast<std::uint8_t>(x * 255 / 640), 200, 40}
                : Colour{30, static_cast<std::uint8_t>(y * 255 / 480), 220};
}

std::vector<std::uint8_t> ExpectedWindow(const engine::DecodedPicture& picture, int offsetX, int offsetY) {
    std::vector<std::uint8_t> expected(kCustomPictureBytes);
    for (int row = 0; row < kCustomPictureHeight; ++row) {
        for (int column = 0; column < kCustomPictureWidth; ++column) {
            const std::uint32_t argb =
                picture.pixels[static_cast<std::size_t>(offsetY + row) * picture.width + offsetX + column];
            const auto rgb565 = static_cast<std::uint16_t>(
                (((argb >> 16) & 0xFF) >> 3) << 11 | (((argb >> 8) & 0xFF) >> 2) << 5 | (argb & 0xFF) >> 3);
            core::WriteBe16(expected.data(), 2 * (row * kCustomPictureWidth + column), rgb565);
        }
    }
    return expected;
}

std::uint16_t FlashSizeAndFlags(Shell& shell) {
    const std::vector<std::uint8_t> image = shell.controller().Flash(kConfigFlashOffset, kConfigSize);
    return core::ReadLe16(image.data(), kSizeAndFlagsOffset);
}

void Write(Shell& shell) {
    shell.Click(960, 570);
    ASSERT_TRUE(WritesTheController(shellState.currentState));
    ASSERT_TRUE(shell.FramesUntil(
        [] { return shellState.currentState == STATE_WORKING && !workerReport.writerBusy; }));
    ASSERT_FALSE(shellState.fatalErrorExit);
}

TEST(EndToEnd, ACustomPictureIsPannedCommittedAndWrittenToTheControllersFlash) {
    Attached attached;
    Shell& shell = attached.shell;
    const int slot = 1;
    SetSlotFeatureCode(slot, FeatureCode(editors::FEATURE_CUSTOM_IMAGE));

    const Bytes photo = MakeJpeg(640, 480, Scene);
    const std::string path = OutputPath("CustomImageEndToEnd.photo.jpg");
    WriteBytes(path, photo);
    shell.Click(slotCentre(slot).x, slotCentre(slot).y);
    ASSERT_EQ(shellState.currentState, STATE_EDITING_APP);
    shell.desktop.QueueFileToOpen(path);
    shell.Click(344, 325);
    // The window moves 120 right and 80 down, the picture following the pointer.
    shell.PointerAt(250, 480);
    shell.Buttons(true, false);
    shell.Frame();
    shell.PointerAt(130, 400);
    shell.Frame();
    shell.SavePicture("custom-image-photo-panning");
    shell.Buttons(false, false);
    shell.Frame();
    shell.Click(405, 507); // OK
    ASSERT_EQ(shellState.currentState, STATE_WORKING);
    // Reopened, the picture is where it was left.
    shell.Click(slotCentre(slot).x, slotCentre(slot).y);
    shell.Frame();
    shell.SavePicture("custom-image-photo-reopened");
    shell.Click(445, 507); // Cancel keeps a committed picture
    Write(shell);

    const std::optional<engine::DecodedPicture> decoded = engine::DecodePicture(photo);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(shell.controller().Flash(kCustomPictureFlashOffset, kCustomPictureBytes),
              ExpectedWindow(*decoded, 120, 80));
    EXPECT_NE(FlashSizeAndFlags(shell) & kCustomPicturePresentFlag, 0);

    // Resetting the feature releases the picture: the bits are cleared and the area is written empty.
    chooseMenuItem(shell, slot, kResetFeatureItem);
    ASSERT_TRUE(configState.slotDataChanged[slot]);
    Write(shell);
    EXPECT_EQ(FlashSizeAndFlags(shell) & (kCustomPicturePresentFlag | kCustomPictureShownFlag), 0);
    EXPECT_EQ(shell.controller().Flash(kCustomPictureFlashOffset, kCustomPictureBytes),
              std::vector<std::uint8_t>(kCustomPictureBytes, 0));
}

} // namespace
