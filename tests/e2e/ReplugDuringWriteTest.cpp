// A controller that leaves and comes straight back while the full update runs: the writer keeps writing
// from the copy it took when it started, the returning controller is read on the user-interface side only,
// and the flash ends up with either the whole new image or what the failure path promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/StateMachine.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "controller/FullUpdate.h"
#include "controller/ScreenPictures.h"
#include "controller/WorkerThread.h"

using harness::Attached;
using harness::paletteCentre;
using harness::Shell;
using harness::slotCentre;

namespace {

constexpr const char* kWriteFailed = "An error occurred when updating your controller\nplease remove your "
                                     "controller and restart the application\n";

std::vector<std::uint8_t> sealedCopyOfMemory() {
    ConfigImage image = configState.controllerConfig;
    SealConfig(image);
    return {image.begin(), image.end()};
}

// Three combos chosen as the combo editor leaves them: sequences and names inside a library that lives for
// the whole run.
void ChooseCombos() {
    static const std::vector<std::uint8_t> sequences[3] = {std::vector<std::uint8_t>(120, 0x11),
                                                           std::vector<std::uint8_t>(64, 0x22),
                                                           std::vector<std::uint8_t>(300, 0x33)};
    static const char* const names[3] = {"Hadouken", "Shoryuken", "Tatsumaki"};
    for (int i = 0; i < 3; ++i) {
        comboSelection.selectedIds[i] = static_cast<std::uint32_t>(100 + i);
        comboSelection.selectedLengths[i] = static_cast<std::uint32_t>(sequences[i].size());
        comboSelection.selectedData[i] = sequences[i].data();
        comboSelection.selectedNames[i] = names[i];
        comboSelection.selectedGameNames[i] = "Street Brawler II";
    }
    comboSelection.selectedCount = comboSelection.activeCount = 3;
}

bool ValidImage(std::vector<std::uint8_t> bytes, int version) {
    ConfigImage image{};
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return ValidateConfig(image, version);
}

} // namespace

TEST(ReplugDuringWrite, TheWriterNeverSharesWhatTheReturningControllerRewrites) {
    // Requests after the write button (the update sends about 6700): the image's erase and its writes, the
    // slot pictures, the combo block, each combo name, near the end, and one the update never reaches.
    for (const int removalAt : {1, 2, 60, 200, 1300, 2500, 3200, 4500, 5800, 6600, 100000}) {
        SCOPED_TRACE(removalAt);
        Attached attached;
        Shell& shell = attached.shell;
        const std::vector<std::uint8_t> before = shell.controller().Flash(kConfigFlashOffset, kConfigSize);
        const CellPosition combos = paletteCentre(editors::FEATURE_COMBO_SEQUENCES);
        shell.Drag(combos.x, combos.y, slotCentre(1).x, slotCentre(1).y);
        ChooseCombos();
        const CellPosition autoFire = paletteCentre(editors::FEATURE_AUTO_FIRE);
        shell.Drag(autoFire.x, autoFire.y, slotCentre(2).x, slotCentre(2).y);
        ASSERT_TRUE(configState.featureDataChanged);
        const std::vector<std::uint8_t> written = sealedCopyOfMemory();
        std::vector<std::uint8_t> slotPictures(kSlotBlockBytes);
        const int picturesLength =
            BuildSlotPictures(SlotFeatureCode(2) - kFirstFeatureCode, SlotIconColour(2), slotPictures.data());
        slotPictures.resize(static_cast<std::size_t>(picturesLength));

        shell.controller().FailRequest(shell.controller().RequestCount() + removalAt, sim::Fault::Removal);
        shell.Click(960, 570);
        bool replugged = false;
        const bool ended = shell.FramesUntil(
            [&] {
                if (!replugged && !shell.controller().OnBus()) {
                    shell.Plug();
                    replugged = true;
                }
                return !workerReport.writerBusy && shellState.currentState == STATE_WORKING;
            },
            5000);
        JoinWorker();
        shell.Frames(2);

        const std::vector<std::uint8_t> flash = shell.controller().Flash(kConfigFlashOffset, kConfigSize);
        const bool failed = shell.desktop.Count(kWriteFailed) == 1;
        if (!failed) {
            EXPECT_TRUE(ended);
            EXPECT_EQ(flash, written);
            EXPECT_EQ(shell.controller().Flash(SlotPicturesFlashOffset(2), picturesLength), slotPictures);
        } else {
            // The tool ends after its message; the controller holds the old image, the new one, or one that
            // the next attachment finds invalid and replaces by the defaults.
            EXPECT_TRUE(shell.Frame());
            EXPECT_TRUE(flash == before || flash == written || !ValidImage(flash, bundledFirmwareVersion));
        }
        EXPECT_LE(shell.desktop.Count(kWriteFailed), 1);
        if (removalAt == 100000) {
            EXPECT_FALSE(failed);
            EXPECT_FALSE(replugged);
        } else {
            EXPECT_TRUE(replugged);
        }
    }
}
