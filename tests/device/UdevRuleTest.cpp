// The shipped udev rule opens exactly the controller the tool looks for, and nothing else.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/Settings.h"

// Reads the rule file, drops empty lines and those starting with '#', and compares the rest with
// one line built from the ids in settings.
TEST(UdevRule, TagsOnlyTheControllersHidrawNode) {
    std::ifstream file(ORVIX_UDEV_RULE);
    ASSERT_TRUE(file) << ORVIX_UDEV_RULE;
    std::vector<std::string> rules;
    for (std::string line; std::getline(file, line);) {
        if (!line.empty() && line[0] != '#') {
            rules.push_back(line);
        }
    }
    char expected[160];
    // %04x gives four lowercase digits, so an id of 0x5A would read 005a.
    std::snprintf(
        expected, sizeof expected,
        "SUBSYSTEM==\"hidraw\", ATTRS{idVendor}==\"%04x\", ATTRS{idProduct}==\"%04x\", TAG+=\"uaccess\"",
        settings::kControllerVendorId, settings::kControllerProductId);
    EXPECT_EQ(rules, std::vector<std::string>{expected});
}
