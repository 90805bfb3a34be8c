// The slot menu on the whole tool: resetting a slot's feature, the picture flag of "Always active", and
// what the profile items do to the pending-updates flag.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ShellHarness.h"
#include "ShellSteps.h"
#include "app/SlotMenu.h"
#include "app/StateMachine.h"
#include "controller/ComboSelection.h"
#include "controller/ConfigImage.h"
#include "core/ByteOrder.h"
#include "core/SharedState.h"

using editors::FeatureId;
using harness::Attached;
using harness::chooseMenuItem;
using harness::Shell;

namespace {

// Menu item numbers as chooseMenuItem takes them. They have to follow the menu's own numbering, or
// a test drives a different item.
constexpr int kAlwaysActiveItem = 10;
constexpr int kLoadItem = 14;
constexpr int kSaveItem = 15;
constexpr int kResetItem = 17;

// Bytes of the image copied from the defaults: to, from, length.
struct Restored {
    std::size_t to;
    std::size_t from;
    std::size_t length;
};

struct ResetCase {
    FeatureId feature;
    int slot;
    // Ranges expected back from the defaults, besides the activation byte and icon colour that
    // every case resets. An empty list means no table bytes change.
    std::vector<Restored> restored;
    bool comboAreaZeroed = false;
    bool pictureFlagsCleared = false;
};

// Every byte differs from the defaults, so a byte restored or left alone shows.
ConfigImage scrambledImage() {
    ConfigImage image = defaultConfig;
    for (std::uint8_t& byte : image) {
        // XOR with a nonzero constant changes every byte, for example 0x00 to 0xA5 and 0x10 to
        // 0xB5.
        byte ^= 0xA5;
    }
    // Both picture flags set, whatever the scramble made of them.
    const std::uint16_t flags = core::ReadLe16(image.data(), kSizeAndFlagsOffset);
    // This has to come after the scramble, which could leave a flag clear, and then the case that
    // expects both flags cleared would prove nothing.
    core::WriteLe16(image.data(), kSizeAndFlagsOffset, static_cast<std::uint16_t>(flags | 0x3000));
    return image;
}

// configState outlives a single case, so flags raised by the previous reset would otherwise
// satisfy the checks of the next one.
void clearChangeFlags() {
    configState.updatesPending = false;
    configState.featureDataChanged = false;
    for (auto& changed : configState.slotDataChanged) {
        changed = false;
    }
}

} // namespace

TEST(SlotMenuEndToEnd, ResetFeatureRestoresOnlyThatFeaturesBytes) {
    // Where a table has one record per slot, the target is the table start plus slot times record
    // size, while the source stays at the first record. Sniper Mode on slot 3 writes 6 bytes at 94
    // + 3 * 6 = 112 from 94; Button Remapping on slot 2 writes 70 bytes at 118 + 2 * 70 = 258 from
    // 118. Ranges with equal target and source, such as 46 to 73 for Auto Fire, are restored in
    // place whatever the slot.
    const ResetCase cases[] = {
        {editors::FEATURE_AUTO_FIRE, 1, {{46, 46, 28}}},
        {editors::FEATURE_RAPID_FIRE, 2, {{22 + 12, 22, 6}, {70, 70, 4}}},
        {editors::FEATURE_SNIPER_MODE, 3, {{94 + 18, 94, 6}}},
        {editors::FEATURE_ANALOG_SENSITIVITY, 1, {{94 + 6, 94, 6}}},
        {editors::FEATURE_LOW_RECOIL, 3, {{86 + 6, 86, 2}}},
        {editors::FEATURE_BUTTON_REMAPPING, 2, {{118 + 140, 118, 70}}},
        {editors::FEATURE_LEFT_HANDED_MODE, 3, {{398 + 9, 398, 3}}},
        {editors::FEATURE_REVERSE_Y_AXIS, 1, {}},
        {editors::FEATURE_COMBO_SEQUENCES, 2, {}, true},
        {editors::FEATURE_CUSTOM_IMAGE, 3, {}, false, true},
    };
    Attached attached;
    Shell& shell = attached.shell;
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(editors::Feature(c.feature).name);
        const int s = c.slot;
        // The whole image is replaced here, so the slot's feature, activation and colour must be
        // set afterwards.
        configState.controllerConfig = scrambledImage();
        SetSlotFeatureCode(s, FeatureCode(c.feature));
        SetSlotActivation(s, 0xEF);
        SetSlotIconColour(s, 9);
        // Nonzero counts in every case show both that a combo reset empties the selection and that
        // other resets leave it alone.
        comboSelection.selectedCount = 3;
        comboSelection.selectedIds[0] = 12;
        comboSelection.activeCount = 3;
        comboSelection.activeBytes = 96;
        clearChangeFlags();

        // Taken after the setup and before the menu runs, so every byte not patched below, the
        // slot's feature code included, must survive the reset.
        ConfigImage expected = configState.controllerConfig;
        // 0xEF & 0x90 keeps 0x80, and adding 0x10 gives 0x90. The starting value lacks bit 0x10,
        // so the reset has to set it.
        expected[18 + s] = (0xEF & 0x90) | 0x10;
        std::memset(expected.data() + IconColourOffset(s), 0, 4);
        for (const Restored& range : c.restored) {
            std::memcpy(expected.data() + range.to, defaultConfig.data() + range.from, range.length);
        }
        if (c.comboAreaZeroed) {
            // Clears 880 bytes, 410 to 1289. Slot 3's Left Handed Mode record ends at 398 + 9 + 3
            // = 410, directly before them.
            std::memset(expected.data() + 410, 0, 1290 - 410);
        }
        if (c.pictureFlagsCleared) {
            // The flags word is little-endian, so its 0x3000 bits are 0x30 in the high byte.
            expected[5] &= static_cast<std::uint8_t>(~0x30);
        }

        chooseMenuItem(shell, s, kResetItem);
        EXPECT_FALSE(slotMenu.menuOpen);
        EXPECT_EQ(configState.controllerConfig, expected);
        EXPECT_EQ(SlotIconColour(s), 0u);
        EXPECT_TRUE(configState.updatesPending);
        EXPECT_TRUE(configState.featureDataChanged);
        // Only the reset slot may be marked as changed; a mark on another slot fails too.
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(configState.slotDataChanged[slot], slot == s) << "slot " << slot;
        }
        const bool emptied = c.feature == editors::FEATURE_COMBO_SEQUENCES;
        EXPECT_EQ(comboSelection.selectedCount, emptied ? 0 : 3);
        EXPECT_EQ(comboSelection.activeCount, emptied ? 0 : 3);
        EXPECT_EQ(comboSelection.activeBytes, emptied ? 0 : 96);
    }
}

TEST(SlotMenuEndToEnd, AlwaysActiveShowsTheCustomPictureOnlyForCustomImage) {
    struct Case {
        FeatureId feature;
        std::uint16_t flagsSet;
    };
    Attached attached;
    Shell& shell = attached.shell;
    for (const Case& c :
         {Case{editors::FEATURE_CUSTOM_IMAGE, 0x1000}, Case{editors::FEATURE_RAPID_FIRE, 0}}) {
        SCOPED_TRACE(editors::Feature(c.feature).name);
        SetSlotFeatureCode(2, FeatureCode(c.feature));
        SetSlotActivation(2, 0x60);
        // The first case leaves 0x1000 set in the shared image, so it is cleared again for Rapid
        // Fire. 0x2000 starts set and must come through both cases unchanged.
        const std::uint16_t flags =
            (core::ReadLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset) & ~0x1000) | 0x2000;
        core::WriteLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset,
                        static_cast<std::uint16_t>(flags));
        chooseMenuItem(shell, 2, kAlwaysActiveItem);
        // 0x73 is 0x60 with 0x13 added, so the bits already set stay.
        EXPECT_EQ(SlotActivation(2), 0x73);
        EXPECT_EQ(core::ReadLe16(configState.controllerConfig.data(), kSizeAndFlagsOffset),
                  flags | c.flagsSet);
    }
}

TEST(SlotMenuEndToEnd, SaveLeavesPendingUpdatesAloneAndLoadSetsThemEvenWhenCancelled) {
    // The process id keeps test processes running at the same time from sharing one file.
    const std::string saved =
        (std::filesystem::temp_directory_path() / ("orvix-menu-" + std::to_string(::getpid()) + ".profile"))
            .string();
    struct Case {
        const char* name;
        int item;
        // No value stands for a dialog the user cancels.
        std::optional<std::string> file;
        bool pendingBefore;
        bool pendingAfter;
    };
    const Case cases[] = {
        {"save to a file", kSaveItem, saved, false, false},
        {"save cancelled", kSaveItem, std::nullopt, true, true},
        {"load cancelled", kLoadItem, std::nullopt, false, true},
    };
    Attached attached;
    Shell& shell = attached.shell;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog's answer is queued before the menu item is chosen, because the item asks for
        // the file while it runs.
        if (c.item == kSaveItem) {
            shell.desktop.QueueFileToSave(c.file);
        } else {
            shell.desktop.QueueFileToOpen(c.file);
        }
        configState.updatesPending = c.pendingBefore;
        chooseMenuItem(shell, 0, c.item);
        EXPECT_FALSE(slotMenu.menuOpen);
        EXPECT_EQ(configState.updatesPending, c.pendingAfter);
        EXPECT_TRUE(shell.desktop.Messages().empty());
    }
    // file_size throws when the file does not exist, so this also proves that the first case wrote
    // it.
    EXPECT_EQ(std::filesystem::file_size(saved), 1556u);
    std::filesystem::remove(saved);
}
