// The configuration image's checksum, default content, validation order and sealing.
#include "controller/ConfigImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ByteOrder.h"
#include "core/Log.h"

namespace {

// Checks the rules that make a configuration image acceptable: SealConfig normalises the header
// and stores a checksum, and ValidateConfig tests identifier, size, firmware version and checksum
// in that order, stopping with one log line at the first mismatch. Most tests start from
// defaultConfig or a sealed copy of it, damage or inspect fields at their offsets, and read the
// captured log. Validation changes the image it is given, so a copy that has been through it no
// longer carries its checksum.
class ConfigImageTest : public testing::Test {
protected:
    void SetUp() override { core::StartLogCapture(); }

    // The default image as a controller running `version` would hold it after a write.
    static ConfigImage SealedImage(int version = 0x0233) {
        // Works on a copy, so defaultConfig stays as it is. The version goes in before sealing
        // because the checksum is taken from the image as it then stands.
        ConfigImage image = defaultConfig;
        core::WriteLe16(image.data(), kFirmwareVersionOffset, static_cast<std::uint16_t>(version));
        SealConfig(image);
        return image;
    }
};

TEST_F(ConfigImageTest, ChecksumKnownValues) {
    const ConfigImage zeros{};
    // The same zero image gives two different results, so the key takes part in the checksum and
    // an image summed with one key does not match under the other.
    EXPECT_EQ(ImageChecksum(zeros.data(), kControllerChecksumKey), 0xA001);
    EXPECT_EQ(ImageChecksum(zeros.data(), kProfileChecksumKey), 0xFACE);
    EXPECT_EQ(ImageChecksum(defaultConfig.data(), kControllerChecksumKey), 0x1357);
}

TEST_F(ConfigImageTest, SealingTheDefaultImage) {
    ConfigImage image = defaultConfig;
    core::WriteLe16(image.data(), kClearedWordOffset, 0xBEEF);
    SealConfig(image);
    // Sealing turns 0x460C into 0x060C: the size in the low twelve bits stays and the flag bits
    // above it are cleared.
    EXPECT_EQ(core::ReadLe16(image.data(), kSizeAndFlagsOffset), 0x060C);
    EXPECT_EQ(core::ReadLe16(image.data(), kClearedWordOffset), 0);
    // Read little-endian, the two bytes are 0x7D84, the value the checksum case further down
    // expects in the log. It differs from the 0x1357 of the unsealed default because sealing
    // changes header fields first.
    EXPECT_EQ(image[8], 0x84);
    EXPECT_EQ(image[9], 0x7D);
}

TEST_F(ConfigImageTest, DefaultImageTable) {
    const std::uint8_t* image = defaultConfig.data();
    EXPECT_EQ(core::ReadLe32(image, kVersionIdOffset), 0x013579BDu);
    EXPECT_EQ(core::ReadLe16(image, kSizeAndFlagsOffset), 0x460C);
    EXPECT_EQ(core::ReadLe16(image, kFirmwareVersionOffset), 0x0233);
    const int features[4] = {201, 204, 202, 203};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(image[SlotTableOffset(s)], s);
        EXPECT_EQ(image[SlotTableOffset(s) + 1], features[s]);
        EXPECT_EQ(image[ActivationOffset(s)], 0x10);
        EXPECT_EQ(std::vector<std::uint8_t>(image + RapidFireOffset(s), image + RapidFireOffset(s) + 6),
                  (std::vector<std::uint8_t>{3, 6, 6, 0, 0, 0}));
        EXPECT_EQ(image[RemapOffset(s) + 20], 21);
        EXPECT_EQ(image[RemapOffset(s) + 21], 0);
        // Weights of outputs 1, 2, 15 and 22.
        EXPECT_EQ(core::ReadLe16(image, RemapOffset(s) + 24 + 2), 0);
        // Each weight is a 16-bit word, with output n at 24 + 2n within the slot's remap area:
        // output 2 at 28, output 15 at 54.
        EXPECT_EQ(core::ReadLe16(image, RemapOffset(s) + 24 + 4), 1);
        EXPECT_EQ(core::ReadLe16(image, RemapOffset(s) + 24 + 30), 255);
        EXPECT_EQ(core::ReadLe16(image, RemapOffset(s) + 24 + 44), 0);
    }
    EXPECT_EQ(image[RateTableOffset(7)], 2);
    EXPECT_EQ(image[1308], 4);
    EXPECT_EQ(image[1309], 4);
}

TEST_F(ConfigImageTest, SealedImageValidatesAndLeavesChecksumZero) {
    ConfigImage image = SealedImage();
    EXPECT_TRUE(ValidateConfig(image, 0x0233));
    EXPECT_EQ(core::ReadLe16(image.data(), kChecksumOffset), 0);
    EXPECT_TRUE(core::CapturedLogLines().empty());
}

TEST_F(ConfigImageTest, OnlyTheLowTwelveBitsAreTheSize) {
    ConfigImage image = defaultConfig;
    // 0x760C has other flag bits than the default's 0x460C, but its low twelve bits are still
    // 0x60C, so the size check passes.
    core::WriteLe16(image.data(), kSizeAndFlagsOffset, 0x760C);
    // The field is zeroed before summing, which is also the state ValidateConfig leaves it in. A
    // checksum taken over the old field content could fail to match.
    core::WriteLe16(image.data(), kChecksumOffset, 0);
    core::WriteLe16(image.data(), kChecksumOffset, ImageChecksum(image.data(), kControllerChecksumKey));
    EXPECT_TRUE(ValidateConfig(image, 0x0233));
}

TEST_F(ConfigImageTest, ChecksFailInOrderWithTheirLogLines) {
    struct Case {
        const char* what;
        void (*damage)(ConfigImage&);
        int reportedVersion;
        std::string logLine;
    };
    // Each of the first four cases has one fault fewer than the one before, so the logged line
    // shows which check comes first. In the checksum case the stored low byte turns from 0x84 to
    // 0x85, and the log gives the computed 7D84, not the stored value.
    const Case cases[] = {
        // Every field wrong: the identifier is reported first, with the expected value.
        {"identifier",
         [](ConfigImage& image) {
             core::WriteLe32(image.data(), kVersionIdOffset, 0x12345678);
             core::WriteLe16(image.data(), kSizeAndFlagsOffset, 0x0600);
             image[kChecksumOffset] ^= 1;
         },
         0x0234, "VERSION ID (013579BD) not matching"},
        {"size",
         [](ConfigImage& image) {
             core::WriteLe16(image.data(), kSizeAndFlagsOffset, 0x060D);
             image[kChecksumOffset] ^= 1;
         },
         0x0234, "Config size mismatch"},
        {"version", [](ConfigImage& image) { image[kChecksumOffset] ^= 1; }, 0x0234, "firmware version 0234"},
        {"checksum", [](ConfigImage& image) { image[kChecksumOffset] ^= 1; }, 0x0233, "GENCRC = 7D84"},
        {"body", [](ConfigImage& image) { image[AxisScaleOffset(2)] = 99; }, 0x0233, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // A fresh capture for each case, since the test insists on exactly one line.
        core::StartLogCapture();
        ConfigImage image = SealedImage();
        test.damage(image);
        EXPECT_FALSE(ValidateConfig(image, test.reportedVersion));
        const auto lines = core::CapturedLogLines();
        ASSERT_EQ(lines.size(), 1u);
        if (!test.logLine.empty()) {
            EXPECT_EQ(lines[0], test.logLine);
        } else {
            // The body case pins no checksum value; rfind from position 0 only tests that the line
            // starts with the prefix.
            EXPECT_EQ(lines[0].rfind("GENCRC = ", 0), 0u);
        }
        // Only these two cases get as far as computing the checksum, which leaves the field zero
        // even when the comparison fails.
        if (std::string(test.what) == "checksum" || std::string(test.what) == "body") {
            EXPECT_EQ(core::ReadLe16(image.data(), kChecksumOffset), 0);
        }
    }
}

TEST_F(ConfigImageTest, SlotAccessorsWorkOnTheImageInMemory) {
    ResetConfigToDefault();
    EXPECT_EQ(SlotFeatureCode(1), 204);
    SetSlotFeatureCode(3, FeatureCode(FEATURE_COMBO_SEQUENCES));
    SetSlotActivation(3, 0x13);
    SetSlotIconColour(3, 17);
    EXPECT_EQ(configState.controllerConfig[SlotTableOffset(3) + 1], 200);
    EXPECT_EQ(SlotActivation(3), 0x13);
    EXPECT_EQ(core::ReadLe32(configState.controllerConfig.data(), IconColourOffset(3)), 17u);
    EXPECT_EQ(SlotIconColour(3), 17u);
    // Reset leaves an all-zero image, not the default one; that takes ResetConfigToDefault.
    configState.Reset();
    EXPECT_EQ(configState.controllerConfig, ConfigImage{});
}

} // namespace
